// HarbrixTestSupport: what the lobby launcher's tests share: running the program, the fake
// game's registration and its reports, the trace settings and file, and the frames' fields.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "lobby_launcher/HarbrixIds.h"
#include "lobby_launcher/TraceLog.h"
#include "network/CNetMsg.h"
#include "network/LobbyMsgHeader.h"
#include "platform/dplay/ApplicationRegistry.h"
#include "platform/os/Process.h"
#include "tests/support/PluginDouble.h"
#include "tests/support/WaitUntil.h"

namespace harbrix_test {

namespace fs = std::filesystem;
using test_support::PluginDouble;
inline const std::string& kBusName = test_support::kHarbrixBusName;

// Runs the lobby launcher's program with `arguments` to its end; its exit status.
inline int RunHarbrix(const std::vector<std::string>& arguments) {
  const std::optional<pid_t> pid = platform::os::LaunchProcess({QUARNEL_HARBRIX, arguments, {}, {}});
  return pid ? platform::os::WaitForProcess(*pid).value_or(-1) : -1;
}

// Registers the fake game as setup registers the game, under `application`.
inline bool RegisterFakeGame(const platform::Guid& application, const std::string& name = "Quarnel Demo") {
  const fs::path game(QUARNEL_FAKE_GAME);
  platform::dplay::ApplicationRegistry registry;
  return registry.Register({name, application, game.filename().string(), game.parent_path().string(), "", ""});
}

// Sets the two trace values.
inline void SetTrace(std::uint32_t debug, std::uint32_t verbose) {
  platform::registry::RegistryStore store;
  using platform::registry::Root;
  ASSERT_EQ(store.CreateKey(Root::Machine, harbrix::TraceLog::kSettingsKey), platform::registry::Status::Ok);
  ASSERT_EQ(store.SetValue(Root::Machine, harbrix::TraceLog::kSettingsKey, harbrix::TraceLog::kModeDebug,
                           platform::registry::Value::Dword(debug)),
            platform::registry::Status::Ok);
  ASSERT_EQ(store.SetValue(Root::Machine, harbrix::TraceLog::kSettingsKey, harbrix::TraceLog::kVerbose,
                           platform::registry::Value::Dword(verbose)),
            platform::registry::Status::Ok);
}

inline std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// A fake game's report as its keys and values; empty until it is written.
inline std::map<std::string, std::string> ReadReport(const fs::path& path) {
  std::map<std::string, std::string> report;
  std::istringstream in(ReadFile(path));
  for (std::string line; std::getline(in, line);) {
    const std::size_t equals = line.find('=');
    if (equals != std::string::npos) report[line.substr(0, equals)] = line.substr(equals + 1);
  }
  return report;
}

inline std::map<std::string, std::string> WaitReport(const fs::path& path) {
  test_support::WaitUntil([&] { return fs::exists(path); });
  return ReadReport(path);
}

// A frame's header and the pairs of its body.
struct Frame {
  LobbyMsgHeader header;
  std::map<std::string, std::string> pairs;
};

inline Frame ReadFrame(const std::vector<std::uint8_t>& bytes) {
  Frame frame;
  platform::ByteReader in(bytes);
  frame.header = LobbyMsgHeader::Read(in);
  CNetMsg body = CNetMsg::Parse(
      {reinterpret_cast<const char*>(bytes.data()) + LobbyMsgHeader::kSize, bytes.size() - LobbyMsgHeader::kSize});
  std::string name;
  std::string value;
  for (bool more = body.First(&name, &value); more; more = body.Next(&name, &value)) frame.pairs[name] = value;
  return frame;
}

// The texts of a trace file's entries, each without its time stamp (asctime's line and a blank).
inline std::vector<std::string> TraceEntries(const std::string& text) {
  static const std::regex stamp("[A-Z][a-z]{2} [A-Z][a-z]{2} [ 0-9][0-9] [0-9]{2}:[0-9]{2}:[0-9]{2} [0-9]{4}\n ");
  std::vector<std::string> entries;
  for (std::sregex_token_iterator it(text.begin(), text.end(), stamp, -1), end; it != end; ++it) {
    if (it->length() > 0) entries.push_back(*it);
  }
  return entries;
}

inline std::string IdText(const std::array<char, 4>& id) { return std::string(id.data(), ::strnlen(id.data(), 4)); }

}  // namespace harbrix_test
