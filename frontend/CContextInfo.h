// CContextInfo: the race-message overlay: one centred message line (and a second under it) near
// the top of the screen, queued by priority and faded out after its duration; the race messages of
// the player's racing-rules record and of the other boats; one-frame texts for other parts; the
// penalty icons, the distance to the start line, the boats' country flags, two help lines and the
// end-of-race ranking. Global state: the one overlay (CContextInfo::Get()), set by its constructor
// and cleared by its destructor.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "framework/time/GameClock.h"
#include "frontend/CGestionVue.h"
#include "frontend/CSizableFont.h"
#include "frontend/CSpriteRef.h"
#include "simulation/SimulationLinks.h"

class CBateau;
class CISAFDataCache;
class CPartie;
class CRenderVirtual;

// Colour (red, green, blue, alpha 0-255) and size (glyph width and height in virtual pixels,
// letter spacing) presets of the messages.
using MsgColour = std::array<float, 4>;
using MsgSize = std::array<float, 3>;
inline constexpr MsgColour MsgColourWhite{255.0f, 255.0f, 255.0f, 255.0f};
inline constexpr MsgColour MsgColourBlue{32.0f, 64.0f, 255.0f, 255.0f};
inline constexpr MsgColour MsgColourRed{255.0f, 20.0f, 0.0f, 255.0f};
inline constexpr MsgColour MsgColourOrange{255.0f, 140.0f, 30.0f, 255.0f};
inline constexpr MsgColour MsgColourYellow{255.0f, 198.0f, 0.0f, 255.0f};
inline constexpr MsgSize MsgSizeNormal{25.0f, 40.0f, 0.1f};
inline constexpr MsgSize MsgSizeWide{35.0f, 40.0f, 0.1f};
inline constexpr MsgSize MsgSizeLarge{35.0f, 45.0f, 0.1f};
inline constexpr MsgSize MsgSizeSmall{15.0f, 15.0f, 0.1f};

// Queues a race message on the overlay (CContextInfo::QueueMessage): nothing without the overlay
// or when categoryMask shares no bit with its display mask. Lower priorities are more important;
// duration is the time at full strength and hold the fade-out after it (game ms); texts are looked
// up in the language table when resolve is set; an optional message is dropped while the message
// setting asks for fewer messages.
void PostContextMessage(std::uint32_t priority, std::string_view text1, std::string_view text2, const MsgColour& colour,
                        const MsgSize& size, std::int32_t categoryMask, std::uint32_t duration, std::uint32_t hold,
                        bool resolve, bool optional);

// The overlay is made with the engine's other overlays and lives as long as the engine; it is the
// sailing world's front end (simulation::FrontEndLink) while the engine installs it. Build lays
// its sprites out once the render device exists; Update reads the race every frame; Render draws
// the sprites, the help lines while T is held, the message line and the frame texts. While a menu
// page is open (over the race, which goes on) it draws none of them, as they would run into the
// page's texts, and its messages keep their time. Message texts are Windows-1252 bytes, drawn in
// capitals. Times are game milliseconds. Main thread only.
class CContextInfo : public CGestionVue, public simulation::FrontEndLink {
 public:
  // A message: its texts, priority, duration and hold (ms), colour, size and, for a frame text, its
  // place (virtual pixels).
  struct CMsgDesc {
    std::string text1;
    std::string text2;
    std::uint32_t priority = 4096;
    std::uint32_t duration = 3000;
    MsgColour colour = MsgColourWhite;
    MsgSize size = MsgSizeNormal;
    std::uint32_t hold = 1000;
    std::int32_t x = 0;
    std::int32_t y = 0;
  };

  // A current message of this priority or above gives way to any new one; a message is drawn while
  // its priority is at most kLeastPriority; kNothingShown marks that none is current.
  static constexpr std::uint32_t kLeastPriority = 4096;
  static constexpr std::uint32_t kNothingShown = 4097;
  // Messages below this priority play "Alert" when they appear; the start countdown's priority
  // never waits in the queue.
  static constexpr std::uint32_t kAlertBelow = 32;
  static constexpr std::uint32_t kCountdownPriority = 112;
  // Sprite indices: the penalty icons (three slots for each kind: 360, 720, start line), the
  // distance icons (0 to 5 boat lengths), and the eight flag slots after them.
  static constexpr std::uint32_t kFirstPenaltyIcon = 8;
  static constexpr std::uint32_t kFirstLengthIcon = 17;
  static constexpr std::uint32_t kLengthIcons = 6;
  static constexpr std::uint32_t kFlagSlots = 8;
  // The countries of the atlas "FLAGS", by index; kNoCountry has none.
  static constexpr std::array<const char*, 16> kCountries{
      "Afrique", "Allemagne", "Australie", "Belgique", "Canada", "Espagne", "France", "Uk",
      "Italie",  "Japon",     "Norvege",   "Zelande",  "Paybas", "Suede",   "Suisse", "Usa"};
  static constexpr int kNoCountry = 16;
  static constexpr const char* kHelpFile = "Messages_Moteur.cfg";

  // Nothing current, empty queue and frame texts, every category shown, every message wanted.
  // Times come from the clock (the process-wide one unless given another).
  explicit CContextInfo(framework::GameClock& clock = framework::TheGameClock());
  ~CContextInfo() override;

  // The one overlay, or null.
  static CContextInfo* Get();

  // The view over the whole screen; the 23 fixed sprites (all hidden), "Messages_Moteur.cfg" of
  // the default base, the message font ("TYPO_QL_OMB") and the eight flag slots. False (nothing
  // else set) when a fixed sprite is missing, after the atlas loader's box.
  bool Build() override;
  // The race messages of this frame (see CContextInfo_race.cpp); false without a race session, its
  // player boat or that boat's rules record, the penalty and start-distance icons then hidden.
  bool Update() override;
  void Render(CRenderVirtual& device) override;

  // The queue (see CContextInfo.cpp). A message equal in texts and priority to one already waiting
  // is not queued again.
  void QueueMessage(std::uint32_t priority, std::string_view text1, std::string_view text2, const MsgColour& colour,
                    const MsgSize& size, std::int32_t categoryMask, std::uint32_t duration, std::uint32_t hold,
                    bool resolve, bool optional);
  // A text drawn once at the next Render at (x, y) virtual pixels, centred across the screen from
  // x; duration is not used.
  void AddFrameText(std::string_view text, const MsgColour& colour, std::int32_t x, std::int32_t y, const MsgSize& size,
                    std::uint32_t duration, bool resolve);

  // The country flags: eight sprite slots given to the boats that ask (AssignFlag), each boat
  // keeping its slot (CBateau's flag slot); GetBoatFlag gives the boat's sprite (null without a
  // country or a slot), which other parts place. HideFlags hides the slots; ShowFlags shows those
  // given; ClearFlags takes every slot back and hides them.
  bool AddFlagSprites();
  bool AssignFlag(CBateau& boat);
  CQuad2D* GetBoatFlag(const CBateau& boat);
  void HideFlags();
  void ShowFlags();
  void ClearFlags();

  // The session's results built and written into the menus' results table (four columns: the
  // header "PLACE", "SKIPPER", "TEMPS", "POINTS" looked up, then per line its place, empty when not
  // above 0, name, time text and points), the console hidden, the radar off, and the end-of-race
  // page opened.
  void ShowRanking();

  // The categories shown (the boat level's setting: 3 every message, 2 no guidance) and the
  // message setting (not 0: optional messages dropped).
  std::uint32_t GetDisplayMask() const { return m_displayMask; }
  void SetDisplayMask(std::uint32_t mask) { m_displayMask = mask; }
  std::uint32_t GetMessageSetting() const { return m_messageSetting; }
  void SetMessageSetting(std::uint32_t setting) { m_messageSetting = setting; }

  const CMsgDesc& GetCurrent() const { return m_current; }
  // The game time (ms) at which the current message became current.
  std::uint32_t GetCurrentStart() const { return m_startTime; }
  const std::deque<CMsgDesc>& GetQueue() const { return m_queue; }
  // The texts to draw at the next Render.
  const std::vector<CMsgDesc>& GetFrameTexts() const { return m_frameTexts; }
  const CSizableFont& GetMessageFont() const { return m_messageFont; }
  const std::array<std::string, 2>& GetHelpTexts() const { return m_helpTexts; }
  int GetHelpY() const { return m_helpY; }
  std::int32_t GetFirstFlag() const { return m_firstFlag; }
  std::int32_t GetNextFlag() const { return m_nextFlag; }

  // The sailing world's front end.
  void PostBoatMessage(const char* textKey) override;
  void PostContextMessage(const simulation::RaceMessage& message) override;
  void AssignFlag(CBateau* boat) override;
  std::string ResolveText(const std::string& text) override;

 private:
  // A descriptor of the values, its texts looked up when asked.
  CMsgDesc Describe(std::string_view text1, std::string_view text2, std::uint32_t priority, const MsgColour& colour,
                    const MsgSize& size, std::uint32_t duration, std::uint32_t hold, bool resolve) const;
  void Show(CMsgDesc message);
  void ReadHelpFile();
  void DrawHelpLines(CRenderVirtual& device);
  // The current message, and the next one at its end; its texts drawn when `shown`.
  void DrawMessage(CRenderVirtual& device, bool shown);
  // The frame texts, drawn when `shown`, then forgotten.
  void DrawFrameTexts(CRenderVirtual& device, bool shown);
  void SetIcon(std::uint32_t index, bool visible);

  // The race messages (CContextInfo_race.cpp).
  void PostPlayerPenalties(CPartie& session, CISAFDataCache& record);
  void ShowStartDistance(CISAFDataCache& record);
  void PostPlayerExclusion(CISAFDataCache& record);
  void PostCourseMessages(CPartie& session, CISAFDataCache& record);
  void PostHostStart(CPartie& session);
  void PostBoatEvents(CPartie& session, CBateau& player, CISAFDataCache& record);
  void PostBoatEvent(CPartie& session, CBateau& boat, bool isPlayer, CISAFDataCache& record);

  framework::GameClock& m_clock;
  std::vector<CSpriteRef> m_sprites;
  CSpriteRef m_flagBase;
  std::array<CSpriteRef, kFlagSlots> m_flags;
  CSizableFont m_messageFont;
  CMsgDesc m_current;
  CMsgDesc m_previous;
  std::deque<CMsgDesc> m_queue;
  std::vector<CMsgDesc> m_frameTexts;
  std::array<CSizableFont, 2> m_helpFonts;
  std::array<std::string, 2> m_helpTexts;
  int m_helpY = 0;
  std::uint32_t m_startTime = 0;
  float m_savedAlpha = 0.0f;
  std::uint32_t m_displayMask = 0xFFFFFFFFu;
  std::uint32_t m_messageSetting = 0;
  bool m_showResults = false;
  std::int32_t m_firstFlag = -1;
  std::int32_t m_nextFlag = -1;
  // -1 until the first frame has counted the player's penalties.
  int m_lastPenaltyCount = -1;
  int m_lastBoatCount = 0;
};
