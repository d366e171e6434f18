// CNodDPSession: one session the last session enumeration found.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "framework/nod/CNod.h"
#include "platform/guid/Guid.h"

class CNodDPSession : public CNod {
 public:
  platform::Guid instance;
  std::string name;
  std::uint32_t currentPlayers = 0;
  std::uint32_t maxPlayers = 0;
  // The four words the host published (its race settings).
  std::array<std::uint32_t, 4> user{};
};
