// ItemFixture: the menu fixture for the item kinds: the English texts loaded, one full-screen page
// "P" with its help line, the default button style given readable fonts and the sounds "CLIC" (focused) and "Pressed",
// the sounds' files in the base's "data/sound", and a sound engine whose list of sounds shows what the items played
// (nothing runs the engine, so every sound played stays listed).
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "frontend/CButtonStyle.h"
#include "frontend/CMenuItemInfo.h"
#include "frontend/tests/MenuFixture.h"
#include "platform/fs/Fs.h"
#include "sound/CSoundEngine.h"
#include "sound/CSoundObj.h"
#include "tests/support/WaveFiles.h"

namespace frontend_test {

class ItemFixture : public MenuFixture {
 protected:
  ItemFixture() {
    page = Page("P");
    CTexRAM* font = engine.AddTexture("font", 64, 64, [](std::uint32_t, std::uint32_t) { return 255; });
    CButtonStyle& style = SelectButtonStyle("");
    for (CButtonState& state : style.states) {
      state.labelFont.InitGrid(font);
      state.valueFont.InitGrid(font);
    }
    style.states[1].sound = "CLIC";
    style.states[2].sound = "Pressed";
    std::filesystem::create_directories(engine.Base() / "data" / "sound");
    for (const char* name : {"CLIC", "Pressed"}) {
      EXPECT_TRUE(platform::fs::WriteFileAtomic(SoundFile(name),
                                                soundtest::MakeWave(soundtest::Pcm(1, 16), std::vector<uint8_t>(441))));
    }
    info = Add(new CMenuItemInfo(page), 0.05f, 0.9f);
    EXPECT_TRUE(manager->LoadLanguageFile("ANGLAIS"));
    sounds = new CSoundEngine();
    sounds->AddRef();
    sounds->Init();
  }
  ~ItemFixture() override { sounds->Release(); }

  // The file a sound of that name plays from.
  std::filesystem::path SoundFile(const std::string& name) const {
    return engine.Base() / "data" / "sound" / (name + ".wav");
  }
  // The files of the sounds played so far, in order.
  std::vector<std::string> Played() const {
    std::vector<std::string> files;
    for (NodPosition at = sounds->GetSounds().GetHeadPosition(); at != kNoPosition;) {
      files.push_back(static_cast<CSoundObj*>(sounds->GetSounds().GetNext(at))->GetFileName());
    }
    return files;
  }
  // Builds the item at (x, y) with the current style and adds it to its page.
  template <class Item>
  Item* Add(Item* item, float x = 0.1f, float y = 0.1f) {
    EXPECT_TRUE(item->Build(x, y, -1, -1));
    item->GetPage()->AddItem(item);
    return item;
  }

  CMenuMain* page = nullptr;
  CMenuItemInfo* info = nullptr;
  CSoundEngine* sounds = nullptr;
};

}  // namespace frontend_test
