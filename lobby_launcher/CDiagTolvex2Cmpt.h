// CDiagTolvex2Cmpt: the lobby launcher's component: the race parameters, the launch of the game
// through the lobby in one of five session slots, the relay of the game's lobby messages to the
// platform's message server, and the reports to the plug-in.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "lobby_launcher/Dialogue.h"
#include "lobby_launcher/HarbrixShell.h"
#include "lobby_launcher/LaunchParameters.h"
#include "lobby_launcher/LobbyRelay.h"
#include "lobby_launcher/PluginCallback.h"
#include "lobby_launcher/SessionSlot.h"
#include "lobby_launcher/TraceLog.h"
#include "network/CNetMsg.h"
#include "platform/com/Result.h"
#include "platform/os/SharedMemory.h"
#include "platform/registry/RegistryStore.h"

namespace harbrix {

// Lives on the program's one thread: the bus calls, the slots' lobby messages and the
// shell's requests all arrive there.
class CDiagTolvex2Cmpt final : public DialogueEvents {
 public:
  static constexpr std::size_t kSlotCount = 5;
  static constexpr std::uint32_t kUserId = 0xFFFFFFFF;
  static constexpr const char* kSourceName = "Launcher";
  static constexpr const char* kBlockName = "LobbyLauncherInfos";
  // Report number: the shared block for the game cannot be made.
  static constexpr std::int32_t kErrSharedMemory = 1013;

  // Reads the trace settings (creating the trace file) and takes the next message number.
  CDiagTolvex2Cmpt(HarbrixShell& shell, platform::registry::RegistryStore store, DialogueMaker makeDialogue);
  ~CDiagTolvex2Cmpt();
  CDiagTolvex2Cmpt(const CDiagTolvex2Cmpt&) = delete;
  CDiagTolvex2Cmpt& operator=(const CDiagTolvex2Cmpt&) = delete;

  // The component's interface. "START" (any case) launches and answers kOk or kErrFail; any
  // other command does nothing.
  platform::com::Result ExecuteCmd(std::string_view name);
  // Stores the parameter; a "CONCAT_" name adds the pair of each prefix level to the extra pairs
  // and stores the name without its prefixes. A name of more than kMaxParameterName bytes is
  // ignored, with one trace line showing its first kTracedNameBytes. kOk.
  platform::com::Result SetParameter(std::string_view name, std::string_view value);
  // Always an empty answer.
  platform::com::Result GetParameter(std::string_view name, std::string* value);
  // Holds the callback (cookie 0) until Unadvise or the component goes.
  platform::com::Result Advise(std::unique_ptr<PluginCallback> callback, std::uint32_t* cookie);
  platform::com::Result Unadvise(std::uint32_t cookie);
  // Ends every busy slot's session as if its game had ended, drops the dialogue object and asks
  // the program to quit.
  platform::com::Result ForceRemove();

  void OnReceive(const std::string& source, const std::string& destination, const std::string& data) override;
  void OnSend(const std::string& source, const std::string& destination, std::int32_t tick) override;
  void OnError(const std::string& source, const std::string& destination, std::int32_t code) override;
  void OnClose() override;

  // For the program's wait loop: what to poll for the busy slots, and the reading of every busy
  // slot's waiting messages once something is ready.
  std::vector<int> WaitDescriptors() const;
  void OnSlotEvents();

  const LaunchParameters& Parameters() const { return m_launch; }
  const ComponentSettings& Settings() const { return m_settings; }
  const CNetMsg& ExtraPairs() const { return m_extraPairs; }
  std::size_t BusySlots() const;
  std::uint32_t MessageNumber() const { return m_messageNumber; }

 private:
  // Launch (ExecuteCmd "START").
  platform::com::Result Start();
  void ReportAddressRefused();
  void OpenDialogue();
  std::optional<std::size_t> FreeSlot() const;
  bool IsLocalAddress(const std::string& address);
  bool GetLocalAddress(std::string* address);
  // Gives the slot its lobby (it is busy from now on) and has the program wait for its messages.
  void PrepareSlot(std::size_t slot);
  platform::com::Result LaunchGame(std::size_t slot);
  bool WriteBlock(const LaunchParameters& parameters);

  // Relay of the game's lobby messages.
  void OnSlotEvent(std::size_t slot);
  // False once the slot's game has ended and the slot is free.
  bool HandleLobbyMessage(const platform::dplay::LobbyMessage& message, std::size_t slot);
  // kind: none for a message the game addressed itself. destinationId: up to its first NUL.
  platform::com::Result SendMessage(std::optional<RelayKind> kind, std::string_view text, std::size_t slot,
                                    const std::string& destinationId);
  platform::com::Result Deliver(std::span<const std::uint8_t> frame, std::size_t slot, const std::string& destination);
  void SlotFinished(std::size_t slot);
  void EndAllSessions();

  // Reports to the plug-in: the pairs whose value is not empty, then "SEND"; nothing without a
  // callback.
  void Report(const std::vector<std::pair<std::string, std::string>>& pairs);
  void ReportError(std::int32_t number);

  HarbrixShell& m_shell;
  platform::registry::RegistryStore m_store;
  DialogueMaker m_makeDialogue;
  TraceLog m_trace;
  std::unique_ptr<PluginCallback> m_callback;
  LaunchParameters m_launch;
  ComponentSettings m_settings;
  CNetMsg m_extraPairs;
  std::array<SessionSlot, kSlotCount> m_slots;
  std::string m_sourceName = kSourceName;
  std::unique_ptr<Dialogue> m_dialogue;
  std::optional<platform::os::SharedMemory> m_mapping;
  std::string m_lastResultText;
  std::uint32_t m_messageNumber;
  std::string m_stationAddresses;
  std::uint32_t m_dialogueEvents = 0;
};

}  // namespace harbrix
