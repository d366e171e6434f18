// CMsg: subscriptions, the base message handling and the two ways of sending.
#include "framework/objects/CMsg.h"

#include <algorithm>

#include "framework/nod/CNodClassRecord.h"
#include "framework/objects/CGroupMsg.h"

// Keeps a receiver's ids and its places in message groups, and routes sends. Subscribe joins the
// id's group once and saves the position with the group's serial; Unsubscribe leaves through that
// saved place. SendMsg checks the group first, then calls the one target or starts the group's
// broadcast.
DEFINE_CLASS_RECORD(CMsg, CObjGDB)

namespace {

constexpr int kReceiverCategory = 9;

}  // namespace

CMsg::CMsg() {
  Subscribe(EMSG_ATTACH);
  Subscribe(EMSG_DETACH);
  Subscribe(EMSG_GROUP_LEAVE);
  Subscribe(EMSG_GROUP_JOIN);
}

// Groups hold no reference on a receiver, so one that stayed listed would leave them a dangling
// pointer.
CMsg::~CMsg() { UnsubscribeAll(); }

bool CMsg::IsSubscribed(std::uint32_t id) const { return std::find(m_ids.begin(), m_ids.end(), id) != m_ids.end(); }

void CMsg::Subscribe(std::uint32_t id) {
  if (IsSubscribed(id)) {
    return;
  }
  CGroupMsg* group = FindMessageGroup(MessageGroupOf(id));
  if (group == nullptr) {
    return;
  }
  if (ListedIn(*group) == nullptr) {
    NodPosition position = kNoPosition;
    group->AddTail(this, &position);
    // Drops an entry left from a deleted group of the same id, since ListedIn looks only at the
    // first entry with that id.
    ForgetMembership(group->GetGroupId());
    m_memberships.push_back(Membership{group->GetGroupId(), group->GetSerial(), position});
  }
  m_ids.push_back(id);
}

const CMsg::Membership* CMsg::ListedIn(const CGroupMsg& group) const {
  const auto it = std::find_if(m_memberships.begin(), m_memberships.end(),
                               [&group](const Membership& m) { return m.groupId == group.GetGroupId(); });
  // The same id with another serial means the group was re-created, and the saved position belongs
  // to the old one.
  return it != m_memberships.end() && it->serial == group.GetSerial() ? &*it : nullptr;
}

void CMsg::ForgetMembership(std::uint32_t groupId) {
  std::erase_if(m_memberships, [groupId](const Membership& m) { return m.groupId == groupId; });
}

void CMsg::Unsubscribe(std::uint32_t id) {
  const auto it = std::find(m_ids.begin(), m_ids.end(), id);
  if (it == m_ids.end()) {
    return;
  }
  if (CGroupMsg* group = FindMessageGroup(MessageGroupOf(id))) {
    if (const Membership* membership = ListedIn(*group)) {
      group->RemoveAt(membership->position);
    }
    ForgetMembership(group->GetGroupId());
  }
  // Forgotten even when the group is gone: a receiver must be able to forget ids recorded
  // before its groups were cleared.
  m_ids.erase(it);
}

void CMsg::UnsubscribeAll() {
  while (!m_ids.empty()) {
    // Each call erases the id it is given, so the loop ends.
    Unsubscribe(m_ids.front());
  }
}

int CMsg::GetCategory() const { return kReceiverCategory; }

bool CMsg::Reset() { return true; }

int CMsg::HandleMessage(std::uint32_t id, std::intptr_t, std::intptr_t) {
  if (id == EMSG_ATTACH) {
    m_receiving = 1;
  } else if (id == EMSG_DETACH) {
    m_receiving = 0;
  }
  return 0;
}

int SendMsg(CMsg* target, std::uint32_t id, std::intptr_t a, std::intptr_t b) {
  CGroupMsg* group = FindMessageGroup(MessageGroupOf(id));
  // A disabled group stops direct sends too, before the target is looked at.
  if (group == nullptr || !group->IsEnabled()) {
    return 1;
  }
  if (target == nullptr) {
    return BroadcastMsg(group, id, a, b);
  }
  return target->IsSubscribed(id) ? target->HandleMessage(id, a, b) : 1;
}

int BroadcastMsg(CGroupMsg* group, std::uint32_t id, std::intptr_t a, std::intptr_t b) {
  return group == nullptr ? 1 : group->Broadcast(id, a, b);
}
