// CQRNPath: interpolation keys and nodes, playback onto the target's frame, base and contexts.
#include "motion/CQRNPath.h"

#include <typeinfo>

#include "framework/nod/CNodClassRecord.h"
#include "framework/services/ApplicationLinks.h"
#include "motion/CMNKey.h"
#include "motion/CMNKeyList.h"
#include "motion/CMNVect3.h"
#include "motion/CMNodeManager.h"
#include "motion/CQRNContextPath.h"
#include "motion/CQRNKey.h"
#include "motion/CQRNKeyFramer.h"
#include "motion/detail/TrackTargets.h"
#include "motion/nodes/CMNodeKFV3.h"

// Plays keyed position, angles and scale onto a target's frame. A key put on the track also
// becomes one interpolation key in each of three parallel lists, which feed the channel nodes.
// Apply sets the node manager's time, reads the three channel values and passes the old and new
// ones to MoveFrame, which touches the frame only for changes or on force. OnInit must come first,
// since it makes the lists. The nodes belong to one manager, identified by its serial, and are
// rebuilt when the current manager's serial differs.
DEFINE_CLASS_RECORD(CQRNPath, CQRNTrack)

using framework::CVect3;
using framework::FrameLink;

namespace {

constexpr const char* kNodeNames[CQRNPath::kChannelCount] = {"PositionNode", "RotationNode", "ScaleNode"};
constexpr float kSmallestChange = 1e-5f;
constexpr int kTimeInput = 2;
constexpr int kKeysInput = 1;

// Animation time of a key or of a play: game milliseconds x 0.001, the same float for both so a
// play at a key's time lands on the key.
float Seconds(std::uint32_t timeMs) { return static_cast<float>(timeMs * 0.001); }

// The node interpolation of a track interpolation kind; -1 for a kind a track does not have.
int NodeInterpolation(std::int32_t type) {
  switch (type) {
    case CQRNTrack::kCubic: return CMNodeKF::kCubic;
    case CQRNTrack::kLinear: return CMNodeKF::kLinear;
    case CQRNTrack::kStep: return CMNodeKF::kStep;
    // The negative result lets SetInterpolation turn down an unknown kind before it stores
    // anything.
    default: return -1;
  }
}

bool Changed(const CVect3& before, const CVect3& now, bool force) {
  return force || (before - now).LengthSquared() >= kSmallestChange;
}

}  // namespace

CQRNPath::CQRNPath() = default;

CQRNPath::~CQRNPath() {
  CMNodeManager* manager = CQRNKeyFramer::NodeManager();
  if (manager != nullptr && manager->GetSerial() != m_nodesSerial) {
    manager = nullptr;  // the nodes were made in a manager that is gone or no longer current
  }
  for (Channel& channel : m_channels) {
    // The source lets go of the node's output before that node is deleted below.
    channel.source.BindOutputPort(nullptr);
    if (channel.node && manager != nullptr) {
      manager->DeleteNode(channel.node.Get());
    }
    channel.node.Reset();
    channel.keys.Reset();
  }
}

void CQRNPath::Apply(std::uint32_t timeMs, CNod* target, bool force) {
  CMNodeManager* manager = CQRNKeyFramer::NodeManager();
  if (target == nullptr || manager == nullptr || !m_channels[0].keys) {
    return;
  }
  // A different serial means the nodes live in another manager, whose time is not the one set
  // below, so they are rebuilt before any value is read.
  if (manager->GetSerial() != m_nodesSerial) {
    MakeNodes(*manager);
  }
  if (!HasNodes()) {
    return;
  }
  // The time has to be set before the channel sources are read, because the nodes take it as their
  // input.
  manager->SetTime(Seconds(timeMs));
  std::array<CVect3, kChannelCount> now;
  for (int i = 0; i < kChannelCount; ++i) {
    const auto* value = dynamic_cast<const CMNVect3*>(m_channels[i].source.GetValue());
    if (value == nullptr) {
      // Leaving here keeps m_values whole: the new values are stored only once all three channels
      // have delivered one.
      return;
    }
    now[i] = value->Get();
  }
  // Copied before the overwrite, as MoveFrame needs both the old and the new values to tell what
  // changed.
  const std::array<CVect3, kChannelCount> previous = m_values;
  m_values = now;
  if (FrameLink* frame = motion::detail::FrameOfTarget(target)) {
    MoveFrame(frame, previous, force);
  }
}

void CQRNPath::MoveFrame(FrameLink* frame, const std::array<CVect3, kChannelCount>& previous, bool force) {
  const CVect3& position = m_values[0];
  const CVect3& angles = m_values[1];
  if (GetBaseMode() == 0) {
    if (Changed(previous[0], position, force)) {
      FrameLink* own = GetFrame();
      if (own == nullptr) {
        return;
      }
      CVect3 origin;
      own->GetPosition(&origin, framework::kWorldFrame);
      // The key's position is added to the path's own world position without being turned by the
      // path's angles: an origin of (10, 0, 0) and a value of (2, 0, 0) give (12, 0, 0).
      frame->SetPosition(origin + position, framework::kWorldFrame, true);
    }
    CVect3 current;
    frame->GetAngles(&current, 0);
    // Unlike the position, the angles are checked against what the frame has now, not against the
    // previous play, so a frame turned by something else in between is set back even when the
    // path's value stayed the same.
    if (Changed(current, angles, force)) {
      frame->SetAngles(angles.x, angles.y, angles.z, 0, true);
    }
  } else {
    if (Changed(previous[0], position, force)) {
      frame->SetPosition(m_basePosition + position, framework::kParentFrame, true);
    }
    if (Changed(previous[1], angles, force)) {
      // Angles are summed per component with the captured base: a base of 0.5 and a key value of
      // 0.25 on one axis give 0.75.
      const CVect3 turned = m_baseAngles + angles;
      frame->SetAngles(turned.x, turned.y, turned.z, -1, true);
    }
  }
  if (Changed(previous[2], m_values[2], force)) {
    motion::detail::ScaleAttachedObject(frame, m_values[2]);
  }
}

bool CQRNPath::QueryA() { return true; }

bool CQRNPath::QueryB() { return true; }

bool CQRNPath::QueryC() { return true; }

CQRNKey* CQRNPath::CreateKey() {
  CNod* made = nullptr;
  if (framework::CreateObjectById(CQRNKey::ClassRecord()->classId, &made) != 0 || made == nullptr) {
    return nullptr;
  }
  NodRef<CNod> held = NodRef<CNod>::TakeOver(made);
  // The kind is checked before the static_cast. On this early return the reference goes with
  // `held`; on success GiveUp passes it to the caller.
  if (made->IsKindOf(CQRNKey::ClassRecord()->classId) == 0) {
    return nullptr;
  }
  return static_cast<CQRNKey*>(held.GiveUp());
}

bool CQRNPath::AddKey(CQRNKey* key) { return AddKeyWithValues(key, nullptr, nullptr, nullptr); }

bool CQRNPath::SetKeyTime(CQRNKey* key, std::uint32_t timeMs) {
  if (key == nullptr) {
    return false;
  }
  // The key is taken out under its old time, because both the track's list and the interpolation
  // lists are ordered by time. Adding it again samples the frame's present position and angles and
  // the key's scale, not the values it had before.
  RemoveKey(key);
  key->SetTime(timeMs);
  return AddKeyWithValues(key, nullptr, nullptr, nullptr);
}

bool CQRNPath::RemoveKey(CQRNKey* key) {
  if (key == nullptr) {
    return false;
  }
  bool found = false;
  CMNKeyList* positions = m_channels[0].keys.Get();
  if (positions != nullptr && key->GetPathKey() != nullptr) {
    for (std::int32_t n = positions->GetCount() - 1; n >= 0 && !found; --n) {
      // The position key alone identifies the entry. Its index is valid for all three lists
      // because AddKeyWithValues gives each of them a key at the same time, so they must be
      // changed together.
      if (positions->GetKey(n) == key->GetPathKey()) {
        for (Channel& channel : m_channels) {
          channel.keys->RemoveAt(n);
        }
        found = true;
      }
    }
  }
  // Runs even when no interpolation key was found, so the track still lets the key go.
  const bool removed = CQRNTrack::RemoveKey(key);
  return found && removed;
}

void CQRNPath::SetInterpolation(std::int32_t type) {
  const int nodeType = NodeInterpolation(type);
  // Without all three nodes the kind is not even stored, so a call made before the nodes exist has
  // no lasting effect.
  if (!HasNodes() || nodeType < 0) {
    return;
  }
  StoreInterpolation(type);
  for (Channel& channel : m_channels) {
    channel.node->SetInterpolation(nodeType);
  }
}

void CQRNPath::CaptureBase(CNod* target) {
  m_basePosition = CVect3();
  m_baseAngles = CVect3();
  if (FrameLink* frame = motion::detail::FrameOfTarget(target)) {
    frame->GetPosition(&m_basePosition, framework::kParentFrame);
    frame->GetAngles(&m_baseAngles, -1);
  }
}

bool CQRNPath::AttachContext(CNod* target) {
  if (target == nullptr) {
    return false;
  }
  CQRNContextTrack* context = FindContext(target);
  if (context == nullptr) {
    context = new CQRNContextPath(target);
    AddContext(context);
  }
  // Captures on each call, so attaching a target again replaces its earlier saved state.
  context->Capture(target);
  return true;
}

bool CQRNPath::AddKeyWithValues(CQRNKey* key, const CVect3* position, const CVect3* angles, const CVect3* scale) {
  // Goes first because it takes the key from a former track, whose RemoveKey still needs the old
  // path key that is replaced further down. The result is ignored so that a key already held can
  // get fresh values.
  CQRNTrack::AddKey(key);
  FrameLink* frame = key != nullptr ? key->GetFrame() : nullptr;
  if (frame == nullptr || !m_channels[0].keys) {
    return false;
  }
  std::array<CVect3, kChannelCount> values;
  if (position != nullptr) {
    values[0] = *position;
  } else {
    frame->GetPosition(&values[0], framework::kParentFrame);
  }
  if (angles != nullptr) {
    values[1] = *angles;
  } else {
    frame->GetAngles(&values[1], -1);
  }
  if (scale != nullptr) {
    values[2] = *scale;
  } else {
    key->GetScale(&values[2]);
  }
  const float t = Seconds(key->GetTime());
  for (int i = 0; i < kChannelCount; ++i) {
    auto* interpolationKey = new CMNKey(t, new CMNVect3(values[i].x, values[i].y, values[i].z));
    m_channels[i].keys->AddKey(interpolationKey);
    if (i == 0) {
      // Only the position key is remembered; RemoveKey finds the other two by its index.
      key->SetPathKey(interpolationKey);
    }
  }
  return true;
}

int CQRNPath::OnInit(const char*, FrameLink*) {
  // Existing lists mean the setup was done. A second call, such as the one made when a chunk is
  // read, must not replace lists that may hold keys.
  if (m_channels[0].keys) {
    return 0;
  }
  for (Channel& channel : m_channels) {
    channel.keys = NodRef<CMNKeyList>::Adopt(new CMNKeyList());
    channel.source.SetValue(new CMNVect3());
  }
  if (CMNodeManager* manager = CQRNKeyFramer::NodeManager()) {
    MakeNodes(*manager);
  }
  return 0;
}

void CQRNPath::MakeNodes(CMNodeManager& manager) {
  for (int i = 0; i < kChannelCount; ++i) {
    Channel& channel = m_channels[i];
    // Nodes of an earlier manager: a manager still alive keeps its own reference and binding.
    channel.source.BindOutputPort(nullptr);
    channel.node =
        NodRef<CMNodeKFV3>::Retain(static_cast<CMNodeKFV3*>(manager.CreateNode(typeid(CMNodeKFV3), kNodeNames[i])));
    if (!channel.node) {
      continue;
    }
    // The key lists outlive the nodes, so rebuilt nodes play the same keys without these being
    // added again.
    channel.node->SetInputValue(kKeysInput, channel.keys.Get());
    manager.BindTime(channel.node.Get(), kTimeInput);
    channel.source.BindToNodeOutput(channel.node.Get());
  }
  // Recorded even if a node could not be made, so Apply does not try again until the manager's
  // serial changes.
  m_nodesSerial = manager.GetSerial();
  // New nodes know nothing of the track's stored kind, so it is handed to them here.
  SetInterpolation(GetInterpolation());
}

std::uint32_t CQRNPath::ReadChunk() {
  const std::uint32_t result = CQRNTrack::ReadChunk();
  if (result == 0) {
    // The track's reader writes the stored kind directly, past this class's SetInterpolation, so
    // the nodes must be told afterwards. Without nodes this does nothing, and MakeNodes passes the
    // kind on later.
    SetInterpolation(GetInterpolation());
  }
  return result;
}

int CQRNPath::HandleMessage(std::uint32_t id, std::intptr_t a1, std::intptr_t a2) {
  // The caller's vector is cleared in place before the track sees the message, so the base
  // handling works with zero angles.
  if (id == EMSG_ROTATION_SET && a1 != 0) {
    *reinterpret_cast<CVect3*>(a1) = CVect3();
  }
  return CQRNTrack::HandleMessage(id, a1, a2);
}

CMNKeyList* CQRNPath::GetKeyList(int channel) const {
  return channel >= 0 && channel < kChannelCount ? m_channels[channel].keys.Get() : nullptr;
}

CMNodeKFV3* CQRNPath::GetNode(int channel) const {
  return channel >= 0 && channel < kChannelCount ? m_channels[channel].node.Get() : nullptr;
}

bool CQRNPath::HasNodes() const {
  for (const Channel& channel : m_channels) {
    if (!channel.node) {
      return false;
    }
  }
  return true;
}
