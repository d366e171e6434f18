// GeneratedMenuTreeFixture: the game's menu tree built on the generated menu content: a base with
// the fonts, the atlas, the logo, the page background and both language files, the front end's
// link over it, a keyboard and the game's key commands (one key each) as the key items find them,
// and a private registry store with the game's key (so "LANG" chooses the language).
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "frontend/CMenuManager.h"
#include "platform/registry/RegistryStore.h"
#include "tests/support/InputTestSupport.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempFolder.h"
#include "tools/basegen/LanguageContent.h"
#include "tools/basegen/MenuAtlasContent.h"
#include "tools/tests/TextureBaseFixture.h"

class GeneratedMenuTreeFixture : public TextureBaseFixture {
 protected:
  // The first key of the game's key commands, each bound to a key of its own.
  static constexpr int kFirstKey = 16;

  void SetUp() override {
    TextureBaseFixture::SetUp();
    std::string error;
    ASSERT_TRUE(basegen::WriteMenuAtlas(Base(), &error)) << error;
    ASSERT_TRUE(basegen::WriteMenuPictures(Base(), &error)) << error;
    ASSERT_TRUE(basegen::WriteLanguageFiles(Base(), &error)) << error;
    input.PushGameCommands(kFirstKey);
    SetLanguage("EN");
  }
  void TearDown() override {
    if (manager != nullptr) manager->Release();
    manager = nullptr;
  }
  // "LANG" under the game's key.
  void SetLanguage(std::string_view language) {
    platform::registry::RegistryStore store;
    ASSERT_EQ(store.CreateKey(platform::registry::Root::Machine, CMenuManager::kLanguageKey),
              platform::registry::Status::Ok);
    ASSERT_EQ(store.SetValue(platform::registry::Root::Machine, CMenuManager::kLanguageKey, "LANG",
                             platform::registry::Value::String(language)),
              platform::registry::Status::Ok);
  }
  // A new manager (the one before it destroyed, which saves its profile), built.
  bool Build() {
    if (manager != nullptr) manager->Release();
    manager = new CMenuManager();
    manager->AddRef();
    return manager->Build();
  }
  // Destroys the manager: its profile is written.
  void Quit() {
    manager->Release();
    manager = nullptr;
  }
  std::filesystem::path MenuFolder() const { return Base() / "Menu"; }

  test_support::TempFolder registry;
  test_support::ScopedEnv registryEnv{"QUARNEL_REGISTRY", registry.Path().c_str()};
  input_test::InputRig input;
  CMenuManager* manager = nullptr;
};
