// DirectSender: one frame sent straight to the message server over TCP, when no dialogue object
// carries the messages.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "platform/com/Result.h"

namespace harbrix {

// How long the connection may take, and how long the server is given to take the frame and
// close before the connection is closed from this side.
inline constexpr int kConnectTimeoutMs = 5000;
inline constexpr int kLingerMs = 2000;

// Connects to `address` (a dotted address, else a host name's first IPv4 address) and `port`,
// sends the whole frame once and closes. kOk when the frame went out whole; kErrFail (and a log
// line) when the address does not resolve, the connection fails or the send breaks off.
platform::com::Result SendDirect(const std::string& address, std::uint16_t port, std::span<const std::uint8_t> frame);

}  // namespace harbrix
