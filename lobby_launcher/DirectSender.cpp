// DirectSender: name resolution, the bounded connect and the linger before closing.
#include "lobby_launcher/DirectSender.h"

#include <arpa/inet.h>
#include <netdb.h>

#include <array>
#include <chrono>
#include <optional>

#include "platform/log/Log.h"
#include "platform/net/StreamSocket.h"

namespace harbrix {

namespace {

std::optional<std::uint32_t> Resolve(const std::string& address) {
  if (const std::optional<std::uint32_t> dotted = platform::net::ParseIpv4(address)) return dotted;
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (address.empty() || ::getaddrinfo(address.c_str(), nullptr, &hints, &found) != 0) return std::nullopt;
  // The address is copied out before the list is freed, since `found` points into that list.
  const std::uint32_t first = ntohl(reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr.s_addr);
  ::freeaddrinfo(found);
  return first;
}

}  // namespace

platform::com::Result SendDirect(const std::string& address, std::uint16_t port, std::span<const std::uint8_t> frame) {
  const std::optional<std::uint32_t> resolved = Resolve(address);
  if (!resolved) {
    platform::Log("harbrix", "the message server \"%s\" is not an address", address.c_str());
    return platform::com::kErrFail;
  }
  std::string error;
  std::optional<platform::net::StreamSocket> link =
      platform::net::StreamSocket::Connect({*resolved, port}, kConnectTimeoutMs, &error);
  if (!link) {
    platform::Log("harbrix", "no connection to the message server %s:%u: %s", address.c_str(), port, error.c_str());
    return platform::com::kErrFail;
  }
  // A count below the frame's size means that the server got at most a part, so this is a failure
  // even though some bytes went out.
  if (link->Send(frame) != frame.size()) {
    platform::Log("harbrix", "a message to %s:%u broke off", address.c_str(), port);
    return platform::com::kErrFail;
  }
  // The server closes once it has the frame; whatever it answers is not read.
  std::array<std::uint8_t, 256> discard{};
  // One deadline holds for the whole linger, so a server that keeps sending cannot stretch it:
  // after 1500 ms of answers, the next wait gets at most 500 ms of the 2000.
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::milliseconds(kLingerMs);
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(giveUp - std::chrono::steady_clock::now());
    if (left.count() <= 0 || !link->WaitReadable(static_cast<int>(left.count()))) break;
    // Incoming bytes are read and dropped because closing a TCP socket with unread data can reset
    // the connection, and the server could then lose the end of the frame.
    const platform::net::StreamSocket::ReadResult read = link->Receive(discard);
    if (read.status == platform::net::StreamSocket::ReadStatus::kClosed ||
        read.status == platform::net::StreamSocket::ReadStatus::kFailed)
      break;
  }
  // The frame is already out whole, so running out of time or a failed read during the linger
  // still counts as success.
  return platform::com::kOk;
}

}  // namespace harbrix
