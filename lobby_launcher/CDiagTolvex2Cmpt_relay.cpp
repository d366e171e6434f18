// CDiagTolvex2Cmpt: the game's lobby messages: reading them, turning each into a name/value
// message for the platform's server, delivering it, and the end of a game.
#include "lobby_launcher/CDiagTolvex2Cmpt.h"
#include "lobby_launcher/DirectSender.h"
#include "lobby_launcher/LobbyFrame.h"
#include "lobby_launcher/LobbyRelay.h"
#include "platform/window/MessageBox.h"

namespace harbrix {

using platform::com::kErrFail;
using platform::com::kOk;
using platform::com::Result;
using platform::dplay::LobbyMessage;

// HarbrixServer::Run asks for these before each wait, so a slot that has ended since the last pass
// drops out of the poll without being taken off any list. A slot may give several descriptors, and
// with no busy slot the list is empty.
std::vector<int> CDiagTolvex2Cmpt::WaitDescriptors() const {
  std::vector<int> descriptors;
  for (const SessionSlot& slot : m_slots) {
    if (!slot.Busy()) continue;
    const std::vector<int> own = slot.lobby->Descriptors();
    descriptors.insert(descriptors.end(), own.begin(), own.end());
  }
  return descriptors;
}

void CDiagTolvex2Cmpt::OnSlotEvents() {
  for (std::size_t slot = 0; slot < m_slots.size(); ++slot) {
    if (m_slots[slot].Busy()) OnSlotEvent(slot);
  }
}

// Reads until the lobby has no more messages, since one wake-up may stand for several. It must
// stop at once when HandleLobbyMessage answers false: by then SlotFinished has reset the lobby
// pointer that the next turn would use.
void CDiagTolvex2Cmpt::OnSlotEvent(std::size_t slot) {
  while (m_slots[slot].Busy()) {
    std::optional<LobbyMessage> message = m_slots[slot].lobby->ReceiveMessage(m_slots[slot].appId);
    if (!message) return;
    if (!HandleLobbyMessage(*message, slot)) return;
  }
}

bool CDiagTolvex2Cmpt::HandleLobbyMessage(const LobbyMessage& message, std::size_t slot) {
  if (message.kind == LobbyMessage::Kind::kAppTerminated) {
    // The end is sent before SlotFinished, which drops the lobby and, when this was the last busy
    // slot, calls ForceRemove on the component.
    SendMessage(RelayKind::kTerminated, "", slot, m_slots[slot].parameters.destination);
    SlotFinished(slot);
    return false;
  }
  // Messages shorter than their id are passed over.
  const std::optional<GameMessage> read = ReadGameMessage(message.data);
  // A message read without a kind brings its own destination and its text travels unchanged. One
  // with a kind goes to the destination from the slot's launch parameters.
  if (read)
    SendMessage(read->kind, read->text, slot, read->kind ? m_slots[slot].parameters.destination : read->destination);
  return true;
}

// With a kind, the text becomes a name/value body built from the slot's pairs and the slot's last
// kind moves on. Without one, the text itself is the body and the slot's state stays as it is. The
// result is kErrFail for an empty destination or a body too large for a frame, else whatever
// Deliver answers.
Result CDiagTolvex2Cmpt::SendMessage(std::optional<RelayKind> kind, std::string_view text, std::size_t slot,
                                     const std::string& destinationId) {
  // Keeps what stands before the first NUL: "abc\0\0" gives "abc". Without a NUL, find answers
  // npos and substr keeps the whole string.
  const std::string destination = destinationId.substr(0, destinationId.find('\0'));
  if (destination.empty()) {
    platform::ShowMessageBox("Direct Play Launcher", "Le destinataire des messages n'est pas identifié");
    return kErrFail;
  }
  SessionSlot& target = m_slots[slot];
  std::string body(text);
  if (kind) {
    // The report has to come before lastKind is updated below, so that MSGID carries the value
    // left by the messages before this end.
    if (*kind == RelayKind::kTerminated && !target.parameters.endUrl.empty()) {
      Report({{"TURL", target.parameters.endUrl},
              {"BFRM", target.parameters.endFrame},
              {"MSGID", std::to_string(target.lastKind)}});
    }
    target.lastKind = LastKindAfter(*kind, target.lastKind);
    m_trace.TraceCall(std::string("CDiagTolvex2Cmpt::SendMessage (") + TraceNameOf(*kind) + " \r\n");
    body = RelayBody(*kind, text, target.pairs);
  }
  const std::optional<std::vector<std::uint8_t>> frame =
      BuildFrame(m_sourceName, destination, m_messageNumber, kUserId, body);
  if (!frame) {
    m_trace.TraceCall("CDiagTolvex2Cmpt::SendMessage (message trop grand : " + std::to_string(body.size()) + ")\r\n");
    return kErrFail;
  }
  if (m_trace.Verbose()) m_trace.Trace(HeaderDump(*frame));
  const Result result = Deliver(*frame, slot, destination);
  m_trace.TraceCall(result < 0 ? "E_FAIL\r\n" : "S_OK\r\n");
  return result;
}

// The dialogue object takes precedence. The direct way holds up the caller while SendDirect
// connects and lingers, so the server's loop stands still for that time.
Result CDiagTolvex2Cmpt::Deliver(std::span<const std::uint8_t> frame, std::size_t slot,
                                 const std::string& destination) {
  if (m_dialogue) return m_dialogue->Send(m_sourceName, destination, frame);
  const LaunchParameters& parameters = m_slots[slot].parameters;
  return SendDirect(parameters.serverAddress, static_cast<std::uint16_t>(parameters.serverPort), frame);
}

void CDiagTolvex2Cmpt::SlotFinished(std::size_t slot) {
  m_slots[slot].lobby.reset();
  if (BusySlots() == 0) ForceRemove();
}

// Only announces the end to the server: the slots keep their lobbies and stay busy, unlike after
// SlotFinished. A failed send is not looked at, so the remaining slots still get theirs.
void CDiagTolvex2Cmpt::EndAllSessions() {
  for (std::size_t slot = 0; slot < m_slots.size(); ++slot) {
    if (m_slots[slot].Busy()) SendMessage(RelayKind::kTerminated, "", slot, m_slots[slot].parameters.destination);
  }
}

}  // namespace harbrix
