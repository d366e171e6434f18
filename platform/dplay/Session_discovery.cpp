// Session: finding sessions by probing the session port of one host or of every host that hears
// the broadcast address.
#include <algorithm>
#include <array>
#include <chrono>

#include "platform/dplay/Session.h"
#include "platform/dplay/detail/SessionCore.h"
#include "platform/net/UdpSocket.h"

namespace platform::dplay {

using detail::FoundSession;

namespace {

using Clock = std::chrono::steady_clock;

// Room for one answer: a session with the longest name the layer carries.
constexpr std::size_t kReplyBuffer = 2048;

// Reads answers until the deadline, or until the one host probed alone has answered.
std::vector<FoundSession> CollectReplies(net::UdpSocket& socket, const net::Endpoint& target, const Guid& application,
                                         Clock::time_point deadline) {
  std::vector<FoundSession> found;
  std::array<std::uint8_t, kReplyBuffer> buffer{};
  const bool oneHost = target.address != net::kBroadcastAddress;
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0 || !socket.WaitReadable(static_cast<int>(left.count()))) break;
    while (const auto datagram = socket.ReceiveFrom(buffer)) {
      if (datagram->truncated) continue;
      const auto reply = wire::DecodeProbeReply({buffer.data(), datagram->size});
      if (!reply || reply->session.application != application) continue;
      const bool known = std::any_of(found.begin(), found.end(), [&](const FoundSession& f) {
        return f.session.instance == reply->session.instance;
      });
      if (!known) found.push_back({reply->session, {datagram->source.address, reply->port}});
    }
    if (oneHost && !found.empty()) break;
  }
  return found;
}

}  // namespace

Result Session::EnumSessions(const Guid& application, int timeoutMs, std::vector<SessionInfo>* out) {
  net::Endpoint target;
  {
    std::lock_guard lock(m_core->m_mutex);
    if (!m_core->m_initialized) return Result::kUnavailable;
    target = {m_core->m_probeAddress, m_core->m_settings.port};
  }
  std::optional<net::UdpSocket> socket = net::UdpSocket::Open(0, target.address == net::kBroadcastAddress);
  const std::optional<std::vector<std::uint8_t>> probe = wire::EncodeProbe({application});
  if (!socket || !probe || socket->SendTo(target, *probe) < 0) return Result::kUnavailable;
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  std::vector<FoundSession> found = CollectReplies(*socket, target, application, deadline);
  out->clear();
  for (const FoundSession& f : found) out->push_back(f.session);
  std::lock_guard lock(m_core->m_mutex);
  m_core->m_found = std::move(found);
  return Result::kOk;
}

}  // namespace platform::dplay
