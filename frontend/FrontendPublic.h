// FrontendPublic: the 2-D overlays (radar, console, race messages, menus) and the in-game chat line
// as app/ reaches them while they are not all built. These interfaces are temporary: the change
// that builds an overlay makes app/ hold its class and deletes its interface with its SEAM marks.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "framework/nod/CNod.h"

class CRenderVirtual;

// A 2-D overlay (CGestionVue) on the 800 x 600 screen. Implementations must not throw.
class OverlayLink : public CNod {
 public:
  virtual void Build() = 0;
  virtual void Update() = 0;
  // Draws the overlay through the device, in its 2-D mode.
  virtual void Render(CRenderVirtual& device) = 0;
};

// The radar overlay and its display mode (0 hidden to 3).
class RadarLink : public OverlayLink {
 public:
  virtual void SetMode(int mode) = 0;
  virtual void NextMode() = 0;
  // The sprites and the calibration of the race site named by its composite's file name.
  virtual void LoadSite(const std::string& site) = 0;
  // Lays the active course onto the map.
  virtual void PlaceCourse() = 0;
};

// The instrument console overlay.
class ConsoleLink : public OverlayLink {
 public:
  virtual void Toggle() = 0;
  // Both visibility flags.
  virtual void SetShown(bool shown) = 0;
};

// A race message as PostContextMessage queues it: its priority, text ids (resolved through the
// language table when resolve is set), colour (red, green, blue, alpha 0-255), size (glyph width,
// height, letter spacing), category mask, duration and fade-out hold (ms), and whether it is
// dropped while the display setting asks for fewer messages.
struct ContextMessage {
  int priority = 0;
  std::string text;
  std::string secondText;
  std::array<float, 4> colour{255.0f, 255.0f, 255.0f, 255.0f};
  std::array<float, 3> size{25.0f, 40.0f, 0.1f};
  std::int32_t categoryMask = -1;
  std::uint32_t duration = 0;
  std::uint32_t hold = 1000;
  bool resolve = true;
  bool optional = false;
};

// The race-message overlay (CContextInfo): its message-flag value, the boats' country flags and
// the race messages.
class ContextInfoLink : public OverlayLink {
 public:
  // PostContextMessage: queued unless the category mask has no bit of the display mask.
  virtual void PostMessage(const ContextMessage& message) = 0;
  virtual std::uint32_t GetMessageFlags() = 0;
  virtual void SetMessageFlags(std::uint32_t flags) = 0;
  // The message display setting the menus choose: when not 0, optional messages are dropped.
  virtual void SetMessageSetting(std::uint32_t setting) = 0;
  virtual void ShowFlags() = 0;
  virtual void HideFlags() = 0;
  // Drops the boats' country flags.
  virtual void ClearFlags() = 0;
  // The boat's flag sprite (GetBoatFlag): its width, a fraction of the screen width; nothing when
  // the boat has none.
  virtual std::optional<float> GetBoatFlagWidth(const CNod& boat) = 0;
  // Shows the boat's flag sprite with its top-left corner at (u, v), fractions of the screen.
  virtual void ShowBoatFlag(const CNod& boat, float u, float v) = 0;
};

// The menu manager (CMenuManager, reached through MenuManagerOverlay).
class MenuManagerLink : public OverlayLink {
 public:
  virtual void SetShown(bool shown) = 0;
  virtual void CloseMenus() = 0;
  // A menu page is open.
  virtual bool IsMenuOpen() = 0;
  // The page "F1Menu" is the page currently shown.
  virtual bool IsF1MenuShown() = 0;
  // OpenMenu(page "F1Menu", 8, true); closing runs menu command 4 on it.
  virtual void OpenF1Menu() = 0;
  virtual void CloseF1Menu() = 0;
  // The item of that id and occurrence on the page of that name (FindMenu, FindItem) re-reads its
  // value from its source and shows it again; nothing when the page or the item is missing.
  virtual void RefreshItem(std::string_view page, std::string_view item, int occurrence) = 0;
};

// The in-game chat line the race session owns (CChatInGame). Implementations must not throw.
class ChatLink {
 public:
  virtual ~ChatLink() = default;
  virtual bool IsSuspended() = 0;
  virtual void SetSuspended(bool suspended) = 0;
  // Edits the line being typed with the key; characters come from CInputKeyboard::TranslateKey.
  virtual void HandleKey(int keyCode) = 0;
  virtual std::string GetInputText() = 0;
  virtual void ClearInput() = 0;
  // Adds a history line "<SENDER>> text" in the 24-bit colour.
  virtual void AddLine(const std::string& sender, const std::string& text, std::uint32_t colour) = 0;
  // Quick message 0-9 ("" beyond); SetQuickMessage stores the text being typed as message i.
  virtual std::string GetQuickMessage(int i) = 0;
  virtual void SetQuickMessage(int i) = 0;
};
