// IdleEngineLink: the front end's engine link with every part idle (no progress, session, race
// load, championship, overlay, sound, race report, close or setting) and its message boxes kept,
// "caption: text", in `boxes`; textures, folders and the screen are the deriving class's. Header
// only, so that fuzz targets use it too.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "frontend/FrontendLinks.h"

namespace test_support {

class IdleEngineLink : public frontend::EngineLink {
 public:
  void ShowMessageBox(const std::string& caption, const std::string& text) override {
    boxes.push_back(caption + ": " + text);
  }
  float GetProgress() const override { return 0.0f; }
  void SetProgress(float, float) override {}
  void ResetProgress() override {}
  CPartie* GetSession() override { return nullptr; }
  bool LoadRace() override { return false; }
  void RestartRace(bool) override {}
  bool StartChampionship() override { return false; }
  CChampionnat* GetChampionship() override { return nullptr; }
  CContextInfo* GetContextInfo() override { return nullptr; }
  void PlaySound(std::string_view) override {}
  void ReportRaceFinished() override {}
  void RequestClose() override {}
  void SetAspectRatio(int, int) override {}
  void SetHelmInput(int) override {}
  void SetMouseInvert(bool) override {}
  void SetMouseSensitivity(float) override {}
  void SetMusicVolume(float) override {}

  std::vector<std::string> boxes;
};

}  // namespace test_support
