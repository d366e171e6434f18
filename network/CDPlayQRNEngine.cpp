// CDPlayQRNEngine: the clock, the join rules and the menus' lists.
#include "network/CDPlayQRNEngine.h"

CDPlayQRNEngine::CDPlayQRNEngine(framework::GameClock& clock) : m_clock(clock) {}

std::uint32_t CDPlayQRNEngine::GetNetTime() { return static_cast<std::uint32_t>(m_clock.SinceRaceStart()); }

bool CDPlayQRNEngine::CanAcceptPlayer() {
  if (m_gameLink == nullptr) return CDPlayEngine::CanAcceptPlayer();
  return m_gameLink->IsRaceLoaded() && !m_gameLink->IsRaceStarted();
}

bool CDPlayQRNEngine::IsJoinOpen() {
  return m_gameLink != nullptr ? !m_gameLink->IsRaceStarted() : CDPlayEngine::IsJoinOpen();
}

namespace {

void AppendEntry(std::string* text, const std::string& entry) {
  if (!text->empty() && text->back() != '|') text->push_back('|');
  *text += entry;
}

}  // namespace

void CDPlayQRNEngine::ListProviderNames(std::string* text) const {
  for (const NodRef<CNodDPConnection>& connection : GetConnections()) AppendEntry(text, connection->name);
}

void CDPlayQRNEngine::ListSessions(std::string* text) {
  RefreshSessions();
  const auto& sessions = GetSessions();
  for (std::size_t i = 0; i < sessions.size(); ++i) {
    SelectSession(static_cast<int>(i));
    // Only an open session's players can be listed: a session found by its probe tells how many
    // it has.
    if (sessions[i]->currentPlayers == 0) continue;
    AppendEntry(text, sessions[i]->name + " (" + std::to_string(sessions[i]->currentPlayers) + "/" +
                          std::to_string(sessions[i]->maxPlayers) + ")");
  }
}

void CDPlayQRNEngine::ListPlayerNames(std::string* text) {
  RefreshPlayers();
  for (const NodRef<CNodDPPlayer>& player : GetPlayers()) AppendEntry(text, player->name);
}
