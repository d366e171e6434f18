// CBateau: set-up by Init (graphics, behaviours, polars, sails), attaching to a frame, finding
// the crew and the sails on the boat frame's children.
#include <string>

#include "engine3d/scene/CRepere.h"
#include "framework/nod/CNodClassRecord.h"
#include "framework/objects/CBhv.h"
#include "framework/objects/CMemoryException.h"
#include "framework/services/ApplicationLinks.h"
#include "platform/window/MessageBox.h"
#include "simulation/SimulationLinks.h"
#include "simulation/boat/CBateau.h"
#include "simulation/boat/CVoile.h"
#include "simulation/crew/CEquipe.h"
#include "simulation/detail/ChildObjects.h"
#include "simulation/detail/GraphicResource.h"
#include "simulation/sea/CBhvAssiette.h"

using framework::CVect3;

namespace {

// Builds a boat and connects it to its frame. Init adds the graphic and the movement behaviours,
// resets the tuning, runs the base set-up and only then adds a polar for each sail configuration
// and builds the sails. Each sail gets a frame of its own under the boat's frame, and the boat
// keeps its own reference in m_sails. Crew and sails that already hang on the boat's frame are
// found by searching its children, which the physics step also asks for when it has none.
constexpr char kSailFrameName[] = "Ship Layer";
constexpr char kSailFailedCaption[] = "Quarnel";
constexpr char kSailFailedText[] = "Je ne peux pas créer cette voile";
// Default sail models, by sail type.
constexpr char kMainsailModel[] = "ZIZ_Voile";
constexpr char kSpinnakerModel[] = "ZIZ_Spi_M";
constexpr char kGenoaModel[] = "ZIZ_Genois_M";
// Where the head sails' graphics sit relative to their frames.
constexpr CVect3 kSpinnakerOffset{0.0f, -34.0f, 4.9f};
constexpr CVect3 kGenoaOffset{0.0f, 1.7f, 1.7f};
// The sails BuildSails makes, in order.
constexpr int kSailOrder[] = {CVoile::kMainsail, CVoile::kSpinnaker, CVoile::kGenoa};

}  // namespace

int CBateau::Init(const char* name, framework::FrameLink* frame) {
  AddGraphic(simulation::detail::RequireGraphicFromResource(name));
  AddMovementBehaviours();
  Reset();
  // If the base set-up fails, its code is returned before a polar or a sail has been made.
  const int result = CObjQRN::Init(name, frame);
  if (result != 0) {
    return result;
  }
  // SelectPolar looks for the polar whose configuration equals the boat's, so each one is marked
  // before it is added. A later ReadPolars clears both.
  for (const int config : {kConfigGenoa, kConfigSpinnaker}) {
    NodRef<CVPP> polar = NodRef<CVPP>::Adopt(new CVPP());
    polar->SetConfig(config);
    m_polars.push_back(std::move(polar));
  }
  BuildSails();
  return 0;
}

CBhv* CBateau::AddActiveBehaviour(std::uint32_t classId, const std::function<void(CBhv*)>& prepare) {
  CNod* made = simulation::detail::CreateByClassId(classId);
  if (made == nullptr) {
    return nullptr;
  }
  auto* behaviour = static_cast<CBhv*>(made);
  if (prepare) {
    // The caller's settings are made before the behaviour is added and activated.
    prepare(behaviour);
  }
  if (!AddBehaviour(behaviour)) {
    // A refused behaviour has no other owner, so the factory's reference is given back here; after
    // a successful add it is not released.
    made->Release();
    return nullptr;
  }
  ActivateBehaviour(behaviour);
  return behaviour;
}

void CBateau::AddMovementBehaviours() {
  // The ship movement comes first, so each frame the step runs before the boat is floated.
  AddActiveBehaviour(framework::ClassIdOf("CBhvShipMovement"), nullptr);
  AddFloatingBehaviour(nullptr);
}

void CBateau::AddFloatingBehaviour(const float* values) {
  AddActiveBehaviour(framework::ClassIdOf("CBhvAssiette"), [values](CBhv* floating) {
    // A boat floats at any distance and keeps the sea centred on it; an old file carries two of
    // its values.
    if (auto* assiette = dynamic_cast<CBhvAssiette*>(floating)) {
      // Only ReadShipData with a version 1 file passes values. They live in its local array, which
      // is enough because the lambda runs before AddActiveBehaviour returns.
      if (values != nullptr) {
        assiette->SetOldFileValues(values[0], values[1]);
      }
      assiette->always = 1;
    }
  });
}

void CBateau::BuildSails() {
  for (const int type : kSailOrder) {
    // The first failure ends the loop with one message; sails already built stay on the boat.
    if (!BuildSail(type)) {
      platform::ShowMessageBox(kSailFailedCaption, kSailFailedText);
      return;
    }
  }
}

bool CBateau::BuildSail(int type) {
  CRepere* boatFrame = GetBoatFrame();
  CNod* frameNode = simulation::detail::CreateByClassId(framework::ClassIdOf("CRepere"));
  NodRef<CRepere> frame = NodRef<CRepere>::TakeOver(CRepere::FromNode(frameNode));
  CNod* sailNode = simulation::detail::CreateByClassId(framework::ClassIdOf("CVoile"));
  NodRef<CVoile> sail = NodRef<CVoile>::TakeOver(
      sailNode != nullptr && sailNode->IsKindOf(CVoile::ClassRecord()->classId) != 0 ? static_cast<CVoile*>(sailNode)
                                                                                     : nullptr);
  if (!frame || !sail) {
    // A node that was made but whose reference is empty was of the wrong class. Nothing owns it,
    // so it is released by hand; a valid one is left to its NodRef.
    if (frameNode != nullptr && !frame) frameNode->Release();
    if (sailNode != nullptr && !sail) sailNode->Release();
    return false;
  }
  frame->Init(kSailFrameName, boatFrame);
  const std::string& model = GetSailModelName(type);
  // The default is used only when the boat names no model for this type: an empty name for the
  // genoa loads "ZIZ_Genois_M".
  const char* fallback = type == CVoile::kMainsail    ? kMainsailModel
                         : type == CVoile::kSpinnaker ? kSpinnakerModel
                                                      : kGenoaModel;
  try {
    sail->Init(model.empty() ? fallback : model.c_str(), frame.Get());
  } catch (const CMemoryException&) {
    // Running out of memory while the sail loads is reported like any other failed sail, so
    // BuildSails shows its message.
    return false;
  }
  // The frame now holds the factory's reference on the sail.
  CVoile* made = sail.GiveUp();
  if (type == CVoile::kSpinnaker) {
    made->OffsetGraphic(kSpinnakerOffset);
  } else if (type == CVoile::kGenoa) {
    made->OffsetGraphic(kGenoaOffset);
  }
  made->SetType(type);
  if (type != CVoile::kSpinnaker) {
    made->SetAngleNow(0.0f);
  }
  AddSail(made);
  return true;
}

void CBateau::AddSail(CVoile* sail) {
  if (sail != nullptr) {
    // The list takes a reference of its own, apart from the one the frame holds. Duplicates are
    // not looked for.
    m_sails.push_back(NodRef<CVoile>::Retain(sail));
  }
}

void CBateau::AttachToFrame(framework::FrameLink* frame) {
  // This has to be worked out before the base call, after which GetFrame would no longer give the
  // old frame.
  const bool newFrame = frame != GetFrame();
  CObjQRN::AttachToFrame(frame);
  if (newFrame && frame != nullptr) {
    CVect3 angles;
    frame->GetAngles(&angles, -1);
    // The physics step works out the wind angle from the stored heading, so it has to start from
    // the new frame's yaw.
    SetHeading(angles.y);
  }
  if (!m_crew) {
    TakeCrewFromFrame();
  }
}

// If no crew is found m_crew stays empty, and UpdateCrewPosture searches again at its next call.
void CBateau::TakeCrewFromFrame() {
  simulation::detail::ForEachChildObject<CEquipe>(GetBoatFrame(), [this](CEquipe* crew) {
    m_crew = NodRef<CEquipe>::Retain(crew);
    return false;
  });
}

// Adds to the list without clearing it, so it is meant for an empty one, as in ApplySailTrim; a
// second call would list the same sails twice.
void CBateau::CollectSails() {
  simulation::detail::ForEachChildObject<CVoile>(GetBoatFrame(), [this](CVoile* sail) {
    sail->SetOwner(this);
    AddSail(sail);
    return true;
  });
}
