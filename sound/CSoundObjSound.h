// CSoundObjSound: a library sound object played through the plain output, which other players
// of a network session can be told to open and play.
#pragma once

#include <cstdint>
#include <vector>

#include "sound/CSoundObj.h"

// Chains: reader and plain output; mode 1 adds the reversing processor, mode 2 the lip envelope.
// Network messages (through the installed network link; nothing is sent or read without one):
// object message 4 carries int16 kind, int16 open mode and the file name with its NUL, padded to
// an even length, and makes the receiver open and load that file; object message 5 makes it play
// from the start once.
class CSoundObjSound : public CSoundObj {
 public:
  // The engine message that has the receiving sound engine create this object.
  static constexpr uint32_t kMessageCreate = 5;
  static constexpr uint32_t kMessageOpen = 4;
  static constexpr uint32_t kMessagePlay = 5;

  CSoundObjSound();

  static const CNodClassRecord* ClassRecord();
  const CNodClassRecord* GetClassRecord() const override;

  // Type 0 (a player joined) sends engine message kMessageCreate about this object, so that the
  // receiving sound engine creates it, then the open message; type 1 sends the open message,
  // type 5 the play message (to: 0 every player, 1 the host). Other types: the node default.
  int SendNetMessage(uint32_t toPlayer, int messageType, std::intptr_t argument) override;
  // Open and play messages from a player allowed to update this object; an open message is taken
  // only with a relative file name inside the data folder (no "..", no absolute path) and its NUL
  // inside the payload. Returns 0.
  int OnNetMessage(uint32_t fromPlayer, CNetPacket* packet) override;

  // The payload of the open message for this object.
  std::vector<uint8_t> OpenMessagePayload() const;

 protected:
  int BuildChain(const std::string& path, int mode) override;
};
