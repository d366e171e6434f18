// CContextInfo: the layout, the help file, the message queue and its drawing, the frame texts, the
// country flags, the ranking and the sailing world's front end.
#include "frontend/CContextInfo.h"

#include <algorithm>
#include <array>
#include <string>

#include "engine3d/render/CRenderVirtual.h"
#include "frontend/CConsole.h"
#include "frontend/CMenuItemArray.h"
#include "frontend/CMenuManager.h"
#include "frontend/CRadar.h"
#include "frontend/FrontendLinks.h"
#include "frontend/SpriteLoader.h"
#include "frontend/detail/DataFile.h"
#include "frontend/detail/EngineMessagesFile.h"
#include "frontend/detail/VirtualScreen.h"
#include "input/CInputKeyboard.h"
#include "input/CInputManager.h"
#include "platform/input/KeyCodes.h"
#include "platform/log/Log.h"
#include "race/CPartie.h"
#include "race/results/CClassementSite.h"
#include "simulation/boat/CBateau.h"

namespace {

CContextInfo* g_context = nullptr;

// The fixed sprites in index order, at their top-left corners (virtual pixels).
struct FixedSprite {
  const char* name;
  float x;
  float y;
};
// The position in this table is the sprite's quad index and the number SetIcon takes: 0 to 7 are
// the camembert pieces, 8 to 16 the penalties in threes, 17 to 22 the lengths. Penalties of
// different kinds share the same three places and the lengths share one, so they overlap if shown
// together. A new entry in the middle shifts the indices after it.
constexpr FixedSprite kFixedSprites[] = {
    {"BORDER_DEC|camembert01", 754.0f, 305.0f},      {"BORDER_DEC|camembert02", 755.0f, 311.0f},
    {"BORDER_DEC|camembert03", 754.0f, 322.0f},      {"BORDER_DEC|camembert04", 754.0f, 323.0f},
    {"BORDER_DEC|camembert05", 742.0f, 322.0f},      {"BORDER_DEC|camembert06", 737.0f, 322.0f},
    {"BORDER_DEC|camembert07", 737.0f, 311.0f},      {"BORDER_DEC|camembert08", 743.0f, 306.0f},
    {"BORDER_DEC|penalite360", 730.0f, 300.0f},      {"BORDER_DEC|penalite360", 682.0f, 300.0f},
    {"BORDER_DEC|penalite360", 634.0f, 300.0f},      {"BORDER_DEC|penalite720", 730.0f, 300.0f},
    {"BORDER_DEC|penalite720", 682.0f, 300.0f},      {"BORDER_DEC|penalite720", 634.0f, 300.0f},
    {"BORDER_DEC|penalite_restart", 730.0f, 300.0f}, {"BORDER_DEC|penalite_restart", 682.0f, 300.0f},
    {"BORDER_DEC|penalite_restart", 634.0f, 300.0f}, {"LONGUEURS_COQUES2|0Longueur", 368.0f, 130.0f},
    {"LONGUEURS_COQUES2|1Longueur", 368.0f, 130.0f}, {"LONGUEURS_COQUES|2Longueur", 368.0f, 130.0f},
    {"LONGUEURS_COQUES|3Longueur", 368.0f, 130.0f},  {"LONGUEURS_COQUES|4Longueur", 368.0f, 130.0f},
    {"LONGUEURS_COQUES|5Longueur", 368.0f, 130.0f},
};
constexpr char kFlagAtlas[] = "FLAGS|";
constexpr char kMessageFont[] = "TYPO_QL_OMB";
constexpr float kMessageBlankWidth = 0.7f;
constexpr MsgSize kMessageFontSize{32.0f, 32.0f, 0.1f};
constexpr MsgColour kMessageFontColour{255.0f, 80.0f, 0.0f, 255.0f};
constexpr float kScaleMargin = 0.01f;
constexpr float kHundredths = 100.0f;
// Upper bound passed to the read of the help file.
constexpr std::uint64_t kMaxHelpFileBytes = 64 * 1024;
// The message lines' top (virtual pixels) and the blend mode they are drawn in.
constexpr float kMessageTop = 50.0f;
constexpr std::uint8_t kMessageBlend = 3;
constexpr char kAlertSound[] = "Alert";
// The boats' messages.
constexpr std::uint32_t kBoatMessagePriority = 128;
constexpr std::int32_t kGuidance = 1;

void DrawBox(const CSizableFont& font, CRenderVirtual& device, float x, float y, std::string_view text) {
  font.DrawTextBox(device, x, y, frontend::detail::kVirtualWidth, frontend::detail::kVirtualHeight, text,
                   CSizableFont::kAlignCentre, 0.0f, CSizableFont::kAlignStart, 0.0f);
}

// Without an input manager or a keyboard the key counts as not held.
bool HelpKeyHeld() {
  const CInputManager* input = CInputManager::Instance();
  const CInputKeyboard* keyboard = input != nullptr ? input->GetKeyboard() : nullptr;
  return keyboard != nullptr && keyboard->IsDown(platform::key::kT);
}

// kWhite and a value outside the enumerators both reach the return after the switch, so there is a
// colour to refer to in every case.
const MsgColour& ColourOf(simulation::MessageColour colour) {
  switch (colour) {
    case simulation::MessageColour::kBlue: return MsgColourBlue;
    case simulation::MessageColour::kRed: return MsgColourRed;
    case simulation::MessageColour::kOrange: return MsgColourOrange;
    case simulation::MessageColour::kYellow: return MsgColourYellow;
    case simulation::MessageColour::kWhite: break;
  }
  return MsgColourWhite;
}

// Falls back to the normal size in the same way as ColourOf does to white.
const MsgSize& SizeOf(simulation::MessageSize size) {
  switch (size) {
    case simulation::MessageSize::kWide: return MsgSizeWide;
    case simulation::MessageSize::kLarge: return MsgSizeLarge;
    case simulation::MessageSize::kSmall: return MsgSizeSmall;
    case simulation::MessageSize::kNormal: break;
  }
  return MsgSizeNormal;
}

}  // namespace

void PostContextMessage(std::uint32_t priority, std::string_view text1, std::string_view text2, const MsgColour& colour,
                        const MsgSize& size, std::int32_t categoryMask, std::uint32_t duration, std::uint32_t hold,
                        bool resolve, bool optional) {
  CContextInfo* overlay = CContextInfo::Get();
  // The category filter is applied here, and QueueMessage ignores its mask, so a direct call to
  // QueueMessage passes round it. One shared bit is enough: mask 3 against display mask 6 shares 2
  // and passes, mask 1 does not. A mask of 0 is dropped whatever the display mask.
  if (overlay == nullptr || (static_cast<std::uint32_t>(categoryMask) & overlay->GetDisplayMask()) == 0) return;
  overlay->QueueMessage(priority, text1, text2, colour, size, categoryMask, duration, hold, resolve, optional);
}

CContextInfo::CContextInfo(framework::GameClock& clock) : m_clock(clock) {
  // Marks the message slot as free, so the first message queued is shown at once.
  m_current.priority = kNothingShown;
  g_context = this;
}

CContextInfo::~CContextInfo() {
  if (g_context == this) g_context = nullptr;
}

CContextInfo* CContextInfo::Get() { return g_context; }

bool CContextInfo::Build() {
  // Loaded into a local list first, so that a missing sprite returns false with the present
  // sprites and quads untouched.
  std::vector<CSpriteRef> sprites(std::size(kFixedSprites));
  for (std::size_t i = 0; i < sprites.size(); ++i) {
    if (!frontend::LoadSprite(sprites[i], kFixedSprites[i].name)) return false;
  }
  m_sprites = std::move(sprites);
  CQuads2D& quads = GetQuads();
  quads.Clear();
  quads.SetOrigin(0.0f, 0.0f);
  quads.SetFactors(static_cast<float>(frontend::ScreenWidth()) - kScaleMargin,
                   static_cast<float>(frontend::ScreenHeight()) - kScaleMargin);
  for (std::size_t i = 0; i < m_sprites.size(); ++i) {
    AddSpriteScaled(m_sprites[i], kFixedSprites[i].x, kFixedSprites[i].y, frontend::detail::kVirtualWidth,
                    frontend::detail::kVirtualHeight);
    // Icons start hidden. The loop adds them to an emptied list, so quad i belongs to sprite i.
    SetIcon(static_cast<std::uint32_t>(i), false);
  }
  ReadHelpFile();
  m_messageFont = CSizableFont();
  m_messageFont.InitMeasured(frontend::AcquireTexture(kMessageFont), kMessageBlankWidth);
  m_messageFont.SetSize(kMessageFontSize[0], kMessageFontSize[1], kMessageFontSize[2]);
  m_messageFont.SetColour(kMessageFontColour[0], kMessageFontColour[1], kMessageFontColour[2], kMessageFontColour[3]);
  // Has to follow the fixed sprites, since the flag slots begin at the quad count reached here.
  // The result is not used: Build succeeds without flags.
  AddFlagSprites();
  return true;
}

void CContextInfo::ReadHelpFile() {
  const std::optional<std::vector<std::uint8_t>> data =
      frontend::detail::ReadDefaultBaseFile(kHelpFile, kMaxHelpFileBytes);
  // The help file is optional: without it the texts, fonts and height keep the values they had.
  if (!data) return;
  const frontend::detail::EngineMessages file = frontend::detail::ReadEngineMessages(*data);
  m_helpY = file.helpY;
  for (std::size_t i = 0; i < file.lines.size(); ++i) {
    const frontend::detail::HelpLine& line = file.lines[i];
    CSizableFont& font = m_helpFonts[i];
    font = CSizableFont();
    // The file holds the blank width and the spacing as whole hundredths: 70 becomes 0.7.
    font.InitMeasured(frontend::AcquireTexture(line.font), static_cast<float>(line.blankWidth) / kHundredths);
    font.SetSize(static_cast<float>(line.glyphWidth), static_cast<float>(line.glyphHeight),
                 static_cast<float>(line.spacing) / kHundredths);
    font.SetColour(static_cast<float>(line.colour[0]), static_cast<float>(line.colour[1]),
                   static_cast<float>(line.colour[2]), static_cast<float>(line.colour[3]));
    m_helpTexts[i] = line.text;
  }
}

CContextInfo::CMsgDesc CContextInfo::Describe(std::string_view text1, std::string_view text2, std::uint32_t priority,
                                              const MsgColour& colour, const MsgSize& size, std::uint32_t duration,
                                              std::uint32_t hold, bool resolve) const {
  const CMenuManager* menus = CMenuManager::Get();
  CMsgDesc message;
  // Without a menu manager the text is kept as given, so a key would appear unresolved on screen.
  message.text1 = resolve && menus != nullptr ? menus->ResolveMenuText(text1) : std::string(text1);
  message.text2 = resolve && menus != nullptr ? menus->ResolveMenuText(text2) : std::string(text2);
  message.priority = priority;
  message.duration = duration;
  message.colour = colour;
  message.size = size;
  message.hold = hold;
  return message;
}

// A smaller number is a more important message. There are three outcomes: the message is shown at
// once if the slot is free, it replaces one of the same or lesser importance, or it waits behind a
// more important one. In the last case it may also be dropped.
void CContextInfo::QueueMessage(std::uint32_t priority, std::string_view text1, std::string_view text2,
                                const MsgColour& colour, const MsgSize& size, std::int32_t, std::uint32_t duration,
                                std::uint32_t hold, bool resolve, bool optional) {
  // Optional messages pass only while the message setting is 0.
  if (optional && m_messageSetting != 0) return;
  CMsgDesc message = Describe(text1, text2, priority, colour, size, duration, hold, resolve);
  // A message shown at kLeastPriority itself counts as a free slot too, so whatever comes next
  // replaces it, and the queue is kept.
  if (m_current.priority >= kLeastPriority) {
    Show(std::move(message));
    return;
  }
  // Equal importance also replaces: over a shown 128, a new 128 takes over just as a 64 does. The
  // waiting messages are discarded, being queued behind the one replaced.
  if (priority <= m_current.priority) {
    m_queue.clear();
    const MsgColour& font = m_messageFont.GetColour();
    // The shown message may be fading, with the font at a lowered alpha. The saved alpha is put
    // back first because Show stores the font's alpha again; otherwise later fades would start
    // from the lowered value.
    m_messageFont.SetColour(font[0], font[1], font[2], m_savedAlpha);
    Show(std::move(message));
    return;
  }
  const auto now = static_cast<std::uint32_t>(m_clock.GameTime);
  // The unsigned difference stays right when the game time wraps. Nothing is queued once the shown
  // message has begun to fade: with a duration of 3000, a message posted after 2999 ms waits and
  // one posted after 3000 ms is dropped.
  if (priority == kCountdownPriority || now - m_startTime >= m_current.duration) return;
  // A message posted every frame under a more important one waits once, not once a frame.
  const bool waiting = std::any_of(m_queue.begin(), m_queue.end(), [&message](const CMsgDesc& queued) {
    return queued.priority == message.priority && queued.text1 == message.text1 && queued.text2 == message.text2;
  });
  // The queue is served in order of arrival, not by priority.
  if (!waiting) m_queue.push_back(std::move(message));
}

void CContextInfo::Show(CMsgDesc message) {
  // The outgoing message is kept so that DrawMessage can tell a new text from a repeated one when
  // it decides on the sound.
  m_previous = m_current;
  m_current = std::move(message);
  m_startTime = static_cast<std::uint32_t>(m_clock.GameTime);
  // This alpha is where the message's fade-out will start.
  m_savedAlpha = m_messageFont.GetColour()[3];
}

// The text lasts for one Render, which empties the list, so a caller adds it again for every frame
// it should be seen. Priority, duration and hold are placeholders that DrawFrameTexts does not
// read.
void CContextInfo::AddFrameText(std::string_view text, const MsgColour& colour, std::int32_t x, std::int32_t y,
                                const MsgSize& size, std::uint32_t, bool resolve) {
  CMsgDesc message = Describe(text, {}, kLeastPriority, colour, size, 0, 0, resolve);
  // Frame texts have one line; whatever resolving the empty second text gave is dropped.
  message.text2.clear();
  message.x = x;
  message.y = y;
  m_frameTexts.push_back(std::move(message));
}

void CContextInfo::Render(CRenderVirtual& device) {
  const bool shown = !IsMenuOpen();
  if (shown) CGestionVue::Render(device);
  if (shown && HelpKeyHeld()) DrawHelpLines(device);
  // Called with a menu open as well: messages still run out, and the queue still moves on, without
  // being drawn.
  DrawMessage(device, shown);
  // Also called when nothing is shown, because it empties the list.
  DrawFrameTexts(device, shown);
}

void CContextInfo::DrawHelpLines(CRenderVirtual& device) {
  const auto top = static_cast<float>(m_helpY);
  DrawBox(m_helpFonts[0], device, 0.0f, top, m_helpTexts[0]);
  // The character height is a fraction of the screen, so it is turned into virtual pixels before
  // it is added to the first line's top.
  DrawBox(m_helpFonts[1], device, 0.0f, top + m_helpFonts[0].GetCharHeight() * frontend::detail::kVirtualHeight,
          m_helpTexts[1]);
}

void CContextInfo::DrawMessage(CRenderVirtual& device, bool shown) {
  // This return comes before the blend mode is changed, so there is nothing to restore.
  if (m_current.priority > kLeastPriority) return;
  const std::uint8_t blend = device.GetBlendMode();
  device.SetBlendMode(kMessageBlend);
  const auto now = static_cast<std::uint32_t>(m_clock.GameTime);
  // The difference is read as signed because the game time can step back when PausedTime is
  // rewritten: 5 ms before the start gives -5 and not 4294967291, which would end the message at
  // once.
  const auto elapsed = static_cast<std::int64_t>(static_cast<std::int32_t>(now - m_startTime));
  // Added in 64 bits so that a long duration plus hold cannot wrap.
  const std::int64_t total = std::int64_t{m_current.duration} + m_current.hold;
  if (elapsed < total) {
    const MsgColour& colour = m_current.colour;
    float alpha = colour[3];
    if (elapsed > m_current.duration) {
      // Linear fade over the hold time, from the saved alpha down to 0. With duration 3000, hold
      // 1000 and saved alpha 255, 3500 ms gives 500 x 255 / 1000 = 127.5. A hold of 0 never gets
      // here, since the total then equals the duration.
      alpha = static_cast<float>(total - elapsed) * m_savedAlpha / static_cast<float>(m_current.hold);
    }
    m_messageFont.SetColour(colour[0], colour[1], colour[2], alpha);
    m_messageFont.SetSize(m_current.size[0], m_current.size[1], m_current.size[2]);
    if (shown) {
      DrawBox(m_messageFont, device, 0.0f, kMessageTop, m_current.text1);
      // The second line starts one glyph height lower, in whole pixels: a height of 32 puts it at
      // 82.
      DrawBox(m_messageFont, device, 0.0f, kMessageTop + static_cast<float>(static_cast<int>(m_current.size[1])),
              m_current.text2);
    }
    const bool differs = m_current.text1 != m_previous.text1 || m_current.text2 != m_previous.text2;
    // Sounds when a message is drawn at the very game time it started, if it is important enough
    // and its text is not that of the message before it. An open menu does not silence it.
    if (elapsed == 0 && m_current.priority < kAlertBelow && differs) frontend::PlaySound(kAlertSound);
  } else {
    if (!m_queue.empty()) {
      m_previous = m_current;
      m_current = std::move(m_queue.front());
      m_queue.pop_front();
      // A queued message gets its full duration from now, however long it has waited. It is drawn
      // from the next Render on.
      m_startTime = now;
    } else {
      // Only the priority changes. The texts stay, so the same message posted next is recognised
      // as a repeat and makes no sound.
      m_current.priority = kNothingShown;
    }
    const MsgColour& font = m_messageFont.GetColour();
    // Undoes the fade, so that the next Show does not save a lowered alpha.
    m_messageFont.SetColour(font[0], font[1], font[2], m_savedAlpha);
  }
  device.SetBlendMode(blend);
}

void CContextInfo::DrawFrameTexts(CRenderVirtual& device, bool shown) {
  if (shown) {
    for (const CMsgDesc& text : m_frameTexts) {
      // Frame texts share the message font and leave their colour and size in it. DrawMessage sets
      // both again before it draws.
      m_messageFont.SetColour(text.colour[0], text.colour[1], text.colour[2], text.colour[3]);
      m_messageFont.SetSize(text.size[0], text.size[1], text.size[2]);
      DrawBox(m_messageFont, device, static_cast<float>(text.x), static_cast<float>(text.y), text.text1);
    }
  }
  // Emptied even when hidden, or the texts would pile up while a menu is open.
  m_frameTexts.clear();
}

void CContextInfo::SetIcon(std::uint32_t index, bool visible) {
  // An index past the quads is ignored, which covers calls made before Build.
  if (index < GetQuads().GetCount()) GetQuads().GetQuads()[index].visible = visible ? 1 : 0;
}

bool CContextInfo::AddFlagSprites() {
  // The first country's flag stands in for every slot until AssignFlag fills it.
  if (!frontend::LoadSprite(m_flagBase, std::string(kFlagAtlas) + kCountries[0])) return false;
  // With the 23 fixed sprites in place, the slots start at quad 23. An equal m_firstFlag and
  // m_nextFlag means that no slot is taken.
  m_firstFlag = m_nextFlag = static_cast<std::int32_t>(GetQuads().GetCount());
  for (std::uint32_t i = 0; i < kFlagSlots; ++i) {
    AddSpriteScaled(m_flagBase, 0.0f, 0.0f, frontend::detail::kVirtualWidth, frontend::detail::kVirtualHeight);
    SetIcon(static_cast<std::uint32_t>(m_firstFlag) + i, false);
  }
  return true;
}

// Gives the boat's flag a quad, and is false when the country is out of range, the slots were not
// made, the sprite cannot be loaded or no slot is free.
bool CContextInfo::AssignFlag(CBateau& boat) {
  const int country = boat.GetCountry();
  if (country < 0 || country >= kNoCountry || m_firstFlag < 0) return false;
  CSpriteRef flag;
  // Loaded before a slot is taken, so a failed load uses none up.
  if (!frontend::LoadSprite(flag, std::string(kFlagAtlas) + kCountries[static_cast<std::size_t>(country)])) {
    return false;
  }
  const std::int32_t end = m_firstFlag + static_cast<std::int32_t>(kFlagSlots);
  std::int32_t slot = boat.GetFlagSlot();
  // A boat that already holds a slot keeps it and has its quad refilled; otherwise it gets the
  // next free one and remembers it.
  if (slot < m_firstFlag || slot >= end) {
    if (m_nextFlag >= end) return false;
    slot = m_nextFlag++;
    boat.SetFlagSlot(slot);
  }
  FillSpriteQuad(GetQuads().GetQuads()[static_cast<std::size_t>(slot)], flag, 0.0f, 0.0f,
                 frontend::detail::kVirtualWidth, frontend::detail::kVirtualHeight, 255.0f, 255.0f, 255.0f, 255.0f,
                 0.0f, 0.0f, 0.0f, 1.0f);
  // The sprite is kept along with the quad, so that its texture stays alive while the quad uses
  // it.
  m_flags[static_cast<std::size_t>(slot - m_firstFlag)] = std::move(flag);
  return true;
}

// Null unless the boat has a country and a slot inside the flag range. The pointer should not be
// kept across a Build, which clears the quads.
CQuad2D* CContextInfo::GetBoatFlag(const CBateau& boat) {
  const int country = boat.GetCountry();
  const std::int32_t slot = boat.GetFlagSlot();
  if (country < 0 || country >= kNoCountry || m_firstFlag < 0 || slot < m_firstFlag ||
      slot >= m_firstFlag + static_cast<std::int32_t>(kFlagSlots) ||
      static_cast<std::uint32_t>(slot) >= GetQuads().GetCount()) {
    return nullptr;
  }
  return &GetQuads().GetQuads()[static_cast<std::size_t>(slot)];
}

void CContextInfo::HideFlags() {
  // A negative first slot means there are no flag quads, and the cast below would turn it into a
  // huge index.
  if (m_firstFlag < 0) return;
  for (std::uint32_t i = 0; i < kFlagSlots; ++i) SetIcon(static_cast<std::uint32_t>(m_firstFlag) + i, false);
}

void CContextInfo::ShowFlags() {
  // Goes up to m_nextFlag, so slots not yet given to a boat stay hidden.
  for (std::int32_t slot = m_firstFlag; slot >= 0 && slot < m_nextFlag; ++slot) {
    SetIcon(static_cast<std::uint32_t>(slot), true);
  }
}

void CContextInfo::ClearFlags() {
  // The quads keep naming the atlas, which the base flag sprite keeps alive.
  for (CSpriteRef& flag : m_flags) flag = CSpriteRef();
  // All slots count as free again, and AssignFlag hands them out from the first.
  m_nextFlag = m_firstFlag;
  HideFlags();
}

void CContextInfo::ShowRanking() {
  CPartie* session = frontend::Session();
  // The results are built first, since the table rows below are read from them.
  if (session != nullptr) session->BuildResults();
  if (CConsole* console = CConsole::Get()) console->SetShown(false);
  if (CRadar* radar = CRadar::Get()) radar->SetMode(0);
  CMenuManager* menus = CMenuManager::Get();
  if (menus == nullptr) return;
  // If the results item is missing or of another type the table is skipped, but the end menu still
  // opens.
  if (auto* table = dynamic_cast<CMenuItemArray*>(GetResultsItem())) {
    table->SetColumns(4);
    const std::array<std::string, 4> header{"PLACE", "SKIPPER", "TEMPS", "POINTS"};
    table->AddRow(true, header);
    // Without a session the table has its header row alone.
    const int lines = session != nullptr ? session->GetResults().GetCount() : 0;
    for (int i = 0; i < lines; ++i) {
      const CClassementBateau& line = session->GetResults().GetLine(i);
      // A place of 0 or less leaves the cell blank.
      const std::array<std::string, 4> row{line.GetPlace() > 0 ? std::to_string(line.GetPlace()) : std::string(),
                                           line.GetName(), line.GetText(), std::to_string(line.GetPoints())};
      table->AddRow(false, row);
    }
    platform::Log("frontend", "ranking of %d boats", lines);
  }
  menus->ShowEndGameMenu();
}

// A null key is posted as an empty text. The message stands for 3 seconds and fades for 1, and it
// is subject to the display mask under category 1.
void CContextInfo::PostBoatMessage(const char* textKey) {
  ::PostContextMessage(kBoatMessagePriority, textKey != nullptr ? textKey : "", "", MsgColourWhite, MsgSizeNormal,
                       kGuidance, 3000, 1000, true, false);
}

// The leading :: picks the free function, which applies the category filter; the plain name would
// find this member first.
void CContextInfo::PostContextMessage(const simulation::RaceMessage& message) {
  ::PostContextMessage(static_cast<std::uint32_t>(message.priority), message.text, message.secondText,
                       ColourOf(message.colour), SizeOf(message.size), message.categoryMask, message.duration,
                       message.hold, message.resolve, message.optional);
}

void CContextInfo::AssignFlag(CBateau* boat) {
  // A null boat is ignored, and the caller does not learn whether a slot was found.
  if (boat != nullptr) AssignFlag(*boat);
}

std::string CContextInfo::ResolveText(const std::string& text) {
  const CMenuManager* menus = CMenuManager::Get();
  // Unlike Describe, this gives an empty string and not the text itself when there is no menu
  // manager.
  return menus != nullptr ? menus->ResolveMenuText(text) : std::string();
}
