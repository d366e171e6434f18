// CGroupMsg: the receivers of one message group, and the process-wide list of groups. Global
// state: that root list of groups, filled by the main engine's start and emptied on race unload,
// and the last serial number handed to a group.
#pragma once

#include <cstdint>

#include "framework/nod/CNodList.h"

// The receivers (CMsg) of the message ids sharing one upper 16-bit group id, in the order they
// joined. The group never retains its receivers: each leaves by itself when it unsubscribes or is
// destroyed. A broadcast walk survives receivers leaving the group from a handler, themselves or
// any other, at any nesting depth, and ends when a handler destroys the group.
class CGroupMsg : public CNodList {
 public:
  explicit CGroupMsg(std::uint32_t groupId = 0);

  static const CNodClassRecord* ClassRecord();
  const CNodClassRecord* GetClassRecord() const override;

  std::uint32_t GetGroupId() const { return m_groupId; }
  // A number no other group of the process carries, so that a group made where a deleted one
  // was is never taken for it.
  std::uint64_t GetSerial() const { return m_serial; }
  // A disabled group drops every message sent through SendMsg.
  bool IsEnabled() const { return m_enabled != 0; }
  void SetEnabled(bool enabled) { m_enabled = enabled ? 1 : 0; }

  // The walk of BroadcastMsg (see there).
  int Broadcast(std::uint32_t id, std::intptr_t a, std::intptr_t b);

 private:
  std::uint32_t m_groupId;
  std::uint64_t m_serial;
  std::int32_t m_enabled = 1;
};

// The first group of the root list with that id, or null.
CGroupMsg* FindMessageGroup(std::uint32_t groupId);
// Creates the seven groups of kMessageGroupIds in order and adds them.
void CreateMessageGroups();
// Appends the group to the root list, which holds a reference on it; nothing for null.
void AddMessageGroup(CGroupMsg* group);
// Empties the root list, deleting the groups. Receivers keep their ids but are in no group, so
// broadcasts miss them until they subscribe to further ids of re-created groups.
void ClearMessageGroups();
