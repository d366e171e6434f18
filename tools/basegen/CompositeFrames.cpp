// CompositeFrames: frames, objects and textures of generated composites, and their scene writes.
#include "tools/basegen/CompositeFrames.h"

#include "app/CQRNArchiveMgr.h"
#include "engine3d/graphics/CBoneGFX.h"
#include "engine3d/graphics/CObjGFX.h"
#include "engine3d/mesh/CBoneMesh.h"
#include "engine3d/scene/CRepere.h"
#include "engine3d/scene/CScene.h"
#include "engine3d/textures/CTexRAM.h"
#include "framework/nod/CNodClassRecord.h"
#include "framework/nod/NodRef.h"
#include "framework/objects/CObjQRN.h"
#include "framework/services/ApplicationLinks.h"

namespace basegen {

// Builds one composite scene at a time: SaveComposite makes a named scene, lets the caller's fill
// hang frames and objects under its root, then saves and clears it. AddFrame, Aim and Texture are
// the helpers such a fill uses. AddFrame hangs the new frame under its parent before the local
// reference ends, so the returned pointer stays good only while the parent holds the frame.
CRepere* AddFrame(CRepere& parent, const char* name, const framework::CVect3& position) {
  CNod* made = nullptr;
  if (framework::CreateObjectById(framework::ClassIdOf("CRepere"), &made) != 0) return nullptr;
  NodRef<CNod> held = NodRef<CNod>::TakeOver(made);
  CRepere* frame = CRepere::FromNode(made);
  if (frame == nullptr) return nullptr;
  frame->Init(name, &parent);
  frame->SetPosition(position, framework::kWorldFrame, true);
  return frame;
}

void Aim(CRepere& frame, const framework::CVect3& direction) {
  // The second vector is horizontal and square to the direction. For direction (0, -1, 1) it is
  // (1, 0, 0), which gives up (0, 1, 1); a vertical direction would make both zero.
  const framework::CVect3 up = framework::CrossProduct(direction, framework::CVect3(direction.z, 0.0f, -direction.x));
  frame.SetAxes(direction, up, framework::kWorldFrame, true);
}

void Texture(CObjQRN& object, const char* name, std::string_view onlyPart) {
  CTexRAM* texture = CTexRAM::FromNode(TheArchiveMgr()->LoadTexture(name, true));
  const auto chosen = [onlyPart](const CBoneGFX& part) {
    return onlyPart.empty() ||
           (part.GetMesh() != nullptr && part.GetMesh()->GetNode() != nullptr && part.GetMesh()->GetNode()->name == onlyPart);
  };
  // A texture that did not load skips the loop, so the graphics keep their look and the caller is
  // not told.
  for (int g = 0; texture != nullptr && g < object.GetGraphicCount(); ++g) {
    CNod* graphic = object.GetGraphic(g);
    if (graphic == nullptr || graphic->IsKindOf(CObjGFX::ClassRecord()->classId) == 0) continue;
    auto& parts = *static_cast<CObjGFX*>(graphic);
    for (int p = 0; p < parts.GetPartCount(); ++p) {
      CBoneGFX* part = parts.GetPartAt(p);
      if (part != nullptr && chosen(*part)) part->SetTexture(texture);
    }
  }
}

bool SaveComposite(const char* name, const Filler& fill, std::string* error) {
  const NodRef<CScene> scene = NodRef<CScene>::Adopt(new CScene());
  scene->CreateFromName(name);
  // Without a root, fill is not called; a failed fill also prevents the save.
  bool ok = scene->GetRoot() != nullptr && fill(*scene->GetRoot());
  const std::uint32_t saved = ok ? scene->Save() : 0;
  // Clearing comes before both error returns, so no path leaves the scene filled.
  scene->Clear();
  if (!ok) {
    *error = std::string("cannot write the composite ") + name + ": " +
             (error->empty() ? std::string("a frame could not be made") : *error);
    return false;
  }
  if (saved != 0) {
    *error = std::string("cannot write the composite ") + name + " (error " + std::to_string(saved) + ")";
    return false;
  }
  return true;
}

}  // namespace basegen
