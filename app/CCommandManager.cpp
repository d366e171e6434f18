// Default bindings, the frame's command dispatch, helm, boat, chat, penalty and game commands.
#include "app/CCommandManager.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "input/CInputAxisDevice.h"
#include "input/CInputCommand.h"
#include "input/CInputKeyboard.h"
#include "input/CInputManager.h"
#include "input/CInputMouse.h"
#include "input/KeyNames.h"
#include "network/CDPlayEngine.h"
#include "platform/fs/Fs.h"
#include "simulation/boat/CBateau.h"

namespace {

CCommandManager* g_commandManager = nullptr;

constexpr int kHelmLimit = 70;
// Helm units per second of a preset glide.
constexpr float kGlideRate = 175.0f;
constexpr float kMaxKeyHold = 2.0f;
constexpr float kMaxSteerStep = 10.0f;
constexpr uint32_t kOwnChatColour = 0xffff00;
constexpr const char* kOwnChatSender = "YOU ";

// Fixed keys that cannot be rebound.
constexpr int kKeyBack = 14;
constexpr int kKeyReturn = 28;
constexpr int kKeyJ = 36;
constexpr int kKeyGrave = 41;
constexpr int kKeyM = 50;
constexpr int kKeyAltLeft = 56;
constexpr int kKeyAltRight = 184;
constexpr int kKeyDigit1 = 2;
constexpr int kKeyDigit0 = 11;

constexpr std::array<DefaultBinding, 35> kDefaultBindings = {{
    {4097, 203, false}, {4096, 205, false}, {4098, 48, true},   {4099, 49, true},   {4100, 200, false},
    {4101, 208, false}, {4102, 57, true},   {4103, 29, true},   {4104, 78, true},   {4105, 74, true},
    {4106, 15, true},   {4107, 25, true},   {4108, 28, true},   {4109, 210, false}, {4110, 201, false},
    {4111, 199, true},  {4112, 211, false}, {4113, 209, false}, {4114, 2, true},    {4115, 3, true},
    {4116, 4, true},    {4117, 5, true},    {4118, 6, true},    {4119, 59, true},   {4120, 60, true},
    {4121, 61, true},   {4122, 62, true},   {4123, 19, true},   {4124, 63, true},   {4125, 64, true},
    {4126, 65, true},   {4127, 66, true},   {4128, 1, true},    {4129, 31, true},   {4130, 67, true},
}};

}  // namespace

const std::array<DefaultBinding, 35>& DefaultBindings() { return kDefaultBindings; }

CCommandManager::CCommandManager(CInputManager* input, CommandEngineLink* engine) : m_input(input), m_engine(engine) {
  g_commandManager = this;
}

CCommandManager::~CCommandManager() {
  if (g_commandManager == this) g_commandManager = nullptr;
}

CCommandManager* CCommandManager::Instance() { return g_commandManager; }

bool CCommandManager::InstallDefaultBindings() {
  if (m_input == nullptr) return false;
  if (m_keyboard == nullptr) m_keyboard = m_input->GetKeyboard();
  if (m_mouse == nullptr) m_mouse = m_input->GetMouse();
  if (m_joystick == nullptr) m_joystick = m_input->GetJoystick();
  if (m_mouse == nullptr || m_keyboard == nullptr) return false;
  if (auto* axes = dynamic_cast<CInputAxisDevice*>(m_joystick)) axes->SetAxisRange(1, -kHelmLimit, kHelmLimit);
  for (const DefaultBinding& row : kDefaultBindings) {
    auto* command = new CInputCommand(row.command);
    command->SetName(detail::KeyName(row.key, 0));
    command->AddKeyTrigger(m_keyboard, row.key, false);
    command->SetOneShot(row.once);
    m_input->PushCommand(command);
  }
  return true;
}

bool CCommandManager::InNetworkSession() const {
  const CDPlayEngine* network = m_engine->GetNetwork();
  return network != nullptr && network->GetSessionRole() != SessionRole::kNone;
}

double CCommandManager::FrameSeconds() const { return m_engine->GetFrameMilliseconds() * 0.001; }

bool CCommandManager::ProcessFrame() {
  if (m_engine == nullptr || !m_engine->IsApplicationActive()) return false;
  m_race = m_engine->GetRace();
  if (m_race == nullptr || !m_engine->HasCurrentCamera()) return false;
  if (m_joystickHelm && m_joystick != nullptr) {
    m_analogX = m_joystick->GetInput(kInputAxisBase);
  } else if (m_mouseHelm && m_mouse != nullptr) {
    m_analogX = m_mouse->GetInput(kInputAxisBase);
  }
  m_playerBoat = m_race->GetPlayerBoat();
  bool swingSeen = false;
  auto noteSwing = [&swingSeen](int id) {
    if (id == kCmdCameraSwingBack || id == kCmdCameraSwing) swingSeen = true;
  };
  CommandFrontEndLink* frontEnd = m_engine->GetFrontEnd();
  if (frontEnd != nullptr && frontEnd->IsMenuOpen()) {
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
  if (HandleChatKeys()) return true;
  HandleHelmToggles();
  ApplyAnalogHelm();
  m_sameDirection = false;
  for (CInputCommand* command = m_input->FirstCommand(); command != nullptr; command = m_input->NextCommand()) {
    if (!command->IsActive()) continue;
    const int id = command->GetId();
    noteSwing(id);
    if (!HandleChatCommand(id) && !HandleBoatCommand(id) && !HandleCameraCommand(id) && !HandlePenaltyCommand(id)) {
      HandleGameCommand(id);
    }
  }
  if (!swingSeen) HandleCameraCommand(0);
  if (!m_sameDirection) m_keyHold = 0;
  return true;
}

bool CCommandManager::SetHelmInput(int choice) {
  m_mouseHelm = choice == 1;
  m_joystickHelm = choice == 2;
  return m_joystickHelm;
}

void CCommandManager::SetMouseSensitivity(const float* value) {
  if (value == nullptr) return;
  m_mouseFactor = std::copysign(std::fabs(*value), m_mouseFactor);
}

void CCommandManager::SetMouseInvert(bool invert) {
  m_mouseFactor = invert ? -std::fabs(m_mouseFactor) : std::fabs(m_mouseFactor);
}

void CCommandManager::SetHelm(int value) {
  if (m_playerBoat != nullptr && value >= -kHelmLimit && value <= kHelmLimit) m_playerBoat->SetRudder(value, false);
}

void CCommandManager::HandleHelmToggles() {
  if (m_keyboard == nullptr) return;
  if (m_keyboard->WentDown(kKeyM) && m_mouse != nullptr) {
    m_joystickHelm = false;
    m_mouseHelm = !m_mouseHelm;
  }
  if (m_keyboard->WentDown(kKeyJ) && m_joystick != nullptr) {
    m_mouseHelm = false;
    m_joystickHelm = !m_joystickHelm;
  }
  CDPlayEngine* network = m_engine->GetNetwork();
  if (m_keyboard->WentDown(kKeyBack) && network != nullptr && network->GetSessionRole() == SessionRole::kHost) {
    network->SetMaxPlayers(network->GetPlayerCount());
  }
}

void CCommandManager::StartGlide(int target) {
  if (m_playerBoat == nullptr) return;
  const int difference = std::abs(target - m_playerBoat->GetRudder());
  if (difference == 0) return;
  m_glideTarget = target;
  // Long enough to last until the offset reaches 0, which is what ends a glide.
  m_glideTime = static_cast<float>(difference) * kGlideRate;
}

void CCommandManager::ApplyAnalogHelm() {
  if (m_race->IsPaused() || m_playerBoat == nullptr) return;
  if (m_mouseHelm && m_analogX != 0) {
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
  const int offset = m_playerBoat->GetRudder() - m_glideTarget;
  const float towardsZero = offset <= 0 ? 1.0f : -1.0f;
  int next = static_cast<int>(static_cast<float>(offset) + kGlideRate * seconds * towardsZero);
  if (offset == 0 || (offset < 0) != (next < 0) || next == 0) {
    next = 0;
    m_glideTime = 0;
  }
  m_playerBoat->SetRudder(m_glideTarget + next, false);
}

bool CCommandManager::HandleSteering(int direction) {
  if (m_mouseHelm || m_joystickHelm) return false;
  m_keyHold = std::min(m_keyHold, kMaxKeyHold);
  const int step = static_cast<int>((kMaxSteerStep - 1.0f) / 2.0f * m_keyHold + 1.0f);
  SetHelm(m_playerBoat->GetRudder() + direction * step);
  m_sameDirection = m_lastSteerDirection == direction;
  m_lastSteerDirection = direction;
  m_keyHold += static_cast<float>(FrameSeconds());
  return true;
}

bool CCommandManager::HandleBoatCommand(int id) {
  if (m_playerBoat == nullptr || m_race->IsPaused() || m_race->IsFlyByRunning()) return false;
  switch (id) {
    case kCmdAutoTack: m_playerBoat->StartAutoTack(); return true;
    case kCmdHelm45: StartGlide(45); return true;
    case kCmdHelmMinus45: StartGlide(-45); return true;
    case kCmdHelmCentreUp:
    case kCmdHelmCentreDown: StartGlide(0); return true;
    case kCmdSteerLeft: return HandleSteering(+1);
    case kCmdSteerRight: return HandleSteering(-1);
    case kCmdSpinnaker:
      for (int manoeuvre : {2, 1, 0}) {
        if (m_playerBoat->CanSpinnakerManoeuvre(manoeuvre)) m_playerBoat->SetSpinnakerManoeuvre(manoeuvre);
      }
      return true;
    case kCmdSheetsTrimmed: m_playerBoat->SetSheetsEased(false); return true;
    case kCmdSheetsEased: m_playerBoat->SetSheetsEased(true); return true;
    default: return false;
  }
}

void CCommandManager::SendChatLine(CommandChatLink& chat, const std::string& text) {
  if (CDPlayEngine* network = m_engine->GetNetwork()) network->SendChat(text);
  chat.AddLine(kOwnChatSender, text, kOwnChatColour);
  chat.ClearInput();
}

void CCommandManager::SendTypedChat(CommandChatLink& chat) {
  m_race->SetTyping(false);
  const std::string text = chat.GetInputText();
  if (!text.empty()) SendChatLine(chat, text);
}

bool CCommandManager::HandleChatKeys() {
  if (!InNetworkSession()) return false;
  CommandChatLink* chat = m_race->GetChat();
  if (chat == nullptr || m_keyboard == nullptr) return false;
  const bool altDown = m_keyboard->IsDown(kKeyAltLeft) || m_keyboard->IsDown(kKeyAltRight);
  if (m_race->IsTyping() && !chat->IsSuspended()) {
    const int key = m_keyboard->GetFirstWentDown();
    if (key == kKeyGrave) {
      chat->SetSuspended(true);
      chat->HandleKey(key);
    } else if (key >= kKeyDigit1 && key <= kKeyDigit0 && altDown) {
      chat->SetQuickMessage(key - kKeyDigit1);
      SendTypedChat(*chat);
    } else if (key == kKeyReturn) {
      SendTypedChat(*chat);
    } else if (key >= 0) {
      chat->HandleKey(key);
    }
    return true;
  }
  if (m_race->IsTyping() && chat->IsSuspended() && m_keyboard->WentDown(kKeyGrave)) chat->SetSuspended(false);
  // Alt + 1..9 sends quick message 0..8, once per press of the combination.
  for (int i = 0; i < static_cast<int>(m_quickHeld.size()); ++i) {
    const bool held = altDown && m_keyboard->IsDown(kKeyDigit1 + i);
    const bool pressed = held && !m_quickHeld[i];
    m_quickHeld[i] = held;
    if (!pressed) continue;
    const std::string message = chat->GetQuickMessage(i);
    if (message.empty()) continue;
    chat->SetSuspended(false);
    m_race->SetTyping(false);
    SendChatLine(*chat, message);
  }
  return m_race->IsTyping() && !chat->IsSuspended();
}

bool CCommandManager::HandleChatCommand(int id) {
  if (id != kCmdChat || !InNetworkSession()) return false;
  CommandChatLink* chat = m_race->GetChat();
  if (chat == nullptr) return false;
  if (chat->IsSuspended()) {
    chat->SetSuspended(false);
    SendTypedChat(*chat);
  } else {
    m_race->SetTyping(true);
  }
  return true;
}

bool CCommandManager::HandlePenaltyCommand(int id) {
  if (id != kCmdPenalty || m_playerBoat == nullptr) return false;
  return m_race->TakePenaltyTurn();
}

bool CCommandManager::HandleGameCommand(int id) {
  CommandFrontEndLink* frontEnd = m_engine->GetFrontEnd();
  switch (id) {
    case kCmdPause:
      if (!InNetworkSession()) m_race->SetPause(!m_race->IsPaused());
      return true;
    case kCmdF1Menu:
      if (frontEnd == nullptr) return true;
      if (frontEnd->IsF1MenuShown()) {
        frontEnd->CloseF1Menu();
        m_f1MenuOpen = false;
      } else {
        frontEnd->OpenF1Menu();
        m_f1MenuOpen = true;
      }
      return true;
    case kCmdDisplayFlag0: m_race->SetDisplayFlags(m_race->GetDisplayFlags() ^ 1u); return true;
    case kCmdDisplayFlag1: {
      const uint32_t flags = m_race->GetDisplayFlags() ^ 2u;
      m_race->SetDisplayFlags(flags);
      m_race->SetIndicatorsVisible((flags & 2u) != 0);
      return true;
    }
    case kCmdConsole:
      if (frontEnd != nullptr) frontEnd->ToggleConsole();
      return true;
    case kCmdRadarNext:
      if (frontEnd != nullptr) frontEnd->RadarNextMode();
      return true;
    case kCmdEndFlyBy:
      if (m_race->IsFlyByRunning()) m_race->EndFlyBy();
      return true;
    case kCmdScreenshot: TakeScreenshot(); return true;
    case kCmdCountryFlags: m_engine->ToggleCountryFlags(); return true;
    default:
      if (id < kCmdRadarMode0 || id > kCmdRadarMode3) return false;
      if (frontEnd != nullptr) frontEnd->RadarSetMode(id - kCmdRadarMode0);
      return true;
  }
}

void CCommandManager::TakeScreenshot() {
  // The folder is made when missing, so that a first screenshot is not silently lost.
  const std::filesystem::path folder = std::filesystem::path(m_engine->GetStartFolder()) / "Photos";
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  constexpr int kNumberLimit = 1000000;  // the six digits of the name
  for (int n = 0; n < kNumberLimit; ++n) {
    char name[32];
    std::snprintf(name, sizeof name, "ScreenShot%06d.TGA", n);
    const std::filesystem::path path = folder / name;
    if (platform::fs::ResolveCaseInsensitive(path).has_value()) continue;
    m_engine->SaveScreenshot(path.string());
    return;
  }
}
