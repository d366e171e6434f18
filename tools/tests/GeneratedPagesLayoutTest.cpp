// Every page of the game's menu tree on the generated content, drawn by the started engine off-screen
// at 800 x 600 and 640 x 480 in each language and seen through the draw trace the game writes for its
// tests (all but the loading page, which closes itself once nothing loads, and the key pages, whose
// key names need input devices): among them the pages no key reaches (the settings page, the error
// page) and the end of the race with a results table of eight boats, one capsized. No text leaves
// its box or runs into another (tests/support/TextOverlapChecks.h); the key-driven end-to-end tests
// walk every focus of the pages a player reaches, the key pages with the X keyboard's key names.
// The screenshots of the pages no key reaches and the trace are kept, named in the output.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/CQRNEngine.h"
#include "app/DrawTrace.h"
#include "frontend/CMenuItem.h"
#include "frontend/CMenuItemArray.h"
#include "frontend/CMenuMain.h"
#include "frontend/CMenuManager.h"
#include "platform/registry/RegistryStore.h"
#include "platform/window/Window.h"
#include "tests/support/DrawTraceReader.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TextOverlapChecks.h"
#include "tools/tests/GeneratedGameFolder.h"
#include "tools/tests/StartedEngine.h"

namespace generated_pages_layout {

namespace stdfs = std::filesystem;

struct PagesCase {
  const char* language;
  int width;
  int height;
};

// The pages a screenshot of which is kept: those no key reaches.
constexpr std::array<const char*, 3> kShotPages{"Reglages", "ERREUR_LOAD", "MenuEndGame"};

// Whether the page shows key names (a key item or a copy of one).
bool ShowsKeys(const CMenuMain& page) {
  return std::any_of(page.GetItems().begin(), page.GetItems().end(), [](const NodRef<CMenuItem>& item) {
    return item->GetKind() == CMenuItem::kKindKey || item->GetKind() == CMenuItem::kKindStatic;
  });
}

class GeneratedPagesLayoutTest : public GeneratedGameFolder, public ::testing::WithParamInterface<PagesCase> {
 protected:
  void SetUp() override {
    GeneratedGameFolder::SetUp();
    if (HasFatalFailure()) return;
    namespace registry = platform::registry;
    registry::RegistryStore store;
    ASSERT_EQ(store.CreateKey(registry::Root::Machine, CMenuManager::kLanguageKey), registry::Status::Ok);
    ASSERT_EQ(store.SetValue(registry::Root::Machine, CMenuManager::kLanguageKey, "LANG",
                             registry::Value::String(GetParam().language)),
              registry::Status::Ok);
    m_window = platform::Window::Open("Quarnel", GetParam().width, GetParam().height);
    ASSERT_NE(m_window, nullptr);
    engine = running_engine::StartEngine(*m_window, ScreenConfig{0, GetParam().width, GetParam().height, 16});
    ASSERT_NE(engine, nullptr);
  }
  void TearDown() override {
    if (engine != nullptr) {
      engine->Stop();
      engine->Release();
    }
    m_window.reset();
    GeneratedGameFolder::TearDown();
  }
  std::string Name() const { return std::string(GetParam().language) + "-" + std::to_string(GetParam().width); }
  // Where the screenshots and the trace are kept: QUARNEL_TEST_OUTPUT, else test-output/ beside
  // the test program (the test runs in the game folder, which goes with it).
  static stdfs::path Output() {
    const char* output = std::getenv("QUARNEL_TEST_OUTPUT");
    const stdfs::path folder = output != nullptr && *output != '\0'
                                   ? stdfs::path(output)
                                   : stdfs::read_symlink("/proc/self/exe").parent_path() / "test-output";
    stdfs::create_directories(folder);
    return folder;
  }
  // The end of the race's table as the race fills it: a heading, then place, skipper, time and
  // points, the capsized boat without a place and with the language's word for it.
  void FillResults() {
    auto* table = static_cast<CMenuItemArray*>(GetResultsItem());
    ASSERT_NE(table, nullptr);
    table->SetColumns(4);
    table->AddRow(true, std::array<std::string, 4>{"PLACE", "SKIPPER", "TEMPS", "POINTS"});
    const std::array<const char*, 7> skippers{"GALERNE", "SIROCCO", "PLAYER", "NOROIT", "LEVANT", "AUTAN", "ALIZE"};
    for (std::size_t i = 0; i < skippers.size(); ++i) {
      const std::string place = std::to_string(i + 1);
      table->AddRow(false, std::array<std::string, 4>{place, skippers[i], "12'3" + place + "\"45", std::to_string(10 - i)});
    }
    table->AddRow(false, std::array<std::string, 4>{"", "BORA", engine->GetMenuManager()->ResolveMenuText("COULE"), "0"});
  }

  CQRNEngine* engine = nullptr;

 private:
  test_support::TempFolder m_registry;
  test_support::ScopedEnv m_registryEnv{"QUARNEL_REGISTRY", m_registry.Path().c_str()};
  std::unique_ptr<platform::Window> m_window;
};

TEST_P(GeneratedPagesLayoutTest, EveryPageKeepsItsTextsInsideTheirBoxesAndApart) {
  CMenuManager& menus = *engine->GetMenuManager();
  const stdfs::path traceFile = Output() / ("pages-draw-trace-" + Name() + ".txt");
  std::printf("draw trace: %s\n", traceFile.c_str());
  std::vector<std::string> pages;
  {
    DrawTrace trace(traceFile);
    int frame = 0;
    for (const NodRef<CMenuMain>& page : menus.GetPages()) {
      // The loading page closes itself once nothing loads, and the key pages name keys only with
      // input devices, which the engine here has none of: the end-to-end walk checks them all.
      if (page->GetName() == CMenuManager::kLoadingPage || ShowsKeys(*page)) continue;
      pages.push_back(page->GetName());
      menus.CloseMenus();
      if (page->GetName() == CMenuManager::kEndGamePage) {
        FillResults();
        menus.ShowEndGameMenu();
      } else {
        menus.OpenMenu(page.Get(), CMenuManager::kKeepPositionCode, true);
      }
      engine->Run();
      trace.EndFrame(++frame);
      for (const char* shot : kShotPages) {
        if (page->GetName() != shot) continue;
        const stdfs::path file = Output() / ("pages-" + Name() + "-" + page->GetName() + ".tga");
        EXPECT_TRUE(engine->SaveScreenshot(file.string()));
        std::printf("screenshot %s: %s\n", page->GetName().c_str(), file.c_str());
      }
    }
  }
  const std::vector<test_support::TraceFrame> frames = test_support::ReadDrawTrace(traceFile);
  ASSERT_EQ(frames.size(), pages.size()) << "a frame a page";
  const test_support::MenuPictures pictures = test_support::MenuPicturesOf(Game() / "base" / "data" / "texture");
  for (std::size_t i = 0; i < frames.size(); ++i) {
    EXPECT_EQ(test_support::TracePages(frames[i]).back().substr(0, pages[i].size()), pages[i]);
    for (const std::string& fault : test_support::TextLayoutFaults(frames[i], pictures)) {
      ADD_FAILURE() << Name() << " " << pages[i] << ": " << fault;
    }
  }
  std::string checked;
  for (const std::string& page : pages) checked += " " + page;
  std::printf("%s: %zu pages checked:%s\n", Name().c_str(), frames.size(), checked.c_str());
}

INSTANTIATE_TEST_SUITE_P(LanguagesAndScreens, GeneratedPagesLayoutTest,
                         ::testing::Values(PagesCase{"EN", 800, 600}, PagesCase{"FR", 800, 600},
                                           PagesCase{"EN", 640, 480}, PagesCase{"FR", 640, 480}),
                         [](const ::testing::TestParamInfo<PagesCase>& info) {
                           return std::string(info.param.language) + "_" + std::to_string(info.param.width);
                         });

}  // namespace generated_pages_layout
