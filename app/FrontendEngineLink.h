// FrontendEngineLink: the game engine as the front end reaches it (frontend::EngineLink): textures
// and folders through the engine's archive manager, message boxes, the render device's size, the
// loading progress, the race session, championship and race-message overlay, game sounds, the
// lobby's race result, the main window's close request and the settings the menus hand to the
// command manager, the engine and the music.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "frontend/FrontendLinks.h"

class CQRNEngine;

// The engine owns one and installs it for its lifetime. Before Init (no archive manager, command
// manager or music) and Start (no render device) each call answers as the front end does without
// a link: no texture, "" folders, an 800 x 600 screen, settings that go nowhere. Main thread only;
// never throws.
class FrontendEngineLink : public frontend::EngineLink {
 public:
  using MessageBox = std::function<void(const std::string& caption, const std::string& text)>;

  explicit FrontendEngineLink(CQRNEngine& engine) : m_engine(engine) {}

  // The interactive program's boxes; without one the front end's boxes are log lines only.
  void SetMessageBox(MessageBox show) { m_messageBox = std::move(show); }

  CTexRAM* AcquireTexture(std::string_view name) override;
  std::string GetBaseFolder() const override;
  std::string GetStartFolder() const override;
  std::string GetDefaultBaseFolder() const override;
  void ShowMessageBox(const std::string& caption, const std::string& text) override;
  int GetScreenWidth() const override;
  int GetScreenHeight() const override;
  float GetProgress() const override;
  void SetProgress(float value, float limit) override;
  void ResetProgress() override;
  CPartie* GetSession() override;
  bool LoadRace() override;
  void RestartRace(bool deleteSession) override;
  bool StartChampionship() override;
  // Made on first use by the engine.
  CChampionnat* GetChampionship() override;
  CContextInfo* GetContextInfo() override;
  void PlaySound(std::string_view name) override;
  void ReportRaceFinished() override;
  // A close request behind the main window's waiting events; nothing without a window.
  void RequestClose() override;
  void SetAspectRatio(int count, int index) override;
  void SetHelmInput(int choice) override;
  void SetMouseInvert(bool invert) override;
  void SetMouseSensitivity(float value) override;
  void SetMusicVolume(float level) override;

 private:
  CQRNEngine& m_engine;
  MessageBox m_messageBox;
};
