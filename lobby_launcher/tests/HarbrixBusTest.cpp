// Harbrix on the session bus, started by the bus from the service file its registration wrote,
// driven by the plug-in's double: the launch of the fake game with the block, the relay of its
// messages to a stub message server, the reports, the refusals and the trace.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

#include "DialogueDouble.h"
#include "HarbrixTestSupport.h"
#include "platform/dplay/LobbyMessageIds.h"
#include "tests/support/FrameServer.h"
#include "tests/support/SessionBusClient.h"

namespace {

using namespace harbrix_test;
using platform::com::kErrFail;
using platform::com::kOk;
using Parameters = std::vector<std::pair<std::string, std::string>>;

// Exercises Harbrix as a process of its own, seen only through the bus, its files and its network
// traffic. A test creates a PluginDouble, sets parameters, executes START and then checks the fake
// game's report file, the frames at m_server, the plug-in's reports or the trace. Files in
// m_folder steer the game: it can be held before it connects or kept alive until a file appears.
// Harbrix ends by itself after its last game, so many tests wait for its bus name to vanish before
// they count frames. SetUp and TearDown give each test a fresh folder and a newly started Harbrix.
class HarbrixBusTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A failed ASSERT in SetUp makes the framework skip the test body, so no test runs half
    // prepared.
    ASSERT_TRUE(m_bus.Connected());
    ASSERT_EQ(RunHarbrix({"/RegServer"}), 0);
    ASSERT_TRUE(RegisterFakeGame(harbrix::kDemoApplication));
    SetTrace(0, 0);
    char pattern[] = "/tmp/quarnel-harbrix-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    m_folder = pattern;
  }
  void TearDown() override {
    // Games waiting for a file in the folder end once it is gone.
    fs::remove_all(m_folder);
    // Only when Harbrix still owns its name, because creating a double would otherwise start it
    // again just to remove it.
    if (m_bus.NameHasOwner(kBusName)) {
      PluginDouble plugin;
      plugin.ForceRemove();
    }
    // The next test needs a process that has read its own settings, so the old one must be gone.
    EXPECT_TRUE(m_bus.WaitNameGone(kBusName));
  }

  std::string File(const std::string& name) const { return (m_folder / name).string(); }
  void Touch(const std::string& name) const { std::ofstream(File(name)).put('\n'); }
  // A host's race with direct sending to the stub server, the fake game taking `info` as orders.
  Parameters Race(const std::string& info) {
    // GUIDGAME stays first: a test below swaps the game through race[0]. Entries appended later
    // are set later and so replace the values given here.
    return {{"GUIDGAME", harbrix::kDemoApplication.Format()},
            {"GUIDSESSION", platform::Guid::Random().Format()},
            {"PLAYERNAME", "Racer1"},
            {"PLAYERID", "4321"},
            {"HOSTIPADDRESS", "127.0.0.1"},
            {"SESSIONNAME", "Regatta"},
            {"ISHOST", "1"},
            {"ADDRESSIPQUENBY", "127.0.0.1"},
            {"PORTTCPIPQUENBY", std::to_string(m_server.Port())},
            {"DESTID", "PLATFORM"},
            {"INFO_GAME", info}};
  }
  std::vector<Frame> Frames() {
    std::vector<Frame> frames;
    for (const auto& bytes : m_server.Frames()) frames.push_back(ReadFrame(bytes));
    return frames;
  }
  std::string Trace() const { return ReadFile(harbrix::TraceLog::FilePath()); }

  test_support::SessionBusClient m_bus;
  test_support::FrameServer m_server;
  fs::path m_folder;
};

TEST_F(HarbrixBusTest, TheLaunchedGameReadsEveryFieldOfAFullSizeBlock) {
  std::string info = "REPORT=" + File("report") + "|WAIT=" + File("release") + "|PAD=";
  // Pads the orders to exactly 4096 bytes; the fake game has no order named PAD and ignores it.
  info += std::string(4096 - info.size(), 'x');
  PluginDouble plugin;
  ASSERT_EQ(plugin.Created(), kOk);
  Parameters race = Race(info);
  race.insert(race.end(),
              {{"RSERVERIP", "10.0.0.9"}, {"RSERVERPORT", "5000"}, {"NUMMAXPLAYERS", "4"}, {"RGAMEID", "77"}});
  plugin.SetAll(race);
  ASSERT_EQ(plugin.Execute("START"), kOk);

  std::map<std::string, std::string> report = WaitReport(File("report"));
  // The block's total size. That PLAYERID has the same digits is a coincidence.
  EXPECT_EQ(report["size"], "4321");
  // The fixed part before the info text takes 173 bytes, so the fields after it start at 173 +
  // 4096 = 4269. The mark read there shows that game and launcher agree on the offset.
  EXPECT_EQ(report["tailAt"], "4269");
  EXPECT_EQ(report["tailMark"], "1");
  EXPECT_EQ(report["infoLength"], "4096");
  EXPECT_EQ(report["info"], info);
  const std::pair<const char*, const char*> fields[] = {{"host", "1"},
                                                        {"name", "Racer1"},
                                                        {"id", "4321"},
                                                        {"hostAddress", "127.0.0.1"},
                                                        {"serverAddress", "10.0.0.9"},
                                                        {"serverPort", "5000"},
                                                        {"maxPlayers", "4"},
                                                        {"sessionId", "77"},
                                                        {"flags", "1"},
                                                        {"sessionFlags", "4"},
                                                        {"sessionName", "Regatta"},
                                                        {"playerName", "Racer1"}};
  for (const auto& [key, value] : fields) EXPECT_EQ(report[key], value) << key;

  // Lets the game end. It was given no SEND order, so the one frame that follows is the STOG for
  // its end.
  Touch("release");
  ASSERT_TRUE(m_server.WaitFrames(1));
  EXPECT_EQ(Frames()[0].pairs.at("Action"), "STOG");
  EXPECT_TRUE(m_bus.WaitNameGone(kBusName)) << "no game left: Harbrix ends";
}

TEST_F(HarbrixBusTest, ConcatPairsKeepTheirFirstValueAndTrueMakesAClient) {
  PluginDouble plugin;
  ASSERT_EQ(plugin.Created(), kOk);
  plugin.SetAll(Race("REPORT=" + File("report") + "|SEND=2"));
  // Sent twice on purpose: the player name field takes the later value, Racer2, while the extra
  // pair keeps the earlier one, Racer1. The block and the frames therefore show different names
  // below. ISHOST "true" overrides the "1" from Race and still yields a client.
  plugin.SetAll({{"CONCAT_PLAYERNAME", "Racer1"}, {"CONCAT_PLAYERNAME", "Racer2"}, {"ISHOST", "true"}});
  const auto answer = plugin.GetParameter("PLAYERNAME");
  ASSERT_TRUE(answer);
  EXPECT_EQ(std::get<std::int32_t>((*answer)[0]), kOk);
  EXPECT_EQ(std::get<std::string>((*answer)[1]), "");
  ASSERT_EQ(plugin.Execute("START"), kOk);

  std::map<std::string, std::string> report = WaitReport(File("report"));
  EXPECT_EQ(report["name"], "Racer2");
  EXPECT_EQ(report["host"], "0");
  EXPECT_EQ(report["flags"], "2");
  EXPECT_EQ(report["sessionFlags"], "0");
  // One frame for the race start ordered by SEND=2 and one for the game's end.
  ASSERT_TRUE(m_server.WaitFrames(2));
  for (const Frame& frame : Frames()) EXPECT_EQ(frame.pairs.at("PLAYERNAME"), "Racer1");
}

TEST_F(HarbrixBusTest, TheSixthStartWithoutAnEndedGameFindsNoSlot) {
  SetTrace(1, 1);
  PluginDouble plugin;
  ASSERT_EQ(plugin.Created(), kOk);
  // The file "release" is never created, so all five games keep their slots until TearDown removes
  // the folder.
  for (int i = 0; i < 5; ++i) {
    const std::string report = File("report" + std::to_string(i));
    plugin.SetAll(Race("REPORT=" + report + "|WAIT=" + File("release")));
    ASSERT_EQ(plugin.Execute("START"), kOk) << i;
    // The games open the block under one shared name, so a start made too early could change it
    // before the previous game has read it.
    ASSERT_FALSE(WaitReport(report).empty()) << "each game has read its block before the next start";
  }
  plugin.SetAll(Race("REPORT=" + File("report5")));
  EXPECT_EQ(plugin.Execute("START"), kErrFail);
  EXPECT_NE(Trace().find("End : E_FAIL (m_lpCurInfoGame == NULL)\r\n"), std::string::npos);
  // The five games are still waiting and had no SEND order, and the refused start produces no
  // message either.
  EXPECT_TRUE(m_server.Frames().empty());
}

TEST_F(HarbrixBusTest, AHostAddressOfAnotherMachineIsReportedAndEndsHarbrix) {
  PluginDouble plugin;
  ASSERT_EQ(plugin.Created(), kOk);
  ASSERT_EQ(plugin.Advise(), kOk);
  plugin.SetAll(Race("REPORT=" + File("report")));
  // Set after Race, so this address replaces 127.0.0.1. It belongs to a range reserved for
  // documentation, which no test machine should own.
  plugin.SetAll({{"CHECKHOSTIPADDRESS", "1"},
                 {"HOSTIPADDRESS", "203.0.113.9"},
                 {"URL_ERROR_IPADDRESS", "http://lobby/address"},
                 {"FRM_ERROR_IPADDRESS", "main"}});
  EXPECT_EQ(plugin.Execute("START"), kErrFail);
  // The reports come back over the bus, so they may arrive after the answer to START.
  ASSERT_TRUE(plugin.WaitReports(4));
  const std::vector<std::string> reports = plugin.Reports();
  ASSERT_EQ(reports.size(), 4u);
  EXPECT_EQ(reports[0], "TURL=http://lobby/address");
  EXPECT_EQ(reports[1], "BFRM=main");
  EXPECT_TRUE(reports[2].starts_with("ADRIP=")) << reports[2];
  // The comma is part of the search: addresses in the list are each followed by one, and loopback
  // must be among them.
  EXPECT_NE(reports[2].find("127.0.0.1,"), std::string::npos) << reports[2];
  EXPECT_EQ(reports[3], "SEND");
  EXPECT_TRUE(m_bus.WaitNameGone(kBusName));
  // The fake game writes its report soon after connecting, so a missing file shows that it was not
  // launched.
  EXPECT_FALSE(fs::exists(File("report")));
}

TEST_F(HarbrixBusTest, TheGamesMessagesAndItsEndReachTheServerAndThePlugIn) {
  PluginDouble plugin;
  ASSERT_EQ(plugin.Created(), kOk);
  ASSERT_EQ(plugin.Advise(), kOk);
  // Two messages from the game plus its end give the three frames, in the order STAS, STOS, STOG.
  plugin.SetAll(Race("SEND=2,3"));
  plugin.SetAll({{"ENDURL", "http://lobby/end"},
                 {"ENDURLFRM", "result"},
                 {"CONCAT_PLAYERNAME", "Racer1"},
                 {"CONCAT_WINNERID", "99"}});
  ASSERT_EQ(plugin.Execute("START"), kOk);

  ASSERT_TRUE(m_server.WaitFrames(3));
  const std::vector<Frame> frames = Frames();
  ASSERT_EQ(frames.size(), 3u);
  const char* actions[] = {"STAS", "STOS", "STOG"};
  for (std::size_t i = 0; i < frames.size(); ++i) {
    // The header's id fields hold four characters: "Launcher" is cut to "Laun" and "PLATFORM" to
    // "PLAT".
    EXPECT_EQ(IdText(frames[i].header.srceId), "Laun");
    EXPECT_EQ(IdText(frames[i].header.destId), "PLAT");
    EXPECT_EQ(frames[i].header.userId, 0xFFFFFFFFu);
    // The frames of one game share one message id.
    EXPECT_EQ(frames[i].header.msgId, frames[0].header.msgId);
    EXPECT_EQ(frames[i].pairs.at("Action"), actions[i]);
    EXPECT_EQ(frames[i].pairs.at("PLAYERNAME"), "Racer1");
  }
  // The game's messages bring their own WINNERID=7, which the extra pair must not overwrite. The
  // end message has none, so there the pair's 99 is filled in.
  EXPECT_EQ(frames[0].pairs.at("WINNERID"), "7") << "the game's own value stays";
  EXPECT_EQ(frames[2].pairs.at("WINNERID"), "99");
  ASSERT_TRUE(plugin.WaitReports(4));
  // ENDURL comes back as TURL and ENDURLFRM as BFRM, followed by the closing SEND.
  EXPECT_EQ(plugin.Reports(), (std::vector<std::string>{"TURL=http://lobby/end", "BFRM=result", "MSGID=3", "SEND"}));
  EXPECT_TRUE(m_bus.WaitNameGone(kBusName)) << "no game left: Harbrix ends";
}

TEST_F(HarbrixBusTest, AnotherRegisteredProgramIsNotLaunched) {
  SetTrace(1, 1);
  const platform::Guid other = platform::GuidOf("{E2E00000-0000-0000-0000-000000000003}");
  // The same runnable program under another id, so a refusal can only come from the id and not
  // from the file.
  ASSERT_TRUE(RegisterFakeGame(other, "Other Program"));
  PluginDouble plugin;
  ASSERT_EQ(plugin.Created(), kOk);
  Parameters race = Race("REPORT=" + File("other"));
  // Replaces the GUIDGAME entry that Race puts first.
  race[0].second = other.Format();
  plugin.SetAll(race);
  EXPECT_EQ(plugin.Execute("START"), kErrFail);
  EXPECT_NE(Trace().find("CheckGameGuid (GUID refusé :" + other.Format() + ")"), std::string::npos);
  // The game's own launch afterwards is the only one that ends.
  plugin.SetAll(Race("REPORT=" + File("own")));
  ASSERT_EQ(plugin.Execute("START"), kOk);
  EXPECT_TRUE(m_bus.WaitNameGone(kBusName));
  // Had the refused program run as well, its end would have added a second frame.
  EXPECT_EQ(m_server.Frames().size(), 1u);
  EXPECT_TRUE(fs::exists(File("own")));
  EXPECT_FALSE(fs::exists(File("other")));
}

// Connects to the slot's lobby socket as another process of this user and sends a message of
// the race-finished kind.
bool IntrudeOnLobbySocket() {
  const char* folder = std::getenv("XDG_RUNTIME_DIR");
  std::optional<fs::path> socket;
  // The socket may show up only after START has answered, so the folder is polled until an entry
  // named "lobby-" appears.
  test_support::WaitUntil([&] {
    for (const auto& entry : fs::directory_iterator(folder)) {
      if (entry.path().filename().string().starts_with("lobby-")) socket = entry.path();
    }
    return socket.has_value();
  });
  if (!socket) return false;
  // SOCK_SEQPACKET keeps record boundaries: one send is one whole message.
  const int fd = ::socket(AF_UNIX, SOCK_SEQPACKET, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, socket->c_str(), sizeof address.sun_path - 1);
  const bool connected = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  // One leading byte, then a message of 516 bytes, the size the fake game sends. The message id
  // fills its first four bytes, lowest byte first.
  std::vector<std::uint8_t> record(1 + 516);
  record[0] = 2;
  const std::uint32_t id = platform::dplay::RegisteredMessageId("DPCUST_SESSIONFINISHED");
  for (int i = 0; i < 4; ++i) record[1 + i] = static_cast<std::uint8_t>(id >> (8 * i));
  (void)::send(fd, record.data(), record.size(), MSG_NOSIGNAL);
  ::close(fd);
  // Tells the test that the connection itself was accepted; without that, an unchanged result
  // would prove nothing. Whether the send got through is left open, since the other side may
  // already have closed.
  return connected;
}

TEST_F(HarbrixBusTest, AForeignProcessOnTheLobbySocketChangesNothing) {
  PluginDouble plugin;
  ASSERT_EQ(plugin.Created(), kOk);
  // HOLD keeps the real game from connecting until "go" exists, so the foreign process reaches the
  // socket first.
  plugin.SetAll(Race("HOLD=" + File("go") + "|SEND=2"));
  ASSERT_EQ(plugin.Execute("START"), kOk);
  ASSERT_TRUE(IntrudeOnLobbySocket());
  Touch("go");
  ASSERT_TRUE(m_bus.WaitNameGone(kBusName));
  const std::vector<Frame> frames = Frames();
  // STAS and STOG belong to the real game. A STOS between them would mean that the foreign message
  // was taken for the game's.
  ASSERT_EQ(frames.size(), 2u);
  EXPECT_EQ(frames[0].pairs.at("Action"), "STAS");
  EXPECT_EQ(frames[1].pairs.at("Action"), "STOG");
}

TEST_F(HarbrixBusTest, AMessageWhoseFramePassesFourKilobytesIsRefused) {
  SetTrace(1, 1);
  // The game's end carries "Action" and these pairs: a body of 4063 bytes.
  CNetMsg body;
  // Rebuilt here only to measure: it holds the same pairs that Harbrix puts into the end message.
  body.Set("Action", "STOG");
  Parameters pairs;
  for (const char* name : {"A", "B", "C"}) {
    pairs.push_back({std::string("CONCAT_") + name, std::string(1000, 'v')});
    body.Set(name, pairs.back().second);
  }
  // The last value fills what is left of 4063; the 4 + 3 bytes taken off are what pair D costs
  // besides its value. The assertion below stops the test if that sum is off.
  const std::size_t rest = 4063 - body.Serialize().size() - 4 - 3;
  pairs.push_back({"CONCAT_D", std::string(rest, 'w')});
  body.Set("D", pairs.back().second);
  ASSERT_EQ(body.Serialize().size(), 4063u);

  PluginDouble plugin;
  ASSERT_EQ(plugin.Created(), kOk);
  // Without orders the game ends at once and sends nothing, so the oversized end message is the
  // only one.
  plugin.SetAll(Race(""));
  plugin.SetAll(pairs);
  ASSERT_EQ(plugin.Execute("START"), kOk);
  ASSERT_TRUE(m_bus.WaitNameGone(kBusName));
  EXPECT_TRUE(m_server.Frames().empty());
  // The trace quotes the size of the body, not of the whole frame.
  EXPECT_NE(Trace().find("message trop grand : 4063"), std::string::npos);
}

TEST_F(HarbrixBusTest, OnlyTheAddressLinesAreTracedWithoutVerboseAndTheLockCodeNever) {
  // Tracing on, verbose off. The inner scope ends the first double before the second part changes
  // the setting.
  SetTrace(1, 0);
  {
    PluginDouble plugin;
    ASSERT_EQ(plugin.Created(), kOk);
    // The loopback address passes the host check, which accounts for the "return TRUE" entry; the
    // start then fails for want of a GUIDGAME.
    plugin.SetAll({{"LOCKCODE", "secret-lock"}, {"CHECKHOSTIPADDRESS", "1"}, {"HOSTIPADDRESS", "127.0.0.1"}});
    EXPECT_EQ(plugin.Execute("START"), kErrFail) << "no game named";
    const std::string text = Trace();
    const std::vector<std::string> entries = TraceEntries(text);
    ASSERT_FALSE(entries.empty());
    for (const std::string& entry : entries) {
      EXPECT_TRUE(entry.starts_with("Adresse IP : <") || entry.starts_with("Liste AdrIP station : <") ||
                  entry == "return TRUE\r\n")
          << entry;
    }
  }
  struct stat status {};
  // Only the owner may read or write the trace, whatever the umask.
  ASSERT_EQ(::stat(harbrix::TraceLog::FilePath().c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0600u);

  // Verbose is switched on before the second double is made, so its component traces SetParameter.
  SetTrace(1, 1);
  PluginDouble plugin;
  ASSERT_EQ(plugin.Created(), kOk);
  EXPECT_EQ(plugin.Set("LOCKCODE", "secret-lock"), kOk);
  EXPECT_EQ(plugin.Set("CONCAT_LOCKCODE", "secret-lock"), kOk);
  const std::string verbose = Trace();
  EXPECT_NE(verbose.find("SetParameter (Name LOCKCODE Value *** \r\n"), std::string::npos) << verbose;
  EXPECT_NE(verbose.find("SetParameter (Name CONCAT_LOCKCODE Value *** \r\n"), std::string::npos) << verbose;
  // Covers the whole text, including the line for the level left once CONCAT_ is removed.
  EXPECT_EQ(verbose.find("secret-lock"), std::string::npos);
}

TEST_F(HarbrixBusTest, TwentyThousandConcatPrefixesAreAnsweredAndHarbrixStaysUp) {
  SetTrace(1, 1);
  PluginDouble plugin;
  ASSERT_EQ(plugin.Created(), kOk);
  std::string name;
  for (int i = 0; i < 20000; ++i) name += "CONCAT_";
  name += "PLAYERNAME";
  // An ignored name is still answered with kOk; the caller learns nothing of it, only the trace
  // does.
  EXPECT_EQ(plugin.Set(name, "Racer9"), kOk);
  EXPECT_EQ(plugin.Set("PLAYERNAME", "Racer1"), kOk) << "harbrix still answers";
  EXPECT_TRUE(m_bus.NameHasOwner(kBusName));
  const std::vector<std::string> entries = TraceEntries(Trace());
  // front() below needs at least one entry.
  ASSERT_FALSE(entries.empty());
  EXPECT_EQ(entries.front(),
            "CDiagTolvex2Cmpt::SetParameter (Name " + name.substr(0, 64) + "... of 140010 bytes ignored) \r\n");
}

TEST_F(HarbrixBusTest, WithoutADirectAddressTheDialogueObjectCarriesTheMessages) {
  DialogueDouble dialogue;
  ASSERT_TRUE(dialogue.Serving());
  PluginDouble plugin;
  ASSERT_EQ(plugin.Created(), kOk);
  Parameters race = Race("SEND=1");
  // Comes after the address from Race and empties it. The port stays set, so the missing address
  // alone decides for the dialogue object.
  race.push_back({"ADDRESSIPQUENBY", ""});
  plugin.SetAll(race);
  ASSERT_EQ(plugin.Execute("START"), kOk);
  // Once Harbrix has ended no further send can come, so the count below is final.
  ASSERT_TRUE(m_bus.WaitNameGone(kBusName));
  // One registration serves both messages.
  EXPECT_EQ(dialogue.Sources(), std::vector<std::string>{"Launcher"});
  const auto sends = dialogue.Sends();
  ASSERT_EQ(sends.size(), 2u);
  // SEND=1 makes the game report its start, which becomes STAG; STOG again marks its end.
  const char* actions[] = {"STAG", "STOG"};
  for (std::size_t i = 0; i < sends.size(); ++i) {
    EXPECT_EQ(sends[i].source, "Launcher");
    EXPECT_EQ(sends[i].destination, "PLATFORM");
    EXPECT_EQ(sends[i].length, sends[i].frame.size());
    EXPECT_EQ(ReadFrame(sends[i].frame).pairs.at("Action"), actions[i]);
  }
  // The stub server was listening all along, so silence there shows that nothing was sent both
  // ways.
  EXPECT_TRUE(m_server.Frames().empty());
}

}  // namespace
