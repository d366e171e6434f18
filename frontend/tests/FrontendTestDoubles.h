// FrontendTestDoubles: what the front end's tests stand on: an engine link over a temporary base
// folder whose textures the test paints (written as 32-bit TGA files, read back by the game's
// reader) and which records boxes, progress, the close request and the settings the menus hand to
// the engine, with the game's championship (saving into the base's "Save" folder) and a recording
// race-message overlay; and a menu item that records what the page and the manager ask of it.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine3d/textures/CTexRAM.h"
#include "framework/nod/NodRef.h"
#include "frontend/CMenuItem.h"
#include "frontend/FrontendLinks.h"
#include "frontend/FrontendPublic.h"
#include "platform/fs/Fs.h"
#include "race/championship/CChampionnat.h"
#include "tests/support/ImageFiles.h"
#include "tests/support/TempFolder.h"

namespace frontend_test {

namespace stdfs = std::filesystem;

// A pixel painter: alpha (0 or 255) of the pixel at (x, y); the colour is white.
using AlphaAt = std::function<std::uint8_t(std::uint32_t x, std::uint32_t y)>;

// The race-message overlay's settings as the menus give them.
class FakeContextInfo : public ContextInfoLink {
 public:
  void Build() override {}
  void Update() override {}
  void Render(CRenderVirtual&) override {}
  void PostMessage(const ContextMessage&) override {}
  std::uint32_t GetMessageFlags() override { return messageFlags; }
  void SetMessageFlags(std::uint32_t flags) override { messageFlags = flags; }
  void SetMessageSetting(std::uint32_t setting) override { messageSetting = setting; }
  void ShowFlags() override {}
  void HideFlags() override {}
  void ClearFlags() override {}
  std::optional<float> GetBoatFlagWidth(const CNod&) override { return std::nullopt; }
  void ShowBoatFlag(const CNod&, float, float) override {}

  std::uint32_t messageFlags = 0xFF;
  std::uint32_t messageSetting = 0xFF;
};

// The engine link of the tests. It installs itself for its lifetime. Textures are named as the
// archive names them and live as "data/texture/<name>.tga" below the base folder, the path the
// texture records (relative to the base, as the archive gives it).
class FakeEngineLink : public frontend::EngineLink {
 public:
  FakeEngineLink() {
    stdfs::create_directories(Base() / "data/texture");
    championship = NodRef<CChampionnat>::Adopt(new CChampionnat(Base() / "Save"));
    frontend::InstallEngineLink(this);
  }
  ~FakeEngineLink() override { frontend::InstallEngineLink(nullptr); }

  stdfs::path Base() const { return m_root.Path() / "base"; }
  stdfs::path TextureFile(const std::string& name, const char* extension) const {
    return Base() / "data/texture" / (name + extension);
  }

  // A width x height texture, white with the painted alpha, loaded by the game's TGA reader.
  CTexRAM* AddTexture(const std::string& name, std::uint16_t width, std::uint16_t height, const AlphaAt& alpha) {
    std::vector<std::uint8_t> pixels;
    for (std::uint32_t y = 0; y < height; ++y) {
      for (std::uint32_t x = 0; x < width; ++x) {
        pixels.insert(pixels.end(), {255, 255, 255, alpha(x, y)});
      }
    }
    const std::vector<std::uint8_t> file = test_images::Tga(width, height, 32, true, pixels);
    EXPECT_TRUE(platform::fs::WriteFileAtomic(TextureFile(name, ".tga"), file));
    NodRef<CTexRAM> texture = NodRef<CTexRAM>::Adopt(new CTexRAM());
    EXPECT_TRUE(texture->ReadTgaData(file));
    texture->SetFilePath("data/texture/" + name + ".tga");
    CTexRAM* made = texture.Get();
    m_textures[name] = std::move(texture);
    return made;
  }
  // A width x height texture of one colour, kept at that size (the TGA reader would make it square).
  CTexRAM* AddFilledTexture(const std::string& name, std::uint16_t width, std::uint16_t height) {
    NodRef<CTexRAM> texture = NodRef<CTexRAM>::Adopt(new CTexRAM());
    EXPECT_TRUE(texture->CreateFilled(255.0f, 255.0f, 255.0f, 255.0f, width, height, 5));
    texture->SetFilePath("data/texture/" + name + ".tga");
    CTexRAM* made = texture.Get();
    m_textures[name] = std::move(texture);
    return made;
  }
  // A side file of a texture ("cuv", "ffh") with these bytes.
  void WriteSideFile(const std::string& name, const char* extension, std::string_view bytes) {
    EXPECT_TRUE(platform::fs::WriteFileAtomic(TextureFile(name, extension), bytes));
  }
  // A language file "Menu/<file>" of the default base.
  void WriteLanguageFile(const std::string& file, std::string_view bytes) {
    stdfs::create_directories(Base() / "Menu");
    EXPECT_TRUE(platform::fs::WriteFileAtomic(Base() / "Menu" / file, bytes));
  }

  CTexRAM* AcquireTexture(std::string_view name) override {
    const auto found = m_textures.find(std::string(name));
    return found != m_textures.end() ? found->second.Get() : nullptr;
  }
  std::string GetBaseFolder() const override { return Base().string() + "/"; }
  std::string GetDefaultBaseFolder() const override { return Base().string() + "/"; }
  void ShowMessageBox(const std::string& caption, const std::string& text) override {
    boxes.emplace_back(caption, text);
  }
  int GetScreenWidth() const override { return width; }
  int GetScreenHeight() const override { return height; }
  float GetProgress() const override { return progress; }
  void SetProgress(float value, float limit) override { progressSet.emplace_back(value, limit); }
  void ResetProgress() override { ++progressResets; }
  CPartie* GetSession() override { return session; }
  bool TakeEscapeConsumed() override { return std::exchange(escapeConsumed, false); }
  CChampionnat* GetChampionship() override { return hasChampionship ? championship.Get() : nullptr; }
  ContextInfoLink* GetContextInfo() override { return hasContextInfo ? &contextInfo : nullptr; }
  void RequestClose() override { ++closeRequests; }
  void SetAspectRatio(int count, int index) override { settings.push_back("detail " + Pair(count, index)); }
  void SetHelmInput(int choice) override { settings.push_back("helm " + std::to_string(choice)); }
  void SetMouseInvert(bool invert) override { settings.push_back(invert ? "mouse inverted" : "mouse normal"); }
  void SetMouseSensitivity(float value) override { floats.emplace_back("sensitivity", value); }
  void SetMusicVolume(float level) override { floats.emplace_back("music", level); }

  // The boxes shown (caption, text, in UTF-8).
  std::vector<std::pair<std::string, std::string>> boxes;
  int width = 800;
  int height = 600;
  float progress = 0.0f;
  std::vector<std::pair<float, float>> progressSet;
  int progressResets = 0;
  CPartie* session = nullptr;
  bool escapeConsumed = false;
  NodRef<CChampionnat> championship;
  bool hasChampionship = true;
  FakeContextInfo contextInfo;
  bool hasContextInfo = true;
  int closeRequests = 0;
  // The integer settings ("detail <count> <index>", "helm <choice>", "mouse inverted" or "mouse
  // normal") and the float ones (name, value), in order.
  std::vector<std::string> settings;
  std::vector<std::pair<std::string, float>> floats;

 private:
  static std::string Pair(int a, int b) { return std::to_string(a) + " " + std::to_string(b); }

  test_support::TempFolder m_root;
  std::map<std::string, NodRef<CTexRAM>> m_textures;
};

// An item whose sprite is the rectangle given, in screen units relative to its page; it records
// every call of the page and the manager into a log shared by the test (entries "<id>.<call>").
class RecordingItem : public CMenuItem {
 public:
  RecordingItem(CMenuMain* page, std::string identifier, std::vector<std::string>& log,
                std::array<float, 4> rect = {0.0f, 0.0f, 0.0f, 0.0f}, int kind = kKindPlain)
      : CMenuItem(page, std::move(identifier)), m_log(log), m_rect(rect), m_kind(kind) {}

  bool Build(float, float, int, int) override { return true; }
  void Draw(CRenderVirtual&) override { Note("Draw"); }
  void SetState(int state) override {
    if (state < kStateCount) m_state = state;
    Note("State " + std::to_string(state));
  }
  bool HitTest(float x, float y) const override {
    return IsVisible() && IsEnabled() && x > m_rect[0] && x < m_rect[2] && y > m_rect[1] && y < m_rect[3];
  }
  void ApplyTexts() override { Note("ApplyTexts"); }
  bool Commit() override { return Note("Commit"), true; }
  void RefreshList() override { Note("RefreshList"); }
  void RefreshFromSource() override { Note("RefreshFromSource"); }
  void ResolveLink() override { Note("ResolveLink"); }
  void OnPageFirstInput() override { Note("FirstInput"); }
  void ResetToDefault() override { Note("Reset"); }
  void OnKeyDown(int code, int, const std::string&) override { Note("KeyDown " + std::to_string(code)); }
  void OnKeyRepeat(int code, int, const std::string&) override { Note("KeyRepeat " + std::to_string(code)); }
  bool OnKey(int code, int, const std::string&) override { return Note("Key " + std::to_string(code)), true; }
  void OnMouseDown(float, float, float, float) override { Note("MouseDown"); }
  void OnMouseMove(float, float, float, float) override { Note("MouseMove"); }
  void OnMouseUp(float, float, float, float) override { Note("MouseUp"); }
  int GetKind() const override { return m_kind; }

 private:
  static constexpr int kStateCount = 3;
  void Note(const std::string& call) { m_log.push_back(GetIdentifier() + "." + call); }

  std::vector<std::string>& m_log;
  std::array<float, 4> m_rect;
  int m_kind;
};

}  // namespace frontend_test
