// CBhvISAFRule: the behaviour that gives its host boat a racing-rules state and hands the rules
// manager the boat's position, angles and axes every frame.
#pragma once

#include <cstdint>

#include "framework/objects/CBhv.h"

class CObjQRN;
class CRepere;

// Accepts any host; the frame and boat come from the host as for the collision behaviour. The
// racing rules are reached through their link (simulation::RulesLink): without it the behaviour
// does not start. Stores only the plain behaviour's chunks.
class CBhvISAFRule : public CBhv {
 public:
  // Name "BhvISAFRule", any host, no frame or boat.
  CBhvISAFRule();

  static const CNodClassRecord* ClassRecord();
  const CNodClassRecord* GetClassRecord() const override;

  // The plain behaviour's start (false stops there); false without a host, the racing rules, a
  // frame or a boat. Creates the boat's rules state and starts it afresh; true.
  bool Start() override;
  // The plain behaviour's reset, then (with a host, the rules, a frame and a boat) the boat's
  // rules state starts afresh: true. Otherwise false.
  bool Reset() override;
  // The frame's world position, own angles and parent-relative axes go to the rules; 0 without a
  // host, frame or boat, else 1.
  int Process() override;
  // For the frame messages 0x100003 to 0x100007 but 0x100005, with a host and the rules, the frame
  // and boat are found again; then EMSG_DETACH removes the boat's rules state and EMSG_ATTACH
  // creates it, EMSG_GROUP_LEAVE and EMSG_GROUP_JOIN likewise when their first argument is the
  // frame. Then the plain behaviour's handling.
  int HandleMessage(std::uint32_t id, std::intptr_t a1, std::intptr_t a2) override;

  CRepere* GetFrame() const { return m_frame; }
  CObjQRN* GetBoat() const { return m_boat; }

 private:
  bool Resolve();

  CRepere* m_frame = nullptr;
  CObjQRN* m_boat = nullptr;
};
