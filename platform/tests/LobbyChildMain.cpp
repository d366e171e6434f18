// The program the lobby tests start: it connects back to its launcher, sends its settings as it
// received them, answers the launcher's next message with that message, its working folder and
// its arguments, then ends with code 0 (2 when it was not lobby-launched).
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/dplay/LobbyClient.h"
#include "tests/support/WaitUntil.h"

int main(int argc, char** argv) {
  platform::dplay::LobbyClient lobby;
  if (lobby.Connect() != platform::dplay::Result::kOk) return 2;
  const auto settings = platform::dplay::EncodeConnectionSettings(lobby.GetConnectionSettings());
  if (!settings || lobby.SendMessage(*settings) != platform::dplay::Result::kOk) return 3;
  std::optional<std::vector<std::uint8_t>> message;
  if (!test_support::WaitUntil([&] { return (message = lobby.ReceiveMessage()).has_value(); },
                               std::chrono::seconds(20))) {
    return 5;
  }
  std::string reply(message->begin(), message->end());
  reply += "|" + std::filesystem::current_path().string();
  for (int i = 1; i < argc; ++i) reply += std::string("|") + argv[i];
  const std::vector<std::uint8_t> bytes(reply.begin(), reply.end());
  return lobby.SendMessage(bytes) == platform::dplay::Result::kOk ? 0 : 4;
}
