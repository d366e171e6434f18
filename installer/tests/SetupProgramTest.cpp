/*
 * Starts the real setup program as a child process and judges it by its exit code. The one test
 * runs it twice over the same run-time folder, first with the game's lock held and then without
 * it.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "platform/os/Process.h"
#include "platform/os/SingleInstance.h"
#include "tests/support/TempFolder.h"

namespace {

// setup run without a display, with its run-time folder (where the game's lock lives) in `runtime`.
std::optional<int> RunSetup(const std::filesystem::path& runtime) {
  const std::optional<pid_t> pid = platform::os::LaunchProcess(
      {QUARNEL_SETUP_PROGRAM, {}, {"XDG_RUNTIME_DIR=" + runtime.string(), "DISPLAY=", "WAYLAND_DISPLAY="}, {}});
  if (!pid) return std::nullopt;
  return platform::os::WaitForProcess(*pid);
}

TEST(SetupProgramTest, WhileTheGameHoldsItsLockSetupEndsAtOnceWithoutAWindow) {
  test_support::TempFolder temp;
  ::chmod(temp.Path().c_str(), 0700);
  {
    // The lock lasts as long as `game`, so the inner block has to end before the second run.
    auto game = platform::os::AcquireSingleInstance("Quarnel Fleetmark V1", temp.Path());
    ASSERT_TRUE(game);
    EXPECT_EQ(RunSetup(temp.Path()), 0);
  }
  EXPECT_EQ(RunSetup(temp.Path()), 1) << "without the game, setup goes on and needs a display";
}

}  // namespace
