// NetworkPublic: the game's network engine as app/ reaches it while network/ is not built yet, the
// session roles and the lobby's launch settings. NetworkEngineLink is temporary: the change that
// builds the network engine makes app/ hold the engine's own class and deletes it with its SEAM
// marks.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "framework/nod/CNodContainerEngine.h"

class CNetPacket;

// The engine's part in the open session.
enum class SessionRole : std::int32_t { kNone = -1, kHost = 1, kClient = 2 };

// What a lobby-launched game reports to the lobby (SendLobbyResult).
enum LobbyResult : int {
  kLobbyGameStarted = 1,
  kLobbySessionFinished = 3,
};

// The race settings a lobby launcher hands the game (the "LobbyLauncherInfos" block).
struct LobbyLaunchSettings {
  std::string playerName;
  std::string compositePath;
  std::uint32_t raceFlags = 0;  // boat class and level flags
  std::uint32_t colour = 0;
  std::int32_t country = 0;
  std::int32_t start = 0;
  std::int32_t laps = 0;
  std::int32_t computerBoats = 0;
  std::int32_t maxPlayers = 0;
};

// The game's network engine (CDPlayQRNEngine, made by the object factory as a sub-engine): the
// lobby connection and launch settings, the session role and players, chat, the network object
// table and the decoding of engine messages. Implementations must not throw.
class NetworkEngineLink : public CNodContainerEngine {
 public:
  // An engine message as the network engine decoded it: the type (low 16 bits of the type word),
  // the class-id word and the network id that follow the header.
  struct EngineMessage {
    std::uint32_t type = 0;
    std::uint32_t idWord = 0;
    std::uint32_t netId = 0;
  };
  // One received chat line: the sender's name, the text and the sender's index in the player list.
  using ChatHandler = std::function<void(const std::string& sender, const std::string& text, int index)>;

  virtual void SetApplicationGuid(const std::string& guid) = 0;
  // Marks the engine lobby-launched on success (0).
  virtual int GetLobbyConnection() = 0;
  virtual bool IsLobbied() = 0;
  // True once Start ran.
  virtual bool IsStarted() = 0;
  // 0 with the settings read from the launcher's block; non-zero when they cannot be read.
  virtual int ReadLobbyLauncherInfos(LobbyLaunchSettings* out) = 0;
  virtual void SetPlayerName(const std::string& name) = 0;
  // Creates or joins the session the settings name; 0 on success.
  virtual int OpenSession() = 0;
  // Answers the session's keep-alive during long steps.
  virtual void KeepAlive() = 0;
  virtual void SendLobbyResult(LobbyResult result) = 0;

  virtual SessionRole GetSessionRole() = 0;
  virtual int GetPlayerCount() = 0;
  virtual int GetMaxPlayers() = 0;
  virtual void SetMaxPlayers(int count) = 0;

  // Sends the chat text to every player; received lines go to the handler.
  virtual void SendChat(const std::string& text) = 0;
  virtual void SetChatHandler(ChatHandler handler) = 0;

  // The id used, or CNod::kNoNetId (0xFFFFFF) when the slot is taken.
  virtual int RegisterNetObject(CNod* object, std::uint8_t flags, int id) = 0;
  // False when the packet is not a well-formed engine message (short, wrong kind).
  virtual bool ReadEngineMessage(const CNetPacket* packet, EngineMessage* out) = 0;
};
