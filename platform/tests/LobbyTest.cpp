/*
 * Runs the launcher side of the lobby against a real child program, which is registered in a
 * registry kept in a temporary folder. The launcher looks the program up by its id, starts it and
 * exchanges messages with it: the child first sends back its settings, then answers one message
 * and ends, and its end arrives as a message too. The fixture holds the folder, the registry and
 * the launcher shared by the steps of a test. Other cases cover programs that cannot be started, a
 * client without a launcher and two launchers in one process.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

#include "platform/dplay/ApplicationRegistry.h"
#include "platform/dplay/LobbyClient.h"
#include "platform/dplay/LobbyLauncher.h"
#include "platform/dplay/LobbyMessageIds.h"
#include "platform/dplay/ServiceProviders.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/LobbyMessages.h"
#include "tests/support/TempFolder.h"

namespace {

using namespace platform::dplay;
using platform::Guid;
using Bytes = std::vector<std::uint8_t>;

// The parse result is taken without a check, so this text has to stay well formed; dereferencing
// an empty optional is undefined.
const Guid kChild = *Guid::Parse("{0F0E0D0C-0B0A-0908-0706-050403020100}");

Bytes AsBytes(std::string_view text) { return {text.begin(), text.end()}; }

class LobbyTest : public ::testing::Test {
 protected:
  // Each member is built from the one before it. C++ initialises members in the order of their
  // declaration, not of this list, so folder, store, registry and launcher must stay declared in
  // that order.
  LobbyTest() : store(folder / "registry"), registry(store), launcher(registry) {}

  // Splits the path of the child program into file name and folder, because the registry stores
  // them apart. A failed ASSERT leaves just this helper, and the calling test goes on.
  void RegisterChild(const std::string& commandLine, const std::string& directory) {
    const std::filesystem::path program(QUARNEL_LOBBY_CHILD);
    ASSERT_TRUE(registry.Register(
        {"Lobby Child", kChild, program.filename().string(), program.parent_path().string(), commandLine, directory}));
  }
  std::optional<LobbyMessage> Next(std::uint32_t appId) { return test_support::NextLobbyMessage(launcher, appId); }
  static ConnectionSettings Settings() {
    ConnectionSettings settings;
    settings.flags = ConnectionSettings::kCreateSession;
    // A random instance makes each set of settings different, so a comparison with what the child
    // sends back cannot succeed on leftovers from another run.
    settings.session.instance = Guid::Random();
    settings.session.application = kChild;
    settings.session.name = "race";
    settings.playerName = "Ana";
    settings.serviceProvider = TcpIpProvider();
    settings.hostAddress = "127.0.0.1";
    return settings;
  }

  test_support::TempFolder folder;
  platform::registry::RegistryStore store;
  ApplicationRegistry registry;
  LobbyLauncher launcher;
};

TEST_F(LobbyTest, RegisteredProgramsAreListedByTheirIds) {
  RegisterChild("a b", "/tmp");
  const auto found = registry.Find(kChild);
  ASSERT_TRUE(found);
  EXPECT_EQ(found->name, "Lobby Child");
  EXPECT_EQ(found->commandLine, "a b");
  EXPECT_FALSE(registry.Find(Guid::Random()));
  // The name becomes a key of the registry, where a backslash separates levels; "a\b" would make
  // two nested keys and is refused.
  EXPECT_FALSE(registry.Register({"a\\b", kChild, "f", "p", "", ""})) << "one key name only";
  // Looks past the ApplicationRegistry at the stored value itself, to hold the key path and the
  // braced text form of the id, which other readers of the registry depend on.
  const auto value = store.Query(platform::registry::Root::Machine,
                                 "Software\\Microsoft\\DirectPlay\\Applications\\Lobby Child", "Guid", 100);
  EXPECT_EQ(value.value.bytes, "{0F0E0D0C-0B0A-0908-0706-050403020100}");
}

TEST_F(LobbyTest, TheStartedProgramGetsItsSettingsAndMessagesGoBothWays) {
  // The two spaces are deliberate: the child must receive two arguments, with no empty one between
  // them.
  RegisterChild("first  second", folder.Path().string());
  std::uint32_t app = 0;
  const ConnectionSettings settings = Settings();
  ASSERT_EQ(launcher.RunApplication(kChild, settings, &app), Result::kOk);
  EXPECT_EQ(launcher.SendMessage(app, AsBytes("early")), Result::kNotLobbied) << "not connected yet";

  const auto echoed = Next(app);
  ASSERT_TRUE(echoed);
  EXPECT_EQ(echoed->kind, LobbyMessage::Kind::kStandard);
  // The child encodes the settings it received and sends them as its first message, so equality
  // here covers the trip in both directions.
  EXPECT_EQ(DecodeConnectionSettings(echoed->data), settings);
  ASSERT_EQ(launcher.SendMessage(app, AsBytes("ping")), Result::kOk);
  const auto answer = Next(app);
  ASSERT_TRUE(answer);
  // The child reports its working folder as the system names it, with links resolved, so the
  // expected path has to be made canonical as well. Its reply joins the message, the folder and
  // the arguments with bars.
  const std::string expected = "ping|" + std::filesystem::canonical(folder.Path()).string() + "|first|second";
  EXPECT_EQ(std::string(answer->data.begin(), answer->data.end()), expected);
  const auto ended = Next(app);
  ASSERT_TRUE(ended);
  EXPECT_EQ(ended->kind, LobbyMessage::Kind::kAppTerminated);
  EXPECT_FALSE(launcher.ReceiveMessage(app)) << "the end is told once";
  // Sending fails in two distinct ways: kNotLobbied before the child has connected and
  // kSessionLost once it has ended.
  EXPECT_EQ(launcher.SendMessage(app, AsBytes("late")), Result::kSessionLost);
}

TEST_F(LobbyTest, UnknownOrMissingProgramsDoNotStart) {
  std::uint32_t app = 0;
  EXPECT_EQ(launcher.RunApplication(kChild, Settings(), &app), Result::kUnknownApplication);
  // Now the id is known but its program file does not exist, which gives a different result from
  // an unknown id and also fills in the error text.
  ASSERT_TRUE(registry.Register({"Gone", kChild, "no-such-program", folder.Path().string(), "", ""}));
  std::string error;
  EXPECT_EQ(launcher.RunApplication(kChild, Settings(), &app, &error), Result::kCannotStart);
  EXPECT_FALSE(error.empty());
}

TEST_F(LobbyTest, WithoutALauncherTheProgramIsNotLobbied) {
  // Environment variables belong to a whole process, so they are changed in a child. Its exit code
  // names the step that failed: 1 without the variable, 2 with a socket path nobody listens on, 3
  // for opening a session and 4 for sending.
  const int code = test_support::RunInChild([&] {
    ::unsetenv("QUARNEL_LOBBY_SOCKET");
    LobbyClient plain;
    if (plain.Connect() != Result::kNotLobbied || plain.IsConnected()) return 1;
    ::setenv("QUARNEL_LOBBY_SOCKET", (folder / "nobody-listens").c_str(), 1);
    LobbyClient orphan;
    if (orphan.Connect() != Result::kNotLobbied) return 2;
    std::unique_ptr<Session> session;
    if (orphan.ConnectSession({}, &session) != Result::kNotLobbied || session) return 3;
    return orphan.SendMessage(AsBytes("x")) == Result::kNotLobbied ? 0 : 4;
  });
  EXPECT_EQ(code, 0);
}

TEST(LobbyMessageIdsTest, TheThreeNamesHaveFixedDistinctIds) {
  const std::uint32_t started = RegisteredMessageId("DPCUST_GAMESTARTED");
  const std::uint32_t raceStarted = RegisteredMessageId("DPCUST_SESSIONSTARTED");
  const std::uint32_t finished = RegisteredMessageId("DPCUST_SESSIONFINISHED");
  // 0 is the answer for a name that is not known, so a known one must differ from it.
  EXPECT_NE(started, 0u);
  EXPECT_NE(started, raceStarted);
  EXPECT_NE(raceStarted, finished);
  EXPECT_NE(started, finished);
  EXPECT_EQ(RegisteredMessageId("DPCUST_OTHER"), 0u);
}

TEST_F(LobbyTest, ProgramsOfTwoLaunchersInOneProcessEachReachTheirOwn) {
  RegisterChild("", folder.Path().string());
  LobbyLauncher other(registry);
  std::uint32_t first = 0;
  std::uint32_t second = 0;
  ASSERT_EQ(launcher.RunApplication(kChild, Settings(), &first), Result::kOk);
  ASSERT_EQ(other.RunApplication(kChild, Settings(), &second), Result::kOk);
  // A child that connected to the wrong launcher would leave its own without the settings message.
  // Reading from both before answering either one shows that the two connections exist side by
  // side.
  const auto fromFirst = Next(first);
  const auto fromSecond = test_support::NextLobbyMessage(other, second);
  ASSERT_TRUE(fromFirst && fromSecond);
  EXPECT_EQ(fromFirst->kind, LobbyMessage::Kind::kStandard) << "the first program connected";
  EXPECT_EQ(fromSecond->kind, LobbyMessage::Kind::kStandard) << "the second program connected";
  // Answered, both end.
  ASSERT_EQ(launcher.SendMessage(first, AsBytes("ping")), Result::kOk);
  ASSERT_EQ(other.SendMessage(second, AsBytes("pong")), Result::kOk);
  EXPECT_TRUE(Next(first));
  EXPECT_TRUE(test_support::NextLobbyMessage(other, second));
}

}  // namespace
