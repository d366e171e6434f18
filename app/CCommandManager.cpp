// Default bindings, the frame's command dispatch, helm, boat, chat, penalty and game commands.
#include "app/CCommandManager.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "app/CQRNEngine.h"
#include "input/CInputAxisDevice.h"
#include "input/CInputCommand.h"
#include "input/CInputKeyboard.h"
#include "input/CInputManager.h"
#include "input/CInputMouse.h"
#include "input/KeyNames.h"
#include "platform/fs/Fs.h"
#include "platform/input/KeyCodes.h"
#include "platform/log/Log.h"
#include "race/CChatInGame.h"
#include "simulation/boat/CBateau.h"

namespace {

// Rudder units either side of centre. The joystick axis range and SetHelm's check share it, so the
// two stay in step.
constexpr int kHelmLimit = 70;
// Helm units per second of a preset glide.
constexpr float kGlideRate = 175.0f;
// Seconds of holding one direction after which the steering step stops growing.
constexpr float kMaxKeyHold = 2.0f;
// Largest rudder change per frame from a held key, reached at kMaxKeyHold.
constexpr float kMaxSteerStep = 10.0f;

namespace key = platform::key;

// The default bindings: command, key, once per press.
constexpr std::array<DefaultBinding, 35> kDefaultBindings = {{
    {kCmdSteerLeft, key::kLeft, false},
    {kCmdSteerRight, key::kRight, false},
    {kCmdHelm45, key::kB, true},
    {kCmdHelmMinus45, key::kN, true},
    {kCmdHelmCentreUp, key::kUp, false},
    {kCmdHelmCentreDown, key::kDown, false},
    {kCmdAutoTack, key::kSpace, true},
    {kCmdSpinnaker, key::kLeftCtrl, true},
    {kCmdSheetsTrimmed, key::kKeypadPlus, true},
    {kCmdSheetsEased, key::kKeypadMinus, true},
    {kCmdPenalty, key::kTab, true},
    {kCmdPause, key::kP, true},
    {kCmdChat, key::kReturn, true},
    {kCmdCameraTurn, key::kInsert, false},
    {kCmdCameraTurnBack, key::kPageUp, false},
    {kCmdCameraReset, key::kHome, true},
    {kCmdCameraSwingBack, key::kDelete, false},
    {kCmdCameraSwing, key::kPageDown, false},
    {kCmdCamera1, key::kDigit1, true},
    {kCmdCamera2, key::kDigit2, true},
    {kCmdCamera3, key::kDigit3, true},
    {kCmdCamera4, key::kDigit4, true},
    {kCmdCamera5, key::kDigit5, true},
    {kCmdF1Menu, key::kF1, true},
    {kCmdDisplayFlag0, key::kF2, true},
    {kCmdDisplayFlag1, key::kF3, true},
    {kCmdConsole, key::kF4, true},
    {kCmdRadarNext, key::kR, true},
    {kCmdRadarMode0, key::kF5, true},
    {kCmdRadarMode1, key::kF6, true},
    {kCmdRadarMode2, key::kF7, true},
    {kCmdRadarMode3, key::kF8, true},
    {kCmdEndFlyBy, key::kEscape, true},
    {kCmdScreenshot, key::kS, true},
    {kCmdCountryFlags, key::kF9, true},
}};

}  // namespace

const std::array<DefaultBinding, 35>& DefaultBindings() { return kDefaultBindings; }

CCommandManager::CCommandManager(CInputManager* input, CQRNEngine* engine) : m_input(input), m_engine(engine) {}

CCommandManager::~CCommandManager() = default;

// Devices already fetched are kept, but every successful call pushes the whole table again, so a
// second call would double the bindings. The joystick is optional; the mouse and keyboard are not.
bool CCommandManager::InstallDefaultBindings() {
  if (m_input == nullptr) return false;
  if (m_keyboard == nullptr) m_keyboard = m_input->GetKeyboard();
  if (m_mouse == nullptr) m_mouse = m_input->GetMouse();
  if (m_joystick == nullptr) m_joystick = m_input->GetJoystick();
  if (m_mouse == nullptr || m_keyboard == nullptr) return false;
  // ApplyAnalogHelm passes the joystick reading on without scaling and SetHelm drops anything
  // beyond the limit, hence the same range here.
  if (m_joystick != nullptr) m_joystick->SetAxisRange(1, -kHelmLimit, kHelmLimit);
  for (const DefaultBinding& row : kDefaultBindings) {
    auto* command = new CInputCommand(row.command);
    command->SetName(detail::KeyName(row.key, 0));
    command->AddKeyTrigger(m_keyboard, row.key, false);
    command->SetOneShot(row.once);
    m_input->PushCommand(command);
  }
  return true;
}

// Uses the engine unchecked: callers run inside ProcessFrame, after its null test.
bool CCommandManager::InNetworkSession() const {
  const CDPlayQRNEngine* network = m_engine->GetNetworkEngine();
  return network != nullptr && network->GetSessionRole() != SessionRole::kNone;
}

double CCommandManager::FrameSeconds() const { return m_engine->GetFrameMilliseconds() * 0.001; }

// Order matters: the race, boat and analog reading are refreshed first because the handlers use
// them unchecked or nearly so. An open menu page or a chat line being typed then ends the frame
// early; otherwise toggles and the analog helm or glide run before the commands, so a glide
// started by a key first moves the rudder on the next frame.
bool CCommandManager::ProcessFrame() {
  if (m_engine == nullptr || m_engine->IsWindowInactive()) return false;
  m_race = m_engine->GetSession();
  if (m_race == nullptr || !m_engine->HasCurrentCamera()) return false;
  if (m_joystickHelm && m_joystick != nullptr) {
    m_analogX = m_joystick->GetInput(kInputAxisBase);
  } else if (m_mouseHelm && m_mouse != nullptr) {
    m_analogX = m_mouse->GetInput(kInputAxisBase);
  }
  m_playerBoat = m_race->GetPlayerBoat();
  // Records whether a swing command is active this frame. If none is, command 0 is sent to the
  // camera code below, which maps to no mode and so ends a swing in progress and restores the
  // view.
  bool swingSeen = false;
  auto noteSwing = [&swingSeen](int id) {
    if (id == kCmdCameraSwingBack || id == kCmdCameraSwing) swingSeen = true;
  };
  const CMenuManager* menus = m_engine->GetMenuManager();
  if (menus != nullptr && menus->GetCurrentPage() != nullptr) {
    // Menus take the keys: only the cameras run, and F1 so that it can close its own page.
    for (CInputCommand* command = m_input->FirstCommand(); command != nullptr; command = m_input->NextCommand()) {
      if (!command->IsActive()) continue;
      noteSwing(command->GetId());
      HandleCameraCommand(command->GetId());
      if (m_f1MenuOpen) HandleGameCommand(command->GetId());
    }
    if (!swingSeen) HandleCameraCommand(0);
    return true;
  }
  // While a line is typed the frame stops here, so letters such as P or R do not also pause the
  // race or change the radar.
  if (HandleChatKeys()) return true;
  HandleHelmToggles();
  ApplyAnalogHelm();
  // HandleSteering sets this again if a steering key continues in last frame's direction. If it is
  // still false after the loop, the hold time goes back to 0 and the next step is 1 again.
  m_sameDirection = false;
  for (CInputCommand* command = m_input->FirstCommand(); command != nullptr; command = m_input->NextCommand()) {
    if (!command->IsActive()) continue;
    const int id = command->GetId();
    noteSwing(id);
    // The first handler that returns true claims the command. One that returns false, such as the
    // boat handler while paused, lets the later ones look at it.
    if (!HandleChatCommand(id) && !HandleBoatCommand(id) && !HandleCameraCommand(id) && !HandlePenaltyCommand(id)) {
      HandleGameCommand(id);
    }
  }
  if (!swingSeen) HandleCameraCommand(0);
  if (!m_sameDirection) m_keyHold = 0;
  return true;
}

// The two helms exclude each other, as in HandleHelmToggles; with neither, the steering keys work.
bool CCommandManager::SetHelmInput(int choice) {
  m_mouseHelm = choice == 1;
  m_joystickHelm = choice == 2;
  return m_joystickHelm;
}

void CCommandManager::SetMouseSensitivity(const float* value) {
  if (value == nullptr) return;
  // The sign carries the inversion: with a factor of -1, a sensitivity of 0.5 gives -0.5.
  m_mouseFactor = std::copysign(std::fabs(*value), m_mouseFactor);
}

void CCommandManager::SetMouseInvert(bool invert) {
  m_mouseFactor = invert ? -std::fabs(m_mouseFactor) : std::fabs(m_mouseFactor);
}

// From rudder 65 a step of +10 asks for 75 and the rudder stays at 65.
void CCommandManager::SetHelm(int value) {
  if (m_playerBoat != nullptr && value >= -kHelmLimit && value <= kHelmLimit) m_playerBoat->SetRudder(value, false);
}

// Reads keys directly, outside the command bindings: M toggles the mouse helm and J the joystick
// helm, each switching the other off and doing nothing without its device.
void CCommandManager::HandleHelmToggles() {
  if (m_keyboard == nullptr) return;
  if (m_keyboard->WentDown(key::kM) && m_mouse != nullptr) {
    m_joystickHelm = false;
    m_mouseHelm = !m_mouseHelm;
  }
  if (m_keyboard->WentDown(key::kJ) && m_joystick != nullptr) {
    m_mouseHelm = false;
    m_joystickHelm = !m_joystickHelm;
  }
  CDPlayQRNEngine* network = m_engine->GetNetworkEngine();
  if (m_keyboard->WentDown(key::kBackspace) && network != nullptr && network->GetSessionRole() == SessionRole::kHost) {
    // The host's Backspace lowers the player limit to the number already in the session.
    network->SetMaxPlayers(network->GetPlayerCount());
  }
}

// Only records the target; ApplyAnalogHelm moves the rudder frame by frame. A new preset replaces
// the one under way, and one equal to the present rudder changes nothing.
void CCommandManager::StartGlide(int target) {
  if (m_playerBoat == nullptr) return;
  const int difference = std::abs(target - m_playerBoat->GetRudder());
  if (difference == 0) return;
  m_glideTarget = target;
  // Long enough to last until the offset reaches 0, which is what ends a glide.
  m_glideTime = static_cast<float>(difference) * kGlideRate;
}

void CCommandManager::ApplyAnalogHelm() {
  // A pause also freezes a glide: its time does not run down and it goes on afterwards.
  if (m_race->IsPaused() || m_playerBoat == nullptr) return;
  if (m_mouseHelm && m_analogX != 0) {
    // The mouse is relative: its movement is added to the present rudder. The joystick below is
    // absolute, its position becoming the rudder with the sign reversed.
    SetHelm(static_cast<int>(static_cast<float>(m_analogX) * m_mouseFactor +
                             static_cast<float>(m_playerBoat->GetRudder())));
  }
  if (m_joystickHelm) SetHelm(-m_analogX);
  if (m_glideTime <= 0) return;
  const float seconds = static_cast<float>(FrameSeconds());
  m_glideTime -= seconds;
  if (m_glideTime <= 0) {
    m_glideTime = 0;
    m_playerBoat->SetRudder(m_glideTarget, false);
    return;
  }
  // The glide works on the distance left, which shrinks towards 0 from either side. For target 45
  // from rudder 0 in a 20 ms frame, the offset -45 moves by 3.5 to -41.5, is truncated to -41, and
  // the rudder becomes 4.
  const int offset = m_playerBoat->GetRudder() - m_glideTarget;
  const float towardsZero = offset <= 0 ? 1.0f : -1.0f;
  int next = static_cast<int>(static_cast<float>(offset) + kGlideRate * seconds * towardsZero);
  // A changed sign means the step went past the target, as from -2 to 1; the offset is then set to
  // 0 so that the rudder lands exactly on it. The separate zero test is needed for a positive
  // offset, where 0 does not count as a change of sign.
  if (offset == 0 || (offset < 0) != (next < 0) || next == 0) {
    next = 0;
    m_glideTime = 0;
  }
  m_playerBoat->SetRudder(m_glideTarget + next, false);
}

// The caller has checked the boat. Under a mouse or joystick helm the keys are refused.
bool CCommandManager::HandleSteering(int direction) {
  if (m_mouseHelm || m_joystickHelm) return false;
  m_keyHold = std::min(m_keyHold, kMaxKeyHold);
  // Grows with the hold time: 1 at 0 s, int(4.5 + 1) = 5 at 1 s, 10 at 2 s. The clamp above is
  // what keeps it at 10, since the hold time goes on being added to.
  const int step = static_cast<int>((kMaxSteerStep - 1.0f) / 2.0f * m_keyHold + 1.0f);
  SetHelm(m_playerBoat->GetRudder() + direction * step);
  // Compared before the direction is stored. With both keys held, each call sees the other's
  // direction, so the hold time is reset every frame and the steps stay small.
  m_sameDirection = m_lastSteerDirection == direction;
  m_lastSteerDirection = direction;
  m_keyHold += static_cast<float>(FrameSeconds());
  return true;
}

bool CCommandManager::HandleBoatCommand(int id) {
  if (m_playerBoat == nullptr || m_race->IsPaused() || m_race->IsFlyby()) return false;
  switch (id) {
    case kCmdAutoTack: m_playerBoat->StartAutoTack(); return true;
    case kCmdHelm45: StartGlide(45); return true;
    case kCmdHelmMinus45: StartGlide(-45); return true;
    case kCmdHelmCentreUp:
    case kCmdHelmCentreDown: StartGlide(0); return true;
    case kCmdSteerLeft: return HandleSteering(+1);
    case kCmdSteerRight: return HandleSteering(-1);
    case kCmdSpinnaker:
      // One key serves all three manoeuvres; the boat decides which are allowed. There is no
      // break, so a later one is tested against the state the earlier one left.
      for (int manoeuvre : {CBateau::kSpiLower, CBateau::kSpiHoist, CBateau::kSpiPrepare}) {
        if (m_playerBoat->CanSpinnakerManoeuvre(manoeuvre)) m_playerBoat->SetSpinnakerManoeuvre(manoeuvre);
      }
      return true;
    case kCmdSheetsTrimmed: m_playerBoat->SetSheetsEased(false); return true;
    case kCmdSheetsEased: m_playerBoat->SetSheetsEased(true); return true;
    default: return false;
  }
}

// The line is shown locally whether or not there is a network engine to send it, and the input is
// cleared for the next one.
void CCommandManager::SendChatLine(CChatInGame& chat, const std::string& text) {
  if (CDPlayQRNEngine* network = m_engine->GetNetworkEngine()) network->SendChat(text);
  chat.AddLine(CChatInGame::kOwnSender, text, CChatInGame::kOwnColour);
  chat.ClearInput();
}

// Typing ends even when the line is empty; only the sending is skipped.
void CCommandManager::SendTypedChat(CChatInGame& chat) {
  chat.SetTyping(false);
  const std::string text = chat.GetInputText();
  if (!text.empty()) SendChatLine(chat, text);
}

// True means chat has taken the keyboard and the caller must run no commands this frame. A
// suspended line stays in the input but leaves the keys to the game.
bool CCommandManager::HandleChatKeys() {
  if (!InNetworkSession()) return false;
  CChatInGame* chat = m_race->GetChat();
  if (chat == nullptr || m_keyboard == nullptr) return false;
  const bool altDown = m_keyboard->IsDown(key::kLeftAlt) || m_keyboard->IsDown(key::kRightAlt);
  if (chat->IsTyping() && !chat->IsSuspended()) {
    const int key = m_keyboard->GetFirstWentDown();
    if (key == key::kGrave) {
      chat->SetSuspended(true);
      chat->HandleKey(key);
    } else if (key >= key::kDigit1 && key <= key::kDigit0 && altDown) {
      chat->SetQuickMessage(key - key::kDigit1);
      SendTypedChat(*chat);
    } else if (key == key::kReturn) {
      SendTypedChat(*chat);
    } else if (key >= 0) {
      chat->HandleKey(key);
    }
    return true;
  }
  if (chat->IsTyping() && chat->IsSuspended() && m_keyboard->WentDown(key::kGrave)) chat->SetSuspended(false);
  // Alt + 1..9 sends quick message 0..8, once per press of the combination.
  for (int i = 0; i < static_cast<int>(m_quickHeld.size()); ++i) {
    const bool held = altDown && m_keyboard->IsDown(key::kDigit1 + i);
    // Fires on the change from not held to held, whichever of Alt and the digit came first. The
    // state is stored even when nothing is sent, or the message would repeat each frame.
    const bool pressed = held && !m_quickHeld[i];
    m_quickHeld[i] = held;
    if (!pressed) continue;
    const std::string message = chat->GetQuickMessage(i);
    if (message.empty()) continue;
    // A quick message also ends a line in progress; its text is dropped when SendChatLine clears
    // the input.
    chat->SetSuspended(false);
    chat->SetTyping(false);
    SendChatLine(*chat, message);
  }
  // True when the grave key has just resumed typing, so that the same frame runs no commands.
  return chat->IsTyping() && !chat->IsSuspended();
}

bool CCommandManager::HandleChatCommand(int id) {
  if (id != kCmdChat || !InNetworkSession()) return false;
  CChatInGame* chat = m_race->GetChat();
  if (chat == nullptr) return false;
  // Active typing has already ended the frame in HandleChatKeys, so the command either sends a
  // suspended line or starts a new one.
  if (chat->IsSuspended()) {
    chat->SetSuspended(false);
    SendTypedChat(*chat);
  } else {
    chat->SetTyping(true);
  }
  return true;
}

bool CCommandManager::HandlePenaltyCommand(int id) {
  if (id != kCmdPenalty || m_playerBoat == nullptr) return false;
  return m_race->TakePenaltyTurn();
}

bool CCommandManager::HandleGameCommand(int id) {
  CMenuManager* menus = m_engine->GetMenuManager();
  switch (id) {
    case kCmdPause:
      // In a network session the command is claimed but the race is not paused.
      if (!InNetworkSession()) m_race->SetPause(!m_race->IsPaused());
      return true;
    case kCmdF1Menu:
      if (menus == nullptr) return true;
      if (menus->IsHelpMenuShown()) {
        // The help page's "resume" command: every page closed.
        menus->CloseMenus();
        // While this flag is set, ProcessFrame passes commands to this handler despite the open
        // page; without it F1 could not close the page again.
        m_f1MenuOpen = false;
      } else {
        menus->OpenHelpMenu();
        m_f1MenuOpen = true;
      }
      return true;
    case kCmdDisplayFlag0: m_race->SetDisplayFlags(m_race->GetDisplayFlags() ^ 1u); return true;
    case kCmdDisplayFlag1: {
      // XOR flips bit 1 alone: flags 1 become 3 and the indicators show, 3 become 1 and they hide.
      const uint32_t flags = m_race->GetDisplayFlags() ^ 2u;
      m_race->SetDisplayFlags(flags);
      m_race->SetIndicatorsVisible((flags & 2u) != 0);
      return true;
    }
    case kCmdConsole:
      if (CConsole* console = m_engine->GetConsole()) console->Toggle();
      return true;
    case kCmdRadarNext:
      if (CRadar* radar = m_engine->GetRadar()) radar->NextMode();
      return true;
    case kCmdEndFlyBy:
      // The camera keys also come here to end a fly-by before they choose a camera. Outside a
      // fly-by nothing happens.
      if (m_race->IsFlyby()) {
        platform::Log("app", "fly-by ended by the player");
        m_engine->EndFlyby();
        m_race->SetEscapeConsumed();
      }
      return true;
    case kCmdScreenshot: TakeScreenshot(); return true;
    case kCmdCountryFlags: m_engine->ToggleCountryFlags(); return true;
    default:
      if (id < kCmdRadarMode0 || id > kCmdRadarMode3) return false;
      // The four ids are consecutive, so 4126 - 4124 selects mode 2.
      if (CRadar* radar = m_engine->GetRadar()) radar->SetMode(static_cast<std::uint32_t>(id - kCmdRadarMode0));
      return true;
  }
}

void CCommandManager::TakeScreenshot() {
  // The folder is made when missing, so that a first screenshot is not silently lost.
  const std::filesystem::path folder = std::filesystem::path(m_engine->GetStartFolder()) / "Photos";
  std::error_code error;
  // The error_code form does not throw, and a failure is not acted on: the search for a free name
  // goes on.
  std::filesystem::create_directories(folder, error);
  constexpr int kNumberLimit = 1000000;  // the six digits of the name
  for (int n = 0; n < kNumberLimit; ++n) {
    char name[32];
    std::snprintf(name, sizeof name, "ScreenShot%06d.TGA", n);
    const std::filesystem::path path = folder / name;
    // Letter case is ignored, so "screenshot000000.tga" also takes number 0. The first gap is
    // used: with 0 and 2 present the new file is 1. When every number is taken, nothing is saved.
    if (platform::fs::ResolveCaseInsensitive(path).has_value()) continue;
    m_engine->SaveScreenshot(path.string());
    return;
  }
}
