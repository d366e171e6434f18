// CMeteoBase: the weather objects' base.
#include "simulation/weather/CMeteoBase.h"

#include "engine3d/graphics/CBoneGFX.h"
#include "engine3d/graphics/CObjGFX.h"
#include "framework/nod/CNodClassRecord.h"

// Gives the weather objects a shared base whose clear and change hooks do nothing, plus a helper
// that tints their marker graphic.
DEFINE_CLASS_RECORD(CMeteoBase, CObjQRN)

void CMeteoBase::Clear() {}

void CMeteoBase::OnChanged() {}

void CMeteoBase::RecolourMarker(const MarkerColour& colour) {
  CNod* graphic = GetGraphic(0);
  // The first graphic may be another class, so its kind is tested before the cast.
  if (graphic == nullptr || graphic->IsKindOf(CObjGFX::ClassRecord()->classId) == 0) return;
  if (CBoneGFX* part = static_cast<CObjGFX*>(graphic)->GetFirstPart())
    part->SetColour(colour.red, colour.green, colour.blue, colour.alpha);
}
