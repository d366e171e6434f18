// LoopbackPeer: another program's side of a network session on the loopback, for the tests that
// take the game's network engine through its menus: a host of the engine's application with its
// one player and the user words the test gives, and a finder of the sessions the engine hosts.
// The users link platform_dplay.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/dplay/ServiceProviders.h"
#include "platform/dplay/Session.h"
#include "platform/guid/Guid.h"
#include "platform/net/Endpoint.h"
#include "tests/support/FreePort.h"

namespace test_support {

// A session hosted on a free loopback port; IsHosting() is false when none could be had.
class LoopbackPeerHost {
 public:
  LoopbackPeerHost(const platform::Guid& application, std::uint32_t maxPlayers,
                   const std::array<std::uint32_t, 4>& user) {
    using platform::dplay::Result;
    platform::dplay::SessionInfo desc;
    desc.application = application;
    desc.name = "Ana's race";
    desc.maxPlayers = maxPlayers;
    desc.user = user;
    const std::uint8_t serverData[4] = {0, 1, 0, 0};
    // Another program may take the free port first: a few ports are tried.
    for (int attempt = 0; attempt < 5 && !m_session; ++attempt) {
      const std::uint16_t port = FreeUdpPort();
      auto session = std::make_unique<platform::dplay::Session>(
          platform::dplay::TransportSettings{port, platform::net::kLoopbackAddress});
      platform::dplay::PlayerId player = 0;
      if (session->Open(desc, platform::dplay::Session::OpenMode::kCreate) == Result::kOk &&
          session->CreatePlayer("Ana", platform::dplay::kPlayerFlagServer, serverData, &player) == Result::kOk) {
        m_session = std::move(session);
        m_port = port;
      }
    }
  }

  bool IsHosting() const { return m_session != nullptr; }
  std::uint16_t Port() const { return m_port; }
  // The players of the session: the host's and those of the programs that joined.
  std::size_t PlayerCount() const { return m_session->EnumPlayers().size(); }

 private:
  std::unique_ptr<platform::dplay::Session> m_session;
  std::uint16_t m_port = 0;
};

// The sessions of the application that a host on that loopback port offers.
inline std::vector<platform::dplay::SessionInfo> FindLoopbackSessions(const platform::Guid& application,
                                                                     std::uint16_t port) {
  platform::dplay::Session finder(platform::dplay::TransportSettings{port, platform::net::kLoopbackAddress});
  std::vector<platform::dplay::SessionInfo> found;
  if (finder.InitializeConnection(platform::dplay::TcpIpProvider(), "") != platform::dplay::Result::kOk ||
      finder.EnumSessions(application, 5000, &found) != platform::dplay::Result::kOk) {
    found.clear();
  }
  return found;
}

}  // namespace test_support
