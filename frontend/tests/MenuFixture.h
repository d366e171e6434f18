// MenuFixture: a menu manager on a fake engine: an English language file, the atlas
// "maps_menus256" with the mouse pointer, injected keys and mouse, a tree of the test's own pages
// of recording items, and a device that records what is drawn. Profiles go to the fake base's
// "Menu/".
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "frontend/CMenuManager.h"
#include "frontend/tests/FrontendTestDoubles.h"
#include "tests/support/InputTestSupport.h"
#include "tests/support/RecordingRenderDevice.h"

namespace frontend_test {

// A manager whose tree is the test's builder (no page without one).
class TestMenuManager : public CMenuManager {
 public:
  std::function<bool(CMenuManager&)> build;

 protected:
  bool BuildTree() override { return build ? build(*this) : true; }
};

class MenuFixture : public ::testing::Test {
 protected:
  MenuFixture() {
    engine.WriteLanguageFile("ANGLAIS.txt", "TITLE(\"Sails\")\r\n");
    engine.AddTexture("maps_menus256", 64, 64, [](std::uint32_t, std::uint32_t) { return 255; });
    engine.WriteSideFile("maps_menus256", ".cuv", "pointeur_souris 0 0 15 23\r\n");
    NewManager();
  }
  ~MenuFixture() override {
    if (manager != nullptr) manager->Release();
  }

  // A fresh manager in place of the one there is.
  void NewManager() {
    if (manager != nullptr) manager->Release();
    manager = new TestMenuManager();
    manager->AddRef();
  }

  // A page in the manager's list, laid out at the rectangle with the whole atlas as background.
  CMenuMain* Page(const std::string& name, std::array<float, 4> rect = {0.0f, 0.0f, 1.0f, 1.0f}) {
    auto* page = new CMenuMain(name);
    page->Layout(rect[0], rect[1], rect[2], rect[3], "maps_menus256", "TITLE");
    manager->AddMenu(page);
    return page;
  }
  // An item of the page whose sprite covers the rectangle (screen units, relative to the page).
  RecordingItem* Item(CMenuMain* page, const std::string& id, std::array<float, 4> rect = {0, 0, 0, 0},
                      int kind = CMenuItem::kKindPlain) {
    auto* item = new RecordingItem(page, id, log, rect, kind);
    page->AddItem(item);
    return item;
  }
  // Entries of the log that start with the prefix.
  std::vector<std::string> Logged(const std::string& prefix) const {
    std::vector<std::string> kept;
    for (const std::string& entry : log) {
      if (entry.rfind(prefix, 0) == 0) kept.push_back(entry);
    }
    return kept;
  }
  // One frame's input: the devices polled at the time given (ms), then the manager's step.
  void Step(double ms) {
    input.source.SetTime(ms);
    input.Poll();
    manager->Update();
  }

  FakeEngineLink engine;
  input_test::InputRig input;
  TestMenuManager* manager = nullptr;
  std::vector<std::string> log;
  test_support::RecordingRenderDevice device{800, 600};
};

}  // namespace frontend_test
