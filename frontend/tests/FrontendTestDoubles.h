// FrontendTestDoubles: what the front end's tests stand on: an engine link over a temporary base
// folder whose textures the test paints (TextureFolder) and which records boxes, progress, sounds,
// race reports, the race session's flags, the close request and the settings the menus hand to the
// engine, with the game's championship (saving into the base's "Save" folder) and the race-message
// overlay the test gives; and a menu item that records what the page and the manager ask of it.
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
#include "platform/fs/Fs.h"
#include "race/championship/CChampionnat.h"
#include "tests/support/TextureFolder.h"

namespace frontend_test {

namespace stdfs = std::filesystem;

// The engine link of the tests, over a folder of painted textures. It installs itself for its
// lifetime.
class FakeEngineLink : public frontend::EngineLink, public test_support::TextureFolder {
 public:
  FakeEngineLink() {
    championship = NodRef<CChampionnat>::Adopt(new CChampionnat(Base() / "Save"));
    frontend::InstallEngineLink(this);
  }
  ~FakeEngineLink() override { frontend::InstallEngineLink(nullptr); }

  // A language file "Menu/<file>" of the default base.
  void WriteLanguageFile(const std::string& file, std::string_view bytes) {
    stdfs::create_directories(Base() / "Menu");
    EXPECT_TRUE(platform::fs::WriteFileAtomic(Base() / "Menu" / file, bytes));
  }

  CTexRAM* AcquireTexture(std::string_view name) override { return FindTexture(name); }
  std::string GetBaseFolder() const override { return Base().string() + "/"; }
  std::string GetDefaultBaseFolder() const override { return Base().string() + "/"; }
  std::string GetStartFolder() const override { return Base().parent_path().string() + "/"; }
  void ShowMessageBox(const std::string& caption, const std::string& text) override {
    boxes.emplace_back(caption, text);
  }
  int GetScreenWidth() const override { return width; }
  int GetScreenHeight() const override { return height; }
  float GetProgress() const override { return progress; }
  void SetProgress(float value, float limit) override { progressSet.emplace_back(value, limit); }
  void ResetProgress() override { ++progressResets; }
  CPartie* GetSession() override { return session; }
  bool LoadRace() override { return raceCalls.emplace_back("LoadRace"), raceLoads; }
  void RestartRace(bool deleteSession) override { raceCalls.push_back(deleteSession ? "RestartRace 1" : "RestartRace 0"); }
  bool StartChampionship() override { return raceCalls.emplace_back("StartChampionship"), championshipStarts; }
  CChampionnat* GetChampionship() override { return hasChampionship ? championship.Get() : nullptr; }
  CContextInfo* GetContextInfo() override { return contextInfo; }
  void PlaySound(std::string_view name) override { sounds.emplace_back(name); }
  void ReportRaceFinished() override { ++raceReports; }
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
  // The race hooks called, in order ("LoadRace", "RestartRace 0|1", "StartChampionship"), and what
  // LoadRace and StartChampionship answer.
  std::vector<std::string> raceCalls;
  bool raceLoads = true;
  bool championshipStarts = true;
  NodRef<CChampionnat> championship;
  bool hasChampionship = true;
  // The race-message overlay the test made, or null.
  CContextInfo* contextInfo = nullptr;
  // The sounds played, and how many times the finished race was reported.
  std::vector<std::string> sounds;
  int raceReports = 0;
  int closeRequests = 0;
  // The integer settings ("detail <count> <index>", "helm <choice>", "mouse inverted" or "mouse
  // normal") and the float ones (name, value), in order.
  std::vector<std::string> settings;
  std::vector<std::pair<std::string, float>> floats;

 private:
  static std::string Pair(int a, int b) { return std::to_string(a) + " " + std::to_string(b); }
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
