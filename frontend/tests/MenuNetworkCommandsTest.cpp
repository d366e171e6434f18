// The menus' network commands against another program's side on the loopback. Hosting offers the
// race session's site and flags in the session's words and loads the race. Joining takes the
// site from the host's words only when it names a site folder of this game: a refused one is
// logged, the session left, the pages put back as they were and nothing loaded, with no box.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "frontend/CMenuManager.h"
#include "frontend/detail/SessionWords.h"
#include "frontend/tests/MenuFixture.h"
#include "frontend/tests/MenuStackNames.h"
#include "network/CDPlayQRNEngine.h"
#include "network/NetFunctions.h"
#include "platform/net/Endpoint.h"
#include "race/CPartie.h"
#include "tests/support/FreePort.h"
#include "tests/support/LogCapture.h"
#include "tests/support/LoopbackPeer.h"
#include "tests/support/WaitUntil.h"

namespace {

using frontend::detail::PackSessionWords;
using frontend::detail::SessionWords;

class MenuNetworkCommandsTest : public frontend_test::MenuFixture {
 protected:
  MenuNetworkCommandsTest() {
    home = Page("Accueil");
    config = Page("Config");
    manager->OpenMenu(home, 8, true);
    manager->OpenMenu(config, 8, true);
    manager->SaveMenuStack(openPages);
    engine.session = session.Get();
    network.SetPlayerName("Bob");
    network.SetSidePort(0);
    NetConnect();
  }
  std::vector<std::string> StackNames() const { return frontend_test::StackNames(*manager); }
  // The network engine looks for sessions on that loopback port.
  void LookOn(std::uint16_t port) {
    network.SetTransportSettings({port, platform::net::kLoopbackAddress});
    NetSelectProvider(network.GetSelectedProvider());
  }
  // Another program hosts a session of these words and maximum players; the configuration page
  // asks to join it.
  bool JoinSession(const SessionWords& words, std::uint32_t maxPlayers) {
    host = std::make_unique<test_support::LoopbackPeerHost>(network.GetApplicationGuid(), maxPlayers, words);
    EXPECT_TRUE(host->IsHosting());
    LookOn(host->Port());
    return manager->RunMenuCommand(10, *config);
  }
  // The site folder "BaseAuckland2" of the start folder.
  void MakeSiteFolder() { std::filesystem::create_directories(std::filesystem::path(engine.GetStartFolder()) / "BaseAuckland2"); }

  CDPlayQRNEngine network;
  NodRef<CPartie> session = NodRef<CPartie>::Adopt(new CPartie());
  std::unique_ptr<test_support::LoopbackPeerHost> host;
  CMenuMain* home = nullptr;
  CMenuMain* config = nullptr;
  // The configuration page over the home page.
  std::vector<NodRef<CMenuMain>> openPages;
};

TEST_F(MenuNetworkCommandsTest, HostingOffersTheSiteInTheSessionWordsAndLoadsTheRace) {
  session->SetCompositePath("BaseAuckland2\\Composite\\Auckland2.qrn");
  session->SetRaceFlags(0x13);
  manager->SetPositionCode(5);
  const std::uint16_t port = test_support::FreeUdpPort();
  LookOn(port);
  EXPECT_TRUE(manager->RunMenuCommand(1, *config)) << "starting a network race hosts it";
  ASSERT_EQ(network.GetSessionRole(), SessionRole::kHost);
  EXPECT_EQ(engine.raceCalls, (std::vector<std::string>{"StartChampionship", "LoadRace"}));
  EXPECT_TRUE(StackNames().empty()) << "the menus left for the race";
  EXPECT_EQ(network.GetNetObject(0), session.Get()) << "the race session in the network table";
  const std::vector<platform::dplay::SessionInfo> found =
      test_support::FindLoopbackSessions(network.GetApplicationGuid(), port);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].user, PackSessionWords("AUCKLAND2", 0x13));
  EXPECT_EQ(found[0].user[0], 0x0913u) << "nine characters, then the flags";
}

TEST_F(MenuNetworkCommandsTest, AJoinerRefusesASiteThatIsNotOneOfItsFolders) {
  MakeSiteFolder();
  for (const char* site : {"..\\x", "../x", "AUCK LAND2", "", "TUTORIAL"}) {
    SCOPED_TRACE(site);
    engine.raceCalls.clear();
    test_support::LogCapture logged;
    EXPECT_FALSE(JoinSession(PackSessionWords(site, 0x13), 8));
    EXPECT_NE(logged.Text().find("frontend: the session's site \"" + std::string(site) + "\" is not one of this game's"),
              std::string::npos)
        << logged.Text();
    EXPECT_EQ(network.GetSessionRole(), SessionRole::kNone) << "the session is left";
    EXPECT_TRUE(test_support::WaitUntil([&] { return host->PlayerCount() == 1; })) << "the host sees the joiner go";
    EXPECT_EQ(StackNames(), (std::vector<std::string>{"Config", "Accueil"})) << "the pages as they were";
    EXPECT_EQ(manager->GetCurrentPage(), config);
    EXPECT_EQ(engine.raceCalls, std::vector<std::string>{"StartChampionship"}) << "no race loads";
    EXPECT_EQ(session->GetCompositePath(), "");
    EXPECT_TRUE(engine.boxes.empty()) << "no box";
  }
}

TEST_F(MenuNetworkCommandsTest, AJoinerLoadsTheHostsSiteInTheRaceModeOfItsSize) {
  MakeSiteFolder();
  struct Case {
    std::uint32_t maxPlayers;
    RaceMode mode;
  };
  for (const Case c : {Case{8, kFleetRace}, Case{2, kMatchRace}}) {
    SCOPED_TRACE(c.maxPlayers);
    engine.raceCalls.clear();
    manager->RestoreMenuStack(openPages);
    session->SetCompositePath("");
    session->SetRaceFlags(0);
    EXPECT_TRUE(JoinSession(PackSessionWords("AUCKLAND2", 0x13), c.maxPlayers));
    EXPECT_EQ(network.GetSessionRole(), SessionRole::kClient);
    EXPECT_EQ(session->GetCompositePath(), "BaseAUCKLAND2\\Composite\\AUCKLAND2.qrn") << "the site found without case";
    EXPECT_EQ(session->GetRaceMode(), c.mode);
    EXPECT_EQ(session->GetRaceFlags(), 0x13);
    EXPECT_EQ(network.GetNetObject(0), session.Get());
    EXPECT_EQ(engine.raceCalls, (std::vector<std::string>{"StartChampionship", "LoadRace"}));
    EXPECT_TRUE(StackNames().empty()) << "the menus left for the race";
    network.Close();
  }
}

TEST_F(MenuNetworkCommandsTest, AJoinerOfASessionWithoutSettingsOnlyResetsTheProgress) {
  EXPECT_TRUE(JoinSession(SessionWords{}, 8));
  EXPECT_EQ(network.GetSessionRole(), SessionRole::kClient);
  EXPECT_EQ(engine.progressResets, 1);
  EXPECT_EQ(engine.raceCalls, std::vector<std::string>{"StartChampionship"}) << "nothing to load";
  EXPECT_EQ(session->GetCompositePath(), "");
}

}  // namespace
