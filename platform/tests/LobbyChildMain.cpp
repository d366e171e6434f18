// The program the lobby tests start: it connects back to its launcher, sends its settings as it
// received them, answers the launcher's next message with that message, its working folder and
// its arguments, then ends with code 0 (2 when it was not lobby-launched).
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "platform/dplay/LobbyClient.h"

int main(int argc, char** argv) {
  platform::dplay::LobbyClient lobby;
  if (lobby.Connect() != platform::dplay::Result::kOk) return 2;
  const auto settings = platform::dplay::EncodeConnectionSettings(lobby.GetConnectionSettings());
  if (!settings || lobby.SendMessage(*settings) != platform::dplay::Result::kOk) return 3;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (std::chrono::steady_clock::now() < deadline) {
    if (const auto message = lobby.ReceiveMessage()) {
      std::string reply(message->begin(), message->end());
      reply += "|" + std::filesystem::current_path().string();
      for (int i = 1; i < argc; ++i) reply += std::string("|") + argv[i];
      const std::vector<std::uint8_t> bytes(reply.begin(), reply.end());
      return lobby.SendMessage(bytes) == platform::dplay::Result::kOk ? 0 : 4;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return 5;
}
