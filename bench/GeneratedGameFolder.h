// The game folder the whole-game benchmarks run in: the one given, or one written by the generator
// built beside them (QUARNEL_BASEGEN) into a temporary work folder, with the environment the game
// reads set for an off-screen run without sound. Shared by the benchmarks that run the real engine.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

namespace bench_support {

class GeneratedGameFolder {
 public:
  // A work folder "/tmp/<prefix>-XXXXXX"; the game folder is `given` when not null, else one
  // generated in the work folder. The working folder becomes the game folder. Game() is empty
  // when the work folder cannot be made or the folder cannot be generated.
  GeneratedGameFolder(const std::string& prefix, const char* given) {
    std::string pattern = "/tmp/" + prefix + "-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) return;
    m_work = pattern;
    const std::filesystem::path game = given != nullptr ? std::filesystem::absolute(given) : m_work / "game";
    const std::string command = std::string("'") + QUARNEL_BASEGEN + "' '" + game.string() + "' >/dev/null";
    if (given == nullptr && std::system(command.c_str()) != 0) return;
    std::filesystem::create_directories(m_work / "run");
    std::filesystem::permissions(m_work / "run", std::filesystem::perms::owner_all);
    setenv("QUARNEL_VIDEO", "offscreen", 1);
    setenv("QUARNEL_REGISTRY", (m_work / "registry").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (m_work / "run").c_str(), 1);
    setenv("ALSOFT_DRIVERS", "null", 1);
    std::filesystem::current_path(game);
    m_game = game;
  }
  // Leaves the game folder and removes the work folder (with a generated game folder in it).
  ~GeneratedGameFolder() {
    if (m_work.empty()) return;
    std::filesystem::current_path(m_work.parent_path());
    std::error_code ignored;
    std::filesystem::remove_all(m_work, ignored);
  }
  GeneratedGameFolder(const GeneratedGameFolder&) = delete;
  GeneratedGameFolder& operator=(const GeneratedGameFolder&) = delete;

  const std::filesystem::path& Game() const { return m_game; }

 private:
  std::filesystem::path m_work;
  std::filesystem::path m_game;
};

}  // namespace bench_support
