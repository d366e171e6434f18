// The race session's request for a network page reaches the engine's menus: the host-left page
// opens over the race under the network's position code, its first item focused; the second page,
// which has no name, opens nothing, and neither page opens in a tree that lacks it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/tests/EngineTestDoubles.h"
#include "frontend/CMenuItem.h"
#include "frontend/CMenuManager.h"
#include "frontend/CMenuMain.h"
#include "platform/fs/Fs.h"
#include "race/CPartie.h"

namespace engine_test {
namespace {

// Menus of the home page and, when asked, the host-left page with one entry.
class NetworkPageMenus : public CMenuManager {
 public:
  explicit NetworkPageMenus(bool hostLeftPage) : m_hostLeftPage(hostLeftPage) {}

 protected:
  bool BuildTree() override {
    AddPage(kHomePage);
    if (m_hostLeftPage) {
      CMenuMain* page = AddPage(kHostLeftPage);
      page->AddItem(new CMenuItem(page, "OK"));
    }
    return true;
  }

 private:
  CMenuMain* AddPage(std::string_view name) {
    auto* page = new CMenuMain(std::string(name));
    page->Layout(0.0f, 0.0f, 1.0f, 1.0f, "maps_menus256", "");
    AddMenu(page);
    return page;
  }
  bool m_hostLeftPage;
};

class CQRNEngineNetworkPageTest : public EngineFixture {
 protected:
  // The engine started with those menus over painted textures and a language, which they leave
  // closed under the network's position code, as a network race runs.
  CMenuManager& StartWithMenus(bool hostLeftPage) {
    MakeEngine(true, [hostLeftPage](TestEngine& made) {
      made.paintedTextures = true;
      made.textures.AddTexture("maps_menus256", 64, 64, [](std::uint32_t, std::uint32_t) { return 255; });
      made.textures.WriteSideFile("maps_menus256", ".cuv", "pointeur_souris 0 0 15 23\r\n");
      std::filesystem::create_directories(made.textures.Base() / "Menu");
      EXPECT_TRUE(platform::fs::WriteFileAtomic(made.textures.Base() / "Menu/ANGLAIS.txt", "OK(\"OK\")\r\n"));
      made.makeMenuManager = [hostLeftPage] { return new NetworkPageMenus(hostLeftPage); };
    });
    CMenuManager& menus = *engine->GetMenuManager();
    menus.CloseMenus();
    menus.SetPositionCode(5);
    return menus;
  }
  // The race session asks for the first (0) or the second (1) network page.
  void AskForPage(int second) { race->SendNetMessage(0, kNetworkPageCommand, second); }

  static constexpr int kNetworkPageCommand = 3;
  NodRef<CPartie> race = NodRef<CPartie>::Adopt(new CPartie());
};

TEST_F(CQRNEngineNetworkPageTest, TheHostLeftPageOpensOverTheRace) {
  CMenuManager& menus = StartWithMenus(true);
  AskForPage(1);
  EXPECT_EQ(menus.GetCurrentPage(), nullptr) << "the second page has no name";
  AskForPage(0);
  ASSERT_NE(menus.GetCurrentPage(), nullptr);
  EXPECT_EQ(menus.GetCurrentPage()->GetName(), "MenuHostLeft");
  EXPECT_EQ(menus.GetStackDepth(), 1u);
  EXPECT_EQ(menus.GetPositionCode(), 5) << "the position code kept";
  EXPECT_EQ(menus.GetCurrentPage()->GetFocusIndex(), 0) << "its first item focused";
}

TEST_F(CQRNEngineNetworkPageTest, ATreeWithoutTheHostLeftPageOpensNothing) {
  CMenuManager& menus = StartWithMenus(false);
  AskForPage(0);
  AskForPage(1);
  EXPECT_EQ(menus.GetCurrentPage(), nullptr);
  EXPECT_EQ(menus.GetStackDepth(), 0u);
}

}  // namespace
}  // namespace engine_test
