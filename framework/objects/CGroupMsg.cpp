// CGroupMsg: the receivers of one message group, the broadcast walk and the root list of groups.
#include "framework/objects/CGroupMsg.h"

#include "framework/nod/CNodClassRecord.h"
#include "framework/objects/CMsg.h"
#include "framework/objects/MessageIds.h"

DEFINE_CLASS_RECORD(CGroupMsg, CNodList)

namespace {

std::uint64_t g_lastSerial = 0;

// Never destroyed: receivers destroyed after the end of main (held by statics of other files)
// still look their groups up.
CNodList& RootGroupList() {
  static auto* groups = new CNodList();
  return *groups;
}

}  // namespace

CGroupMsg::CGroupMsg(std::uint32_t groupId) : m_groupId(groupId), m_serial(++g_lastSerial) { SetRefCounted(0); }

int CGroupMsg::Broadcast(std::uint32_t id, std::intptr_t a, std::intptr_t b) {
  int result = 0;
  ForEach([&result, id, a, b](CNod* member) {
    auto* receiver = static_cast<CMsg*>(member);
    if (receiver->IsReceiving() && receiver->IsSubscribed(id) && receiver->HandleMessage(id, a, b) == 0) {
      result = 1;
    }
    return 0;
  });
  return result;
}

CGroupMsg* FindMessageGroup(std::uint32_t groupId) {
  const CNodList& groups = RootGroupList();
  for (NodPosition pos = groups.GetHeadPosition(); pos != kNoPosition;) {
    auto* group = static_cast<CGroupMsg*>(groups.GetNext(pos));
    if (group->GetGroupId() == groupId) {
      return group;
    }
  }
  return nullptr;
}

void CreateMessageGroups() {
  for (const std::uint32_t groupId : kMessageGroupIds) {
    AddMessageGroup(new CGroupMsg(groupId));
  }
}

void AddMessageGroup(CGroupMsg* group) {
  if (group != nullptr) {
    RootGroupList().AddTail(group);
  }
}

void ClearMessageGroups() { RootGroupList().RemoveAll(); }
