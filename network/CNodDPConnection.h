// CNodDPConnection: one transport the network engine can open sessions on.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "framework/nod/CNod.h"
#include "platform/guid/Guid.h"

class CNodDPConnection : public CNod {
 public:
  CNodDPConnection(const platform::Guid& provider, std::vector<std::uint8_t> data, std::string providerName)
      : guid(provider), connectionData(std::move(data)), name(std::move(providerName)) {}

  platform::Guid guid;
  std::vector<std::uint8_t> connectionData;
  std::string name;
};
