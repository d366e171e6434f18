// The game as the lobby launcher's tests start it: it reads the launcher's block, connects to the
// lobby, writes what it read to a report file, sends the lobby messages its game-info text asks
// for and ends (or waits for a file first). Its orders are game-info entries:
//   REPORT=<file>  where the report goes ("key=value" lines, written whole)
//   HOLD=<file>    wait for this file before connecting to the lobby
//   SEND=<kinds>   lobby messages to send, e.g. "2,3" (1 game started, 2 race started,
//                  3 race finished); each carries WINNERID=7 and, with PAIR=<n>:<v>, that pair
//   WAIT=<file>    wait for this file before ending
// A file waited for also counts as there once its folder is gone.
#include <unistd.h>

#include <array>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "network/CNetMsg.h"
#include "network/LobbyLauncherBlock.h"
#include "platform/dplay/LobbyClient.h"
#include "platform/dplay/LobbyMessageIds.h"
#include "platform/os/SharedMemory.h"
#include "tests/support/WaitUntil.h"

namespace {

constexpr std::size_t kLobbyMessageSize = 516;
constexpr const char* kKindNames[] = {"", "DPCUST_GAMESTARTED", "DPCUST_SESSIONSTARTED", "DPCUST_SESSIONFINISHED"};
// A test double gives up waiting after this long rather than outliving its test.
constexpr auto kLongestWait = std::chrono::seconds(120);

std::map<std::string, std::string> Orders(const std::string& gameInfo) {
  std::map<std::string, std::string> orders;
  std::istringstream in(gameInfo);
  for (std::string entry; std::getline(in, entry, '|');) {
    const std::size_t equals = entry.find('=');
    if (equals != std::string::npos) orders[entry.substr(0, equals)] = entry.substr(equals + 1);
  }
  return orders;
}

// Until the file is there, or its folder is gone (the test has ended).
void WaitForFile(const std::string& path) {
  const std::filesystem::path folder = std::filesystem::path(path).parent_path();
  test_support::WaitUntil([&] { return std::filesystem::exists(path) || !std::filesystem::exists(folder); },
                          kLongestWait);
}

void WriteReport(const std::string& path, const platform::os::SharedMemory& mapping, const LobbyLauncherBlock& block,
                 const platform::dplay::ConnectionSettings& settings) {
  const std::size_t tail = 173 + block.gameInfo.size();
  const std::uint8_t* data = mapping.Data();
  const std::uint32_t mark =
      data[tail] | data[tail + 1] << 8 | data[tail + 2] << 16 | static_cast<std::uint32_t>(data[tail + 3]) << 24;
  std::ofstream out(path + ".tmp");
  out << "size=" << mapping.Size() << "\nhost=" << block.host << "\nname=" << block.playerName
      << "\nid=" << block.playerId << "\nhostAddress=" << block.hostAddress << "\ninfoLength=" << block.gameInfo.size()
      << "\ntailAt=" << tail << "\ntailMark=" << mark << "\nserverAddress=" << block.serverAddress
      << "\nserverPort=" << block.serverPort << "\nmaxPlayers=" << block.maxPlayers << "\nsessionId=" << block.sessionId
      << "\nflags=" << settings.flags << "\nsessionFlags=" << settings.session.flags
      << "\nsessionName=" << settings.session.name << "\nplayerName=" << settings.playerName
      << "\ninfo=" << block.gameInfo << "\n";
  out.close();
  std::filesystem::rename(path + ".tmp", path);
}

void SendKind(platform::dplay::LobbyClient& lobby, int kind, const std::string& pair) {
  std::array<std::uint8_t, kLobbyMessageSize> buffer{};
  const std::uint32_t id = platform::dplay::RegisteredMessageId(kKindNames[kind]);
  for (int i = 0; i < 4; ++i) buffer[i] = static_cast<std::uint8_t>(id >> (8 * i));
  CNetMsg message;
  if (kind != 1) message.Set("WINNERID", "7");
  if (const std::size_t colon = pair.find(':'); colon != std::string::npos) {
    message.Set(pair.substr(0, colon), pair.substr(colon + 1));
  }
  const std::string_view text = kind == 1 ? std::string_view() : message.Serialize();
  std::copy(text.begin(), text.end(), buffer.begin() + 4);
  (void)lobby.SendMessage(buffer);
}

}  // namespace

int main() {
  std::optional<platform::os::SharedMemory> mapping = platform::os::SharedMemory::Open("LobbyLauncherInfos");
  if (!mapping) return 2;
  const std::optional<LobbyLauncherBlock> block = LobbyLauncherBlock::Read({mapping->Data(), mapping->Size()});
  if (!block) return 3;
  std::map<std::string, std::string> orders = Orders(block->gameInfo);
  if (orders.count("HOLD")) WaitForFile(orders["HOLD"]);
  platform::dplay::LobbyClient lobby;
  if (lobby.Connect() != platform::dplay::Result::kOk) return 4;
  if (orders.count("REPORT")) WriteReport(orders["REPORT"], *mapping, *block, lobby.GetConnectionSettings());
  mapping->Close();
  std::istringstream kinds(orders["SEND"]);
  for (std::string kind; std::getline(kinds, kind, ',');) {
    if (kind == "1" || kind == "2" || kind == "3") SendKind(lobby, std::stoi(kind), orders["PAIR"]);
  }
  if (orders.count("WAIT")) WaitForFile(orders["WAIT"]);
  return 0;
}
