// LobbyLaunchRig: a lobby launcher of real games off-screen, for the end-to-end lobby tests and the
// network benchmarks. It has a folder of its own with a game folder and a registration for a host
// and a client, sets the environment the games read (a private registry store and scope of named
// blocks, off-screen video, no sound, free session and side-channel ports), leaves a player's
// race settings in the shared block "LobbyLauncherInfos" and starts the game under either
// registration. Its users link platform_dplay.
#pragma once

#include <signal.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/bytes/ByteWriter.h"
#include "platform/dplay/LobbyLauncher.h"
#include "platform/dplay/LobbyMessageIds.h"
#include "platform/dplay/ServiceProviders.h"
#include "platform/os/Process.h"
#include "platform/os/SharedMemory.h"
#include "platform/registry/RegistryStore.h"
#include "tests/support/FreePort.h"
#include "tests/support/LobbyMessages.h"

namespace test_support {

// The game's application id, in whose sessions the games meet.
inline const platform::Guid kGameApplication = *platform::Guid::Parse("{8B5785C0-F422-11D2-B779-00A0C9A0FD9C}");
// The two registrations the rig starts the game under (one game folder each).
inline const platform::Guid kHostEntry = *platform::Guid::Parse("{E2E00000-0000-0000-0000-000000000001}");
inline const platform::Guid kClientEntry = *platform::Guid::Parse("{E2E00000-0000-0000-0000-000000000002}");
inline constexpr std::size_t kLobbyMessageSize = 516;

// The block "LobbyLauncherInfos" for one player (no race server), n + 225 bytes; the game-info
// text after the player's name.
inline std::vector<std::uint8_t> LobbyBlock(bool host, const std::string& name, const std::string& id,
                                            const std::string& settings = "MAX=2") {
  const std::string info = "NAME=" + name + "|" + settings;
  std::vector<std::uint8_t> bytes;
  platform::ByteWriter out(bytes);
  out.U32(host ? 1 : 0);
  out.FixedText(name, 65);
  out.FixedText(id, 65);
  out.FixedText("127.0.0.1", 34);
  out.U32(static_cast<std::uint32_t>(info.size()));
  out.FixedText(info, info.size() + 1);
  out.U32(1);
  out.FixedText("", 36);
  out.U32(0);
  out.U32(8);
  out.U32(0);
  return bytes;
}

// The id word at the start of a game's custom lobby message.
inline std::uint32_t LobbyMessageId(const platform::dplay::LobbyMessage& message) {
  return message.data[0] | message.data[1] << 8 | message.data[2] << 16 |
         static_cast<std::uint32_t>(message.data[3]) << 24;
}

class LobbyLaunchRig {
 public:
  using ConnectionSettings = platform::dplay::ConnectionSettings;

  // The game program and the generator that writes its game folders; Error() tells what failed.
  LobbyLaunchRig(const char* game, const char* basegen) {
    if (game == nullptr || basegen == nullptr || m_root.empty()) {
      m_error = "no game, no generator or no temporary folder";
      return;
    }
    // Other runs side by side have blocks of the same name.
    ::setenv("QUARNEL_OBJECT_SCOPE", m_root.filename().c_str(), 1);
    ::setenv("QUARNEL_REGISTRY", (m_root / "registry").c_str(), 1);
    ::setenv("QUARNEL_VIDEO", "offscreen", 1);
    ::setenv("ALSOFT_DRIVERS", "null", 1);
    ::setenv("QUARNEL_DPLAY_PORT", std::to_string(FreeUdpPort()).c_str(), 1);
    ::setenv("QUARNEL_DPLAY_ADDRESS", "127.0.0.1", 1);
    ::setenv("QUARNEL_SIDE_PORT", std::to_string(FreeUdpPort()).c_str(), 1);
    const std::filesystem::path program(game);
    for (const auto& [name, entry] : {std::pair{"host", kHostEntry}, std::pair{"client", kClientEntry}}) {
      const std::filesystem::path folder = m_root / name;
      const auto generator = platform::os::LaunchProcess({basegen, {folder.string()}, {}, {}});
      if (!generator || platform::os::WaitForProcess(*generator) != 0) {
        m_error = std::string("the game folder of the ") + name + " cannot be written";
        return;
      }
      std::filesystem::create_directories(folder / "run");
      std::filesystem::permissions(folder / "run", std::filesystem::perms::owner_all);
      if (!m_registry.Register({std::string("Quarnel ") + name, entry, program.filename().string(),
                                program.parent_path().string(), "", folder.string()})) {
        m_error = std::string("the ") + name + " cannot be registered";
        return;
      }
    }
  }
  // Every game started is ended, and the folder removed.
  ~LobbyLaunchRig() {
    for (const std::uint32_t app : m_started) {
      if (const std::optional<pid_t> game = m_launcher.ProcessId(app)) ::kill(*game, SIGKILL);
    }
    if (!m_root.empty()) std::filesystem::remove_all(m_root);
  }
  LobbyLaunchRig(const LobbyLaunchRig&) = delete;
  LobbyLaunchRig& operator=(const LobbyLaunchRig&) = delete;

  const std::string& Error() const { return m_error; }
  const std::filesystem::path& Root() const { return m_root; }
  platform::dplay::LobbyLauncher& Launcher() { return m_launcher; }
  const platform::Guid& Instance() const { return m_instance; }
  const std::vector<std::uint32_t>& Started() const { return m_started; }

  // The settings the next started game reads from the shared block (all blocks of one rig have
  // the size of the first).
  bool ShareBlock(const std::vector<std::uint8_t>& block) {
    if (!m_shared) m_shared = platform::os::SharedMemory::Create("LobbyLauncherInfos", block.size());
    if (!m_shared || m_shared->Size() != block.size()) return false;
    std::copy(block.begin(), block.end(), m_shared->Data());
    return true;
  }
  ConnectionSettings Settings(std::uint32_t flags, const std::string& player) const {
    ConnectionSettings settings;
    settings.flags = flags;
    settings.session.instance = m_instance;
    settings.session.application = kGameApplication;
    settings.session.name = "Regatta";
    settings.playerName = player;
    settings.serviceProvider = platform::dplay::TcpIpProvider();
    settings.hostAddress = "127.0.0.1";
    return settings;
  }
  // Starts one game with its own runtime folder (each holds its own single-instance lock); its
  // application id, or nullopt with Error() telling why.
  std::optional<std::uint32_t> Start(const platform::Guid& entry, const char* name,
                                     const ConnectionSettings& settings) {
    ::setenv("XDG_RUNTIME_DIR", (m_root / name / "run").c_str(), 1);
    std::uint32_t app = 0;
    if (m_launcher.RunApplication(entry, settings, &app, &m_error) != platform::dplay::Result::kOk) {
      return std::nullopt;
    }
    m_started.push_back(app);
    return app;
  }
  // The game's next lobby message, while the launcher serves every game.
  std::optional<platform::dplay::LobbyMessage> Next(std::uint32_t app, int seconds = 120) {
    return NextLobbyMessage(m_launcher, app, seconds);
  }

 private:
  // A temporary folder; empty when none could be made.
  static std::filesystem::path MakeRoot() {
    char pattern[] = "/tmp/quarnel-e2e-lobby-XXXXXX";
    return ::mkdtemp(pattern) != nullptr ? std::filesystem::path(pattern) : std::filesystem::path();
  }

  std::string m_error;
  // Made before the registry, which is this rig's own (not the user's, nor another run's beside it).
  std::filesystem::path m_root = MakeRoot();
  platform::dplay::ApplicationRegistry m_registry{platform::registry::RegistryStore(m_root / "registry")};
  platform::dplay::LobbyLauncher m_launcher{m_registry};
  platform::Guid m_instance = platform::Guid::Random();
  std::vector<std::uint32_t> m_started;
  std::optional<platform::os::SharedMemory> m_shared;
};

}  // namespace test_support
