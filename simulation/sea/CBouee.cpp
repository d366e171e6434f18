// CBouee: the buoy registry, the buoy's set-up and its file.
#include "simulation/sea/CBouee.h"

#include "framework/nod/CNodClassRecord.h"
#include "framework/nod/NodRef.h"
#include "framework/objects/CMemoryException.h"
#include "framework/objects/ChunkSteps.h"
#include "framework/objects/MessageIds.h"
#include "framework/services/ApplicationLinks.h"
#include "simulation/detail/GraphicResource.h"
#include "simulation/detail/ModelGraphic.h"
#include "simulation/sea/CBhvAssiette.h"

// Builds a buoy from a named model plus a floating behaviour, and keeps a registry of buoys. Init
// adds the graphic, then the behaviour, and only then runs the base set-up. Attach and detach
// messages move the buoy in and out of the registry.
DEFINE_CLASS_RECORD(CBouee, CObjQRN)

namespace {

constexpr char kRootTag[] = "BOUE";
constexpr int kBuoyCategory = 6;

}  // namespace

CBouee::CBouee() = default;

CBouee::~CBouee() {
  // Also covers a buoy destroyed without a detach message, which would otherwise leave a dangling
  // pointer in the registry.
  Registry().Unregister(this);
  CObjQRN::Clear();
  ReleaseGraphics();
}

CObjectRegistry<CBouee>& CBouee::Registry() {
  // Allocated once and never deleted, so buoys destroyed during program exit can still unregister.
  static auto* registry = new CObjectRegistry<CBouee>();
  return *registry;
}

int CBouee::Init(const char* name, framework::FrameLink* frame) {
  // Checked before anything is added, so this throw leaves the buoy unchanged.
  if (framework::GetDataFiles() == nullptr) {
    throw CMemoryException("no archive manager for the buoy's model");
  }
  CNod* graphic = simulation::detail::AddModelGraphic(*this, name);
  try {
    NodRef<CNod> made = NodRef<CNod>::TakeOver(simulation::detail::CreateByClassId(CBhvAssiette::ClassRecord()->classId));
    auto* floating = dynamic_cast<CBhvAssiette*>(made.Get());
    if (floating == nullptr) {
      throw CMemoryException("the factory makes no floating behaviour");
    }
    if (AddBehaviour(floating)) {
      // Once AddBehaviour has accepted it, the reference passes to the buoy, and GiveUp keeps made
      // from releasing it. If it is refused, made still owns the behaviour and drops it at the end
      // of the scope.
      [[maybe_unused]] CNod* taken = made.GiveUp();
      ActivateBehaviour(floating);
    }
  } catch (...) {
    // Undoes the graphic added above before the exception travels on, so a failed behaviour does
    // not leave a model behind.
    if (graphic != nullptr) {
      RemoveGraphic(graphic);
      graphic->Release();
    }
    throw;
  }
  return CObjQRN::Init(name, frame);
}

int CBouee::HandleMessage(std::uint32_t id, std::intptr_t a, std::intptr_t b) {
  if (id == EMSG_ATTACH) {
    Registry().Register(this);
  } else if (id == EMSG_DETACH) {
    Registry().Unregister(this);
  }
  return CObjQRN::HandleMessage(id, a, b);
}

std::uint32_t CBouee::WriteFile() { return framework::detail::WriteRootChunk(*this, kRootTag); }

std::uint32_t CBouee::GetDirectory(std::string& out) { return framework::GetAtomDirectory(kBuoyCategory, out); }

int CBouee::GetCategory() const { return kBuoyCategory; }
