// The component in this process, without the bus: its answers, the default host address, the
// "CONCAT_" prefixes and overlong names, the game check, the direct sender's failures and the
// dialogue object's close.
#include "lobby_launcher/CDiagTolvex2Cmpt.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "HarbrixTestSupport.h"
#include "lobby_launcher/DirectSender.h"
#include "lobby_launcher/GameCheck.h"
#include "lobby_launcher/StationAddresses.h"
#include "platform/net/Endpoint.h"
#include "tests/support/FrameServer.h"
#include "tests/support/LoopbackListener.h"

namespace {

using harbrix::CDiagTolvex2Cmpt;
using namespace harbrix_test;

class NoShell final : public harbrix::HarbrixShell {
 public:
  void PostQuit() override { ++quits; }
  void PostForceRemove() override {}
  void PostStartWaiting() override {}
  int quits = 0;
};

TEST(ComponentTest, AnEmptyHostAddressTakesThisMachinesFirstAndGetParameterAnswersNothing) {
  NoShell shell;
  CDiagTolvex2Cmpt component(shell, platform::registry::RegistryStore(), nullptr);
  EXPECT_EQ(component.SetParameter("hostipaddress", ""), platform::com::kOk);
  const auto station = harbrix::StationAddresses();
  ASSERT_TRUE(station && !station->empty());
  EXPECT_EQ(component.Parameters().hostAddress, platform::net::FormatIpv4(station->front()));
  // Filled beforehand so that an output left untouched would show; GetParameter has to overwrite
  // it with "" although the host address was set just before.
  std::string value = "left over";
  EXPECT_EQ(component.GetParameter("HOSTIPADDRESS", &value), platform::com::kOk);
  EXPECT_EQ(value, "");
  // STOP with no game running still answers kOk.
  EXPECT_EQ(component.ExecuteCmd("STOP"), platform::com::kOk);
  EXPECT_EQ(component.BusySlots(), 0u);
}

// `count` "CONCAT_" prefixes before `name`.
std::string Prefixed(std::size_t count, const std::string& name) {
  // Each prefix is 7 bytes, so Prefixed(2, "PLAYERNAME") has 2 * 7 + 10 = 24.
  std::string prefixed;
  for (std::size_t i = 0; i < count; ++i) prefixed += "CONCAT_";
  return prefixed + name;
}

TEST(ComponentTest, ConcatPrefixesAreStrippedLevelByLevelAndOverlongNamesIgnored) {
  // The checks on the entries below need verbose tracing on before the components are made.
  SetTrace(1, 1);
  struct Case {
    std::size_t prefixes;
    bool stored;
  };
  // Names of 24, 1018, 1025 and 140010 bytes.
  for (const Case& c : {Case{2, true}, Case{144, true}, Case{145, false}, Case{20000, false}}) {
    const std::string name = Prefixed(c.prefixes, "PLAYERNAME");
    SCOPED_TRACE(name.size());
    NoShell shell;
    CDiagTolvex2Cmpt component(shell, platform::registry::RegistryStore(), nullptr);
    EXPECT_EQ(component.SetParameter(name, "Racer1"), platform::com::kOk);
    // The two middle cases bracket the length limit: 1018 bytes are stored, 1025 are not.
    // SetParameter answers kOk either way, so only the field shows the difference.
    EXPECT_EQ(component.Parameters().playerName, c.stored ? "Racer1" : "");
    const std::vector<std::string> entries = TraceEntries(ReadFile(harbrix::TraceLog::FilePath()));
    // With 2 prefixes the levels are CONCAT_CONCAT_PLAYERNAME, CONCAT_PLAYERNAME and PLAYERNAME:
    // three lines plus the answer make 4. The exact count presumes that the trace holds this
    // component's lines alone.
    if (c.stored) {
      // A line per level and the answer.
      EXPECT_EQ(entries.size(), c.prefixes + 2);
    } else {
      // An ignored name leaves one line, with its first 64 bytes and its full size, so even 140010
      // bytes cannot swell the trace.
      EXPECT_EQ(entries, std::vector<std::string>{"CDiagTolvex2Cmpt::SetParameter (Name " + name.substr(0, 64) +
                                                  "... of " + std::to_string(name.size()) + " bytes ignored) \r\n"});
    }
  }
  // Each level adds its own pair.
  NoShell shell;
  CDiagTolvex2Cmpt component(shell, platform::registry::RegistryStore(), nullptr);
  ASSERT_EQ(component.SetParameter(Prefixed(2, "PLAYERNAME"), "Racer1"), platform::com::kOk);
  const CNetMsg& pairs = component.ExtraPairs();
  std::string value;
  // A level stores its pair under the name left after one prefix is removed. The doubly prefixed
  // name from the caller is therefore no key itself, which the last lookup confirms.
  EXPECT_EQ(pairs.Get("CONCAT_PLAYERNAME", &value), 1);
  EXPECT_EQ(value, "Racer1");
  EXPECT_EQ(pairs.Get("PLAYERNAME", &value), 1);
  EXPECT_EQ(pairs.Get(Prefixed(2, "PLAYERNAME"), &value), 0);
  SetTrace(0, 0);
}

TEST(ComponentTest, OnlyTheGamesOwnRegisteredExecutableMayBeStarted) {
  const platform::registry::RegistryStore store;
  platform::dplay::ApplicationRegistry registry(store);
  // A writable array, because mkdtemp replaces the X's in place.
  char folder[] = "/tmp/quarnel-check-XXXXXX";
  ASSERT_NE(::mkdtemp(folder), nullptr);
  const std::string plain = std::string(folder) + "/plain";
  std::ofstream(plain) << "not a program";
  ::chmod(plain.c_str(), 0644);

  // The file exists but has mode 0644, so the check gets past existence and stops at the missing
  // execute permission. The registrations that follow reuse the same id and replace this entry.
  ASSERT_TRUE(registry.Register({"Quarnel Demo", harbrix::kDemoApplication, "plain", folder, "", ""}));
  EXPECT_NE(harbrix::CheckGameGuid(harbrix::kDemoApplication, store).traceText.find("fichier non exécutable :"),
            std::string::npos);
  ASSERT_TRUE(registry.Register({"Quarnel Demo", harbrix::kDemoApplication, "missing", folder, "", ""}));
  EXPECT_NE(harbrix::CheckGameGuid(harbrix::kDemoApplication, store).traceText.find("fichier non trouvé :"),
            std::string::npos);
  // With no file name only the refusal is checked, not its text.
  ASSERT_TRUE(registry.Register({"Quarnel Demo", harbrix::kDemoApplication, "", folder, "", ""}));
  EXPECT_FALSE(harbrix::CheckGameGuid(harbrix::kDemoApplication, store).allowed);
  // Nothing in this test registers the full game's id, so the lookup itself has to fail.
  const auto unknown = harbrix::CheckGameGuid(harbrix::kFullApplication, store);
  EXPECT_FALSE(unknown.allowed);
  EXPECT_NE(unknown.traceText.find("GUID DirectPlay non trouvé :"), std::string::npos);
  // Replaces the demo entry once more, now with a program that can run; the result must also carry
  // its path.
  ASSERT_TRUE(RegisterFakeGame(harbrix::kDemoApplication));
  const auto game = harbrix::CheckGameGuid(harbrix::kDemoApplication, store);
  EXPECT_TRUE(game.allowed) << game.traceText;
  EXPECT_EQ(game.executable, QUARNEL_FAKE_GAME);
  fs::remove_all(folder);
}

TEST(ComponentTest, TheDirectSenderFailsWhenItCannotConnect) {
  // The listener picks a port and closes it at the end of its scope, which leaves a number nobody
  // is expected to listen on.
  std::uint16_t closedPort = 0;
  {
    test_support::LoopbackListener listener;
    closedPort = listener.Port();
  }
  const std::vector<std::uint8_t> frame(40, 1);
  EXPECT_EQ(harbrix::SendDirect("127.0.0.1", closedPort, frame), platform::com::kErrFail);
  EXPECT_EQ(harbrix::SendDirect("", 5000, frame), platform::com::kErrFail);
  // The top-level name "invalid" is reserved and never resolves, so this fails at the name lookup
  // and not at the connection.
  EXPECT_EQ(harbrix::SendDirect("no-such-host.invalid", 5000, frame), platform::com::kErrFail);
  // The counterpart: the same frame gets through to a listening server, here by host name.
  test_support::FrameServer server;
  EXPECT_EQ(harbrix::SendDirect("localhost", server.Port(), frame), platform::com::kOk);
}

// Records the reports the component makes.
class RecordingCallback final : public harbrix::PluginCallback {
 public:
  // Holds a reference because Advise takes ownership of the callback, while the test still has to
  // read the reports.
  explicit RecordingCallback(std::vector<std::string>& reports) : m_reports(reports) {}
  void SetParameter(const std::string& name, const std::string& value) override {
    m_reports.push_back(name + "=" + value);
  }
  // Commands enter the same list as parameters, as a bare name, so one comparison covers the order
  // of both.
  void ExecuteCmd(const std::string& name) override { m_reports.push_back(name); }

 private:
  std::vector<std::string>& m_reports;
};

TEST(ComponentTest, ABlockThatCannotBeMadeIsReportedAs1013) {
  ASSERT_TRUE(RegisterFakeGame(harbrix::kDemoApplication));
  // A folder where the shared block's object would go: the block cannot be made.
  const char* scope = std::getenv("QUARNEL_OBJECT_SCOPE");
  // Must spell the object's path exactly: for user 1000 and scope "t1" it is
  // /dev/shm/quarnel-1000-t1-LobbyLauncherInfos. A directory there cannot be opened as a shared
  // memory object.
  const fs::path blocker = "/dev/shm/quarnel-" + std::to_string(::getuid()) + "-" +
                           (scope != nullptr ? std::string(scope) + "-" : "") + "LobbyLauncherInfos";
  ASSERT_TRUE(fs::create_directory(blocker));
  NoShell shell;
  CDiagTolvex2Cmpt component(shell, platform::registry::RegistryStore(), nullptr);
  std::vector<std::string> reports;
  // Starts at 1 so that the 0 handed out for the first callback is seen to be written.
  std::uint32_t cookie = 1;
  ASSERT_EQ(component.Advise(std::make_unique<RecordingCallback>(reports), &cookie), platform::com::kOk);
  EXPECT_EQ(cookie, 0u);
  for (const auto& [name, value] :
       std::vector<std::pair<std::string, std::string>>{{"GUIDGAME", harbrix::kDemoApplication.Format()},
                                                        {"APPID", "12"},
                                                        {"JOBID", "34"},
                                                        {"ERRURL", "http://err"}}) {
    component.SetParameter(name, value);
  }
  EXPECT_EQ(component.ExecuteCmd("START"), platform::com::kErrFail);
  // Removed straight after the start, since a leftover would block later launches in this scope.
  fs::remove(blocker);
  // APPID and JOBID are echoed, ERRURL comes back as TURL, and SEND closes the group.
  EXPECT_EQ(reports, (std::vector<std::string>{"APPID=12", "JOBID=34", "NUMERR=1013", "TURL=http://err", "SEND"}));
}

TEST(ComponentTest, AfterTheDialoguesCloseMessagesNameNoSource) {
  SetTrace(0, 0);
  ASSERT_TRUE(RegisterFakeGame(harbrix::kDemoApplication));
  test_support::FrameServer server;
  NoShell shell;
  CDiagTolvex2Cmpt component(shell, platform::registry::RegistryStore(), nullptr);
  // Closing comes before the start, so the game's messages are all built without a source.
  component.OnClose();
  for (const auto& [name, value] :
       std::vector<std::pair<std::string, std::string>>{{"GUIDGAME", harbrix::kDemoApplication.Format()},
                                                        {"DESTID", "PLATFORM"},
                                                        {"ADDRESSIPQUENBY", "127.0.0.1"},
                                                        {"PORTTCPIPQUENBY", std::to_string(server.Port())},
                                                        {"INFO_GAME", "SEND=1"}}) {
    component.SetParameter(name, value);
  }
  ASSERT_EQ(component.ExecuteCmd("start"), platform::com::kOk);
  // The game's messages are handled only when OnSlotEvents is called, hence the call inside the
  // wait. Two frames are due: the "game started" message ordered by SEND=1 and the one for the
  // game's end.
  ASSERT_TRUE(test_support::WaitUntil([&] {
    component.OnSlotEvents();
    return server.Frames().size() >= 2;
  }));
  for (const auto& frame : server.Frames()) EXPECT_EQ(IdText(ReadFrame(frame).header.srceId), "");
  EXPECT_EQ(component.BusySlots(), 0u);
  EXPECT_EQ(shell.quits, 1) << "the last game's end ends the program";
}

}  // namespace
