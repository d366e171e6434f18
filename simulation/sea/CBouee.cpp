// CBouee: the buoy registry, the buoy's set-up and its file.
#include "simulation/sea/CBouee.h"

#include "engine3d/graphics/CObjGFX.h"
#include "framework/nod/CNodClassRecord.h"
#include "framework/nod/NodRef.h"
#include "framework/objects/CMemoryException.h"
#include "framework/objects/ChunkSteps.h"
#include "framework/objects/MessageIds.h"
#include "framework/services/ApplicationLinks.h"
#include "simulation/detail/GraphicResource.h"
#include "simulation/detail/ModelGraphic.h"
#include "simulation/sea/CBhvAssiette.h"

DEFINE_CLASS_RECORD(CBouee, CObjQRN)

namespace {

constexpr char kRootTag[] = "BOUE";
constexpr int kBuoyCategory = 6;

}  // namespace

CBouee::CBouee() = default;

CBouee::~CBouee() {
  Registry().Unregister(this);
  CObjQRN::Clear();
  simulation::detail::ReleaseGraphics(*this);
}

CObjectRegistry<CBouee>& CBouee::Registry() {
  static auto* registry = new CObjectRegistry<CBouee>();
  return *registry;
}

int CBouee::Init(const char* name, framework::FrameLink* frame) {
  if (framework::GetDataFiles() == nullptr) {
    throw CMemoryException("no archive manager for the buoy's model");
  }
  int kind = 0;
  std::string path;
  NodRef<CNod> graphic = NodRef<CNod>::TakeOver(framework::CreateGraphicObject(name != nullptr ? name : "", &kind, path));
  if (graphic) {
    if (CObjBhv* built = simulation::detail::AsGraphicsObject(graphic.Get())) {
      built->CreateFromName(path.c_str());
    }
    AddGraphic(graphic.Get());
  }
  try {
    NodRef<CNod> made = NodRef<CNod>::TakeOver(simulation::detail::CreateByClassId(CBhvAssiette::ClassRecord()->classId));
    auto* floating = dynamic_cast<CBhvAssiette*>(made.Get());
    if (floating == nullptr) {
      throw CMemoryException("the factory makes no floating behaviour");
    }
    if (AddBehaviour(floating)) {
      [[maybe_unused]] CNod* taken = made.GiveUp();
      ActivateBehaviour(floating);
    }
  } catch (...) {
    if (graphic) {
      RemoveGraphic(graphic.Get());
    }
    throw;
  }
  [[maybe_unused]] CNod* kept = graphic.GiveUp();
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
