// End-to-end lobby launch: this test is the lobby launcher. It leaves the race settings in the
// shared block, starts the real game off-screen as the host of a session, then again as a client
// of it, and hears both report their start through the lobby.
#include <gtest/gtest.h>

#include "platform/os/SharedMemory.h"
#include "tests/e2e/LobbyLaunchFixture.h"

namespace lobby_e2e {
namespace {

using LobbyLaunchTest = LobbyLaunchFixture;

TEST_F(LobbyLaunchTest, AHostAndAClientOpenTheLobbysSessionAndReportTheirStart) {
  std::vector<std::uint8_t> hostBlock = Block(true, "Ana", "11");
  auto shared = platform::os::SharedMemory::Create("LobbyLauncherInfos", hostBlock.size());
  ASSERT_TRUE(shared);
  std::copy(hostBlock.begin(), hostBlock.end(), shared->Data());
  const std::uint32_t host = Start(kHostEntry, "host", Settings(ConnectionSettings::kCreateSession, "Ana"));
  ExpectGameStarted(Next(host));

  // The host has read its block (it reports its start after opening the session): the same
  // block now tells the client.
  const std::vector<std::uint8_t> clientBlock = Block(false, "Bob", "22");
  ASSERT_EQ(clientBlock.size(), shared->Size());
  std::copy(clientBlock.begin(), clientBlock.end(), shared->Data());
  const std::uint32_t client = Start(kClientEntry, "client", Settings(ConnectionSettings::kJoinSession, "Bob"));
  ExpectGameStarted(Next(client));

  for (std::uint32_t app : {host, client}) {
    std::optional<LobbyMessage> message;
    while ((message = Next(app)) && message->kind == LobbyMessage::Kind::kStandard) {
    }
    ASSERT_TRUE(message) << "the game ended within its frames";
    EXPECT_EQ(message->kind, LobbyMessage::Kind::kAppTerminated);
  }
}

}  // namespace
}  // namespace lobby_e2e
