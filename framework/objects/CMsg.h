// CMsg: the message receiver (a persistent object that subscribes to 32-bit message ids), and the
// two ways of sending: to one receiver, or broadcast to the receivers of the id's group.
#pragma once

#include <cstdint>
#include <vector>

#include "framework/nod/CNodGroup.h"
#include "framework/objects/CObjGDB.h"
#include "framework/objects/MessageIds.h"

class CGroupMsg;

// A receiver of messages. Subscribing to an id records it and lists the receiver in the id's
// group (CGroupMsg), which must exist at that time: without the group nothing is recorded. A
// receiver leaves every group when destroyed. While its receiving flag is off (after
// EMSG_DETACH, until EMSG_ATTACH) broadcasts pass it by; direct sends still reach it. Messages
// are delivered synchronously on the caller's thread. The two arguments of a message are
// pointer-sized words whose meaning the id defines (a pointer to a query result, a sender, a
// value). Adds no chunk to the object file.
class CMsg : public CObjGDB {
 public:
  // Subscribes to EMSG_ATTACH, EMSG_DETACH, EMSG_GROUP_LEAVE and EMSG_GROUP_JOIN.
  CMsg();
  ~CMsg() override;

  static const CNodClassRecord* ClassRecord();
  const CNodClassRecord* GetClassRecord() const override;

  bool IsSubscribed(std::uint32_t id) const;
  // Records the id and joins its group; nothing when already subscribed or when the group does
  // not exist.
  void Subscribe(std::uint32_t id);
  // Forgets the id and leaves its group, even when other ids of that group stay recorded (they
  // then reach the receiver by direct sends only).
  void Unsubscribe(std::uint32_t id);
  void UnsubscribeAll();
  // The subscribed ids in subscription order.
  const std::vector<std::uint32_t>& GetSubscribedIds() const { return m_ids; }

  // Off while broadcasts must pass the receiver by.
  bool IsReceiving() const { return m_receiving != 0; }

  // A small kind number message-sending behaviours filter receivers by: 9 here.
  virtual int GetCategory() const;
  // Applies the object's settings at (re)start and after loading; true.
  virtual bool Reset();
  // Handles one message; its result goes back to the sender (a broadcast counts the 0s). The
  // base turns its receiving flag on for EMSG_ATTACH and off for EMSG_DETACH and returns 0.
  virtual int HandleMessage(std::uint32_t id, std::intptr_t a, std::intptr_t b);

 private:
  // Where the receiver is listed in a group it joined: found without walking the group, which
  // holds every receiver of the scene (thousands).
  struct Membership {
    std::uint32_t groupId = 0;
    std::uint64_t serial = 0;
    NodPosition position = kNoPosition;
  };
  // The receiver's place in the group, or null when it is not listed there (a membership of a
  // group since deleted, under the same group id, is not).
  const Membership* ListedIn(const CGroupMsg& group) const;
  void ForgetMembership(std::uint32_t groupId);

  std::vector<std::uint32_t> m_ids;
  std::vector<Membership> m_memberships;
  std::uint8_t m_receiving = 1;
};

// With a target: the target's HandleMessage result, or 1 when it has not subscribed to the id.
// Without: BroadcastMsg to the id's group. 1 when the group does not exist or is disabled.
int SendMsg(CMsg* target, std::uint32_t id, std::intptr_t a, std::intptr_t b);
// Delivers the message to every receiving subscriber of the id in the group, head first. 1 when
// at least one handler returned 0, else 0 (also for an empty group); 1 for a null group.
int BroadcastMsg(CGroupMsg* group, std::uint32_t id, std::intptr_t a, std::intptr_t b);
