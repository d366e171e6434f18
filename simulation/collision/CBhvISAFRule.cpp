// CBhvISAFRule: the rules state of the host boat and the frame it reports each frame.
#include "simulation/collision/CBhvISAFRule.h"

#include "engine3d/scene/CRepere.h"
#include "framework/nod/CNodClassRecord.h"
#include "framework/objects/CObjQRN.h"
#include "simulation/SimulationLinks.h"
#include "simulation/collision/CBhvCollision.h"

// Ties a boat to its state in the racing rules, reached through RulesLink. Start resolves the host
// into m_frame and m_boat and gives the boat a fresh state; Process then hands the frame's
// position, angles and axes to the rules. Reset and Process work on the stored pointers, while
// HandleMessage resolves them again when attachments or groups change.
DEFINE_CLASS_RECORD(CBhvISAFRule, CBhv)

using framework::CVect3;

namespace {

constexpr char kDefaultName[] = "BhvISAFRule";
// The frame messages that make the behaviour look at its host again (EMSG_ATTACH to
// EMSG_GROUP_JOIN, leaving out 0x100005).
constexpr std::uint32_t kFirstFrameMessage = 0x100003;
constexpr std::uint32_t kLastFrameMessage = 0x100007;
constexpr std::uint32_t kUnwatchedMessage = 0x100005;

}  // namespace

CBhvISAFRule::CBhvISAFRule() {
  SetName(kDefaultName);
  SetAnyHost(true);
}

bool CBhvISAFRule::Resolve() { return CBhvCollision::ResolveHost(GetHost(), &m_frame, &m_boat); }

bool CBhvISAFRule::Start() {
  if (!CBhv::Start()) return false;
  simulation::RulesLink* rules = simulation::Find<simulation::RulesLink>();
  // Resolve stands last, so the lookup runs only once a host and the rules are there.
  if (GetHost() == nullptr || rules == nullptr || !Resolve()) return false;
  rules->AddBoatCache(m_boat);
  if (CNod* state = rules->FindBoatCache(m_boat)) rules->ResetBoatCache(state);
  return true;
}

bool CBhvISAFRule::Reset() {
  CBhv::Reset();
  simulation::RulesLink* rules = simulation::Find<simulation::RulesLink>();
  // Relies on the pointers left by an earlier Resolve and does not look them up itself. A boat
  // without a state still gives true.
  if (GetHost() == nullptr || rules == nullptr || m_frame == nullptr || m_boat == nullptr) return false;
  if (CNod* state = rules->FindBoatCache(m_boat)) rules->ResetBoatCache(state);
  return true;
}

int CBhvISAFRule::Process() {
  simulation::RulesLink* rules = simulation::Find<simulation::RulesLink>();
  if (GetHost() == nullptr || m_frame == nullptr || m_boat == nullptr) return 0;
  CVect3 position;
  CVect3 angles;
  CVect3 direction;
  CVect3 up;
  m_frame->GetPosition(&position, framework::kWorldFrame);
  m_frame->GetAngles(&angles, -1);
  m_frame->GetAxes(&direction, &up, framework::kParentFrame);
  // Without the rules only this hand-over is skipped; the result is still 1.
  if (rules != nullptr) rules->SetBoatFrame(m_boat, position, angles, direction, up);
  return 1;
}

int CBhvISAFRule::HandleMessage(std::uint32_t id, std::intptr_t a1, std::intptr_t a2) {
  simulation::RulesLink* rules = simulation::Find<simulation::RulesLink>();
  if (id >= kFirstFrameMessage && id <= kLastFrameMessage && id != kUnwatchedMessage && GetHost() != nullptr &&
      rules != nullptr) {
    // The stored pointers may predate the change being reported, so they are renewed before a
    // state is added or removed.
    Resolve();
    // Group messages about another node must not touch this boat's state, hence the comparison
    // with the own frame.
    const bool ofFrame = m_frame != nullptr && reinterpret_cast<CNod*>(a1) == static_cast<CNod*>(m_frame);
    if (m_boat != nullptr) {
      if (id == EMSG_DETACH || (id == EMSG_GROUP_LEAVE && ofFrame)) rules->RemoveBoatCache(m_boat);
      if (id == EMSG_ATTACH || (id == EMSG_GROUP_JOIN && ofFrame)) rules->AddBoatCache(m_boat);
    }
  }
  return CBhv::HandleMessage(id, a1, a2);
}
