// NetFunctions: the plain functions over TheNetworkEngine().
#include "network/NetFunctions.h"

#include "network/CDPlayEngine.h"

// Passes the menus' calls on to the one network engine. The functions that use it look it up anew
// on each call, so no pointer is kept here between calls. The list functions empty the caller's
// vector before they test for an engine, so old names do not survive a call without one. Listing
// the sessions also moves the selection, so a menu's own choice has to follow it.
void NetConnect() {
  if (CDPlayEngine* engine = TheNetworkEngine()) engine->Start();
}

int NetSelectProvider(int index) {
  CDPlayEngine* engine = TheNetworkEngine();
  if (engine == nullptr) return CDPlayEngine::kErrFail;
  // Selected first, so that the session object is re-created with this transport already chosen.
  engine->SelectProvider(index);
  return engine->CreateDirectPlay();
}

int NetSelectSession(int index) {
  // A negative index leaves the selection alone. Any other index gives 0, even without an engine.
  if (index < 0) return index;
  if (CDPlayEngine* engine = TheNetworkEngine()) engine->SelectSession(index);
  return 0;
}

int NetGetProviderNames(std::vector<std::string>* names) {
  CDPlayEngine* engine = TheNetworkEngine();
  names->clear();
  if (engine == nullptr) return -1;
  for (const NodRef<CNodDPConnection>& connection : engine->GetConnections()) names->push_back(connection->name);
  return engine->GetSelectedProvider();
}

int NetGetSessionNames(std::vector<std::string>* names) {
  CDPlayEngine* engine = TheNetworkEngine();
  names->clear();
  if (engine == nullptr) return -1;
  // Refreshed before the names are read, so that the returned index belongs to the same list.
  engine->RefreshSessions();
  for (const NodRef<CNodDPSession>& session : engine->GetSessions()) names->push_back(session->name);
  // Three sessions give 2. An empty list gives -1, and that too is passed to SelectSession.
  const int last = static_cast<int>(names->size()) - 1;
  engine->SelectSession(last);
  return last;
}

int NetGetPlayerNames(std::vector<std::string>* names) {
  CDPlayEngine* engine = TheNetworkEngine();
  names->clear();
  if (engine == nullptr) return -1;
  engine->RefreshPlayers();
  for (const NodRef<CNodDPPlayer>& player : engine->GetPlayers()) names->push_back(player->name);
  // The same value as without an engine, so the result tells the caller nothing; only the names
  // do.
  return -1;
}

int NetGetNames(std::string* sessionName, std::string* playerName) {
  const CDPlayEngine* engine = TheNetworkEngine();
  *sessionName = engine != nullptr ? engine->GetSessionName() : std::string();
  *playerName = engine != nullptr ? engine->GetPlayerName() : std::string();
  return 0;
}

int NetSetNames(const std::string* sessionName, const std::string* playerName) {
  CDPlayEngine* engine = TheNetworkEngine();
  if (engine == nullptr) return 0;
  if (sessionName != nullptr) engine->SetSessionName(*sessionName);
  if (playerName != nullptr) engine->SetDefaultPlayerName(*playerName);
  return 0;
}

int NetOpenSession(int mode, std::uint32_t user1, std::uint32_t user2, std::uint32_t user3, std::uint32_t user4) {
  CDPlayEngine* engine = TheNetworkEngine();
  // Every non-zero engine result becomes -1, which is also the value of SessionRole::kNone.
  if (engine == nullptr || engine->OpenSession(mode, user1, user2, user3, user4) != 0) return -1;
  return static_cast<int>(engine->GetSessionRole());
}

void NetSendChat(const std::string& text) {
  if (CDPlayEngine* engine = TheNetworkEngine()) engine->SendChat(text);
}

int NetSetChatMute(int mute) {
  CDPlayEngine* engine = TheNetworkEngine();
  // The 0 given without an engine looks the same as a previous setting of 0.
  return engine != nullptr ? engine->SetChatMute(mute) : 0;
}

int NetCallHook(std::intptr_t) { return 0; }
