// CGroupMsg: the receivers of one message group, the broadcast walk and the root list of groups.
#include "framework/CGroupMsg.h"

#include "framework/CMsg.h"
#include "framework/CNodClassRecord.h"
#include "framework/MessageIds.h"

DEFINE_CLASS_RECORD(CGroupMsg, CNodList)

namespace {

// Never destroyed: receivers destroyed after the end of main (held by statics of other files)
// still look their groups up.
CNodList& RootGroupList() {
  static auto* groups = new CNodList();
  return *groups;
}

// Registers a walk's next position with its group for the walk's duration.
class WalkScope {
 public:
  WalkScope(std::vector<NodPosition*>& walks, NodPosition* next) : m_walks(walks) {
    m_walks.push_back(next);
  }
  ~WalkScope() { m_walks.pop_back(); }
  WalkScope(const WalkScope&) = delete;
  WalkScope& operator=(const WalkScope&) = delete;

 private:
  std::vector<NodPosition*>& m_walks;
};

}  // namespace

CGroupMsg::CGroupMsg(std::uint32_t groupId) : m_groupId(groupId) {
  SetRefCounted(0);
}

int CGroupMsg::Broadcast(std::uint32_t id, std::intptr_t a, std::intptr_t b) {
  int result = 0;
  NodPosition next = GetHeadPosition();
  const WalkScope scope(m_walks, &next);
  while (next != kNoPosition) {
    auto* receiver = static_cast<CMsg*>(GetNext(next));
    if (receiver->IsReceiving() && receiver->IsSubscribed(id) &&
        receiver->HandleMessage(id, a, b) == 0) {
      result = 1;
    }
  }
  return result;
}

int CGroupMsg::RemoveHead() {
  return RemoveAt(GetHeadPosition());
}

int CGroupMsg::RemoveTail() {
  return RemoveAt(GetTailPosition());
}

int CGroupMsg::RemoveAt(NodPosition pos) {
  if (pos != kNoPosition) {
    for (NodPosition* next : m_walks) {
      if (*next == pos) {
        GetNext(*next);
      }
    }
  }
  return CNodList::RemoveAt(pos);
}

int CGroupMsg::Remove(CNod* member) {
  return RemoveAt(Find(member));
}

int CGroupMsg::RemoveAll() {
  for (NodPosition* next : m_walks) {
    *next = kNoPosition;
  }
  return CNodList::RemoveAll();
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

void ClearMessageGroups() {
  RootGroupList().RemoveAll();
}
