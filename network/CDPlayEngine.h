// CDPlayEngine: the network engine: transports, sessions and players, the lobby connection, the
// packets with their send queue and per-frame dispatch, the networked-object table, and the
// datagram side channel and race-server link it reads. Global state: the one network engine
// (TheNetworkEngine()), set by the constructor and cleared by the destructor; while it exists it
// is also the framework's installed network link of game objects.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "framework/nod/CNodCmdCallEngineRun.h"
#include "framework/nod/CNodContainerEngine.h"
#include "framework/nod/NodRef.h"
#include "framework/services/NetObjectLink.h"
#include "network/CNetPacket.h"
#include "network/CNodDPConnection.h"
#include "network/CNodDPMessage.h"
#include "network/CNodDPPlayer.h"
#include "network/CNodDPSession.h"
#include "network/NetworkPublic.h"
#include "network/StreamReassembly.h"
#include "platform/dplay/ConnectionSettings.h"
#include "platform/dplay/LobbyClient.h"
#include "platform/dplay/Session.h"
#include "platform/dplay/TransportSettings.h"
#include "platform/guid/Guid.h"
#include "platform/net/StreamSocket.h"
#include "platform/net/UdpSocket.h"
#include "platform/time/Allowance.h"

// One engine object for the whole run. It lists the transports (one, "TCP/IP"), finds, hosts and
// joins sessions of its application id, keeps the session's player records (this machine's and
// the host's among them), and runs the session-control handshake through which players learn
// each other's datagram addresses. Every frame (Run) it reads the session's queue (at most
// kSessionMessagesPerFrame of it), the race-server link and the side channel, dispatches what it
// trusts, flushes its send queue and keeps the race-server link alive. Each player's chat lines are
// shown at most kChatBurst at once and one each kChatIntervalMs after (network time); the others
// are dropped.
//
// Trust: the host is the session layer's server player (id 1), never a player that says so of
// itself. The sender of a packet from the session's queue is the one the session layer names
// (never the packet's from field). On the side channel, the host deals every pair of players a
// key over the session (side key, 6: to a newcomer the key between it and the host, and one for
// it and each other player to both); each datagram carries the key of its sender and receiver
// behind its packet, and is taken only with that key and from the recorded address of the player
// its from field names, a newcomer's player info excepted, which tells the host that address once
// and only from the address of its session connection. The race server's datagrams carry no key.
// Host hello, other player, join deferred, session full and side key only from the host, and only
// on a client (side key only through the session); player info only about its sender (the race
// server's road aside), and on the session's road it leaves the player the name the session's
// host gave it (no two players read alike there); player left only from the race-server link.
// Packets whose size field is below 20 or above the bytes received, too short for their class, or
// with a name field without its end are dropped, and each refusal of a packet a peer may not send
// is logged (a few lines a second at most).
//
// Joins: the host tells a player that joins, or asks to join, once joining has closed (the race
// has started) that the session is full, as it tells one whose player info finds the session
// beyond its maximum.
//
// Objects take part by registering in the table under a network id (0-1023) with flags
// (kFlagNotAnnounced, kFlagTellPlayers); the engine hands them the object packets addressed to
// them and tells them of players through SendNetMessage: kEventJoined (player accepted: send it
// your state), kEventLeft (that player left) and kEventLinkLost with player 1 (host or server
// link gone). An object that is destroyed leaves the table.
//
// Results are 0 for success or the HRESULT-style codes below. Main thread only.
class CDPlayEngine : public CNodContainerEngine, public framework::NetObjectLink {
 public:
  static constexpr std::int32_t kErrFail = static_cast<std::int32_t>(0x80004005);
  static constexpr std::int32_t kErrNoSessions = static_cast<std::int32_t>(0x887700DC);
  static constexpr std::int32_t kErrConnecting = static_cast<std::int32_t>(0x8877015E);

  static constexpr std::uint32_t kRunCommandKey = 0x50006;
  static constexpr std::uint32_t kTableSize = 1024;
  static constexpr std::uint32_t kNoNetId = 0xFFFFFF;
  static constexpr std::uint8_t kFlagNotAnnounced = 0x01;
  static constexpr std::uint8_t kFlagTellPlayers = 0x02;
  // How many objects of the table the create messages of one connection's players may have made.
  static constexpr std::uint32_t kMaxPeerObjects = 64;
  static constexpr int kEventJoined = 0;
  static constexpr int kEventLeft = 2;
  static constexpr int kEventLinkLost = 3;
  // Player ids in a packet's to field.
  static constexpr std::uint32_t kToAll = 0;
  static constexpr std::uint32_t kToHost = 1;
  // Session-control message numbers.
  static constexpr std::uint16_t kJoinRequest = 0;
  static constexpr std::uint16_t kHostHello = 1;
  static constexpr std::uint16_t kPlayerInfo = 2;
  static constexpr std::uint16_t kOtherPlayer = 3;
  static constexpr std::uint16_t kJoinDeferred = 4;
  static constexpr std::uint16_t kSessionFull = 5;
  static constexpr std::uint16_t kSideKey = 6;
  static constexpr std::uint16_t kPlayerLeft = 64;
  // The side channel's port on a host (a client takes any free port).
  static constexpr std::uint16_t kDefaultSidePort = 30867;
  // Receive buffer of the session queue and of the side channel.
  static constexpr std::size_t kReceiveBufferSize = 2048;
  // The session's messages one frame reads at most; the others wait for the next frames, so that
  // a flood costs a frame no more than this many messages.
  static constexpr std::size_t kSessionMessagesPerFrame = 64;
  // Each player's chat: this many lines at once, then one line each interval (network time, ms).
  static constexpr int kChatBurst = 3;
  static constexpr double kChatIntervalMs = 500.0;
  // The name this game registers itself under for lobby launchers.
  static constexpr std::string_view kApplicationTitle = "Quarnel";

  // The chat hook: sender's player name, the text, the sender's index in the player list.
  using ChatHook = std::function<void(const std::string& name, const std::string& text, int index)>;

  CDPlayEngine();
  // Stop, ResetSession, then the engine global is cleared.
  ~CDPlayEngine() override;

  static const CNodClassRecord* ClassRecord();
  const CNodClassRecord* GetClassRecord() const override;

  // Nothing to set up (always 0).
  int Init() override;
  // Once: the lobby connection, and without one the transports are listed. 0.
  int Start() override;
  // One frame of the open session (nothing without one); 0.
  int Run() override;
  int Stop() override;

  // The engine's own operations, overridden by the game's engine.
  // Network time (ms) of every packet's time field.
  virtual std::uint32_t GetNetTime();
  // Whether a joining player may be sent the objects' states now.
  virtual bool CanAcceptPlayer();
  // Whether players may still join.
  virtual bool IsJoinOpen();
  // This player's id on the lobby platform, -1 when none.
  virtual std::int32_t GetServerPlayerId();
  // The race-server link with its first frame sent; nullopt without a race server.
  virtual std::optional<platform::net::StreamSocket> OpenServerLink();
  // A packet to the race server on the link / as a datagram: the packet's size when the whole
  // frame went out, else a negative or short count.
  virtual int SendServerStream(std::span<const std::uint8_t> packet);
  virtual int SendServerDatagram(std::span<const std::uint8_t> packet);
  virtual void KeepAlive();
  // Forgets the transports, then Close. 0.
  virtual int ResetSession();
  // Leaves the session: role none, the run command, the sockets and the session go. 0.
  virtual int Close();
  // Close, a fresh session object and InitializeConnection. 0.
  virtual int CreateDirectPlay();
  // Sets to and from and queues the packet for the next Run (the queue owns it).
  virtual void QueueSend(std::uint32_t to, std::unique_ptr<CNetPacket> packet);
  // Sets to and from and sends the packet at once (SendNow); its result.
  virtual int Send(std::uint32_t to, std::unique_ptr<CNetPacket> packet);
  // Chooses the transport at the selected index, moving on past unavailable ones. 0.
  virtual int InitializeConnection();
  // Hosts (mode 1, or mode 0 with no session found) or joins (mode 2, or mode 0 with sessions)
  // a session, or the lobby's session when lobby-launched. 0, kErrNoSessions, kErrConnecting,
  // kErrFail, or -1 when the session links fail.
  virtual int OpenSession(int mode, std::uint32_t user1, std::uint32_t user2, std::uint32_t user3, std::uint32_t user4);
  // 0 when the lobby launcher's settings were read, 1 when there are none.
  virtual int ReadLobbyLauncherInfos();
  // Asks the launcher for the connection settings (registering this game for launchers first):
  // 0 and the engine lobby-launched, or kErrFail when not lobby-launched.
  virtual int GetLobbyConnection();

  // Parameters: CNodGroup's three, then "SessionName" (3) and "PlayerName" (4), texts.
  int GetParamCount() override;
  CNodParam* GetParamDesc(CNodStack* path) override;
  int GetParam(CNodStack* path, ParamValueRef* out) override;

  bool IsStarted() const { return m_started; }
  bool IsLobbied() const { return m_lobbied; }
  void SetApplicationGuid(const platform::Guid& guid) { m_applicationGuid = guid; }
  const platform::Guid& GetApplicationGuid() const { return m_applicationGuid; }
  // Where sessions are hosted and looked for, and the side channel's port on a host.
  void SetTransportSettings(const platform::dplay::TransportSettings& settings) { m_transport = settings; }
  void SetSidePort(std::uint16_t port) { m_sidePort = port; }

  SessionRole GetSessionRole() const { return m_role; }
  std::uint32_t GetLocalPlayerId() const { return m_localPlayerId; }
  int GetPlayerCount() const { return static_cast<int>(m_players.size()); }
  CNodDPPlayer* FindPlayer(std::uint32_t id) const;
  std::int32_t GetPlayerLobbyId(std::uint32_t id) const;
  // The record's name, or null without a record of that id.
  const std::string* GetPlayerNameById(std::uint32_t id) const;
  // The record's position in the player list, or -1.
  int GetPlayerIndex(std::uint32_t id) const;
  CNodDPPlayer* GetLocalPlayer() const { return m_localPlayer.Get(); }
  CNodDPPlayer* GetHostPlayer() const { return m_hostPlayer.Get(); }
  const std::string& GetPlayerName() const { return m_playerName; }
  // Also renames the local record when there is one.
  void SetPlayerName(const std::string& name);
  // The name of the next session's player only; the local record keeps its own.
  void SetDefaultPlayerName(const std::string& name) { m_playerName = name; }
  const std::string& GetSessionName() const { return m_sessionName; }
  void SetSessionName(const std::string& name) { m_sessionName = name; }
  // Stores n; a host of a session it opened itself also writes it into the session.
  virtual void SetMaxPlayers(int n);
  int GetMaxPlayers() const { return m_maxPlayers; }
  // The selected session's maximum players and user words; kErrNoSessions (all zero) without one.
  int GetSelectedSessionInfo(std::uint32_t* maxPlayers, std::array<std::uint32_t, 4>* user) const;
  // Finds the sessions of the application id again (waiting up to 2500 ms).
  void RefreshSessions();
  // The open session's players into the player list; -1 without an open session.
  int RefreshPlayers();
  // This program's product version, its four numbers packed lowest byte first.
  static std::uint32_t GetProductVersion();

  // Transports and sessions as the menus list them.
  const std::vector<NodRef<CNodDPConnection>>& GetConnections() const { return m_connections; }
  const std::vector<NodRef<CNodDPSession>>& GetSessions() const { return m_sessions; }
  const std::vector<NodRef<CNodDPPlayer>>& GetPlayers() const { return m_players; }
  int GetSelectedProvider() const { return m_selectedProvider; }
  void SelectProvider(int index) { m_selectedProvider = index; }
  int GetSelectedSession() const { return m_selectedSession; }
  void SelectSession(int index) { m_selectedSession = index; }

  // Packet builders: the header with the network time and size; the caller fills the payload and
  // gives the packet to Send or QueueSend. NewMessage leaves the type word 0; NewEngineMessage
  // writes 0x01010000 | number, the object's class id and network id; NewObjectMessage writes
  // 0x02010000 | number and the object's network id.
  std::unique_ptr<CNetPacket> NewMessage(std::size_t payloadSize);
  std::unique_ptr<CNetPacket> NewEngineMessage(const CNod& object, std::size_t payloadSize, std::uint16_t number);
  std::unique_ptr<CNetPacket> NewObjectMessage(const CNod& object, std::size_t payloadSize, std::uint16_t number);
  // A chat line to every player (through the queue).
  void SendChat(std::string_view text);
  void SetChatHook(ChatHook hook) { m_chatHook = std::move(hook); }
  // Turns delivery of received chat off (non-zero) or on; the previous setting.
  int SetChatMute(int mute);
  void SetGameLink(NetworkGameLink* link) { m_gameLink = link; }

  // The networked-object table. RegisterNetObject: kNoNetId asks for the object's own id or the
  // next free one; the id used, or kNoNetId when the id is taken by another object, above 1023
  // or none is free (the table unchanged). The object's network word becomes id | flags << 24.
  std::uint32_t RegisterNetObject(CNod* object, std::uint8_t flags, std::uint32_t id) override;
  // An object made from `player`'s create message, registered with flags 0 as RegisterNetObject
  // does; also kNoNetId (and one log line) once kMaxPeerObjects objects of the players of that
  // player's connection (Session::ConnectionOf) are in the table, or for a player the session does
  // not know. The object leaves the table when it dies or its player leaves.
  std::uint32_t RegisterPeerObject(CNod* object, std::uint32_t player, std::uint32_t id) override;
  // The object under id, or null.
  CNod* GetNetObject(std::uint32_t id) const override;
  // Empties the table: the next automatic id is 0.
  void ResetNetObjects();
  static std::uint32_t GetObjectNetId(const CNod& object);
  // Every registered object without kFlagNotAnnounced is told kEventJoined for the player.
  void AnnounceObjectsTo(std::uint32_t player);

  // framework::NetObjectLink: object and engine messages for game objects and engines.
  int SendObjectMessage(const CNod* object, std::uint32_t to, std::uint32_t type,
                        std::span<const std::uint8_t> payload) override;
  bool ReadObjectMessage(const CNetPacket* packet, framework::NetObjectMessage* out) override;
  int SendEngineMessage(const CNod* object, std::uint32_t to, std::uint32_t number,
                        std::span<const std::uint8_t> payload) override;
  bool ReadEngineMessage(const CNetPacket* packet, framework::NetEngineMessage* out) override;
  // A recorded player of the session may update a registered object.
  bool MayUpdate(std::uint32_t player, const CNod* object) override;
  void ForgetNetObject(const CNod* object) override;

 protected:
  // Where a packet came from, for the trust rules.
  enum class Route : std::uint8_t { kSession, kSideChannel, kServerLink, kServerDatagram };

  // A new record for the player appended to the list; when the open session names it the host,
  // it becomes the host record (a client also learns the host's datagram address).
  CNodDPPlayer* AddPlayer(std::uint32_t id, const std::string& name);
  // 0 when a record with that id was removed, else -1. The local and host records are
  // forgotten with theirs.
  int RemovePlayer(std::uint32_t id);
  // Ends every frame of the session setup: the run command, the side channel and, lobby-launched,
  // the race-server link with its check; a client then sends its player info. 0, or -1 when the
  // race server refused the player.
  int StartSessionLinks();
  // Every registered object with kFlagTellPlayers gets SendNetMessage(player, event, 0).
  void TellObjects(std::uint32_t player, int event);
  // The race-server link is gone: objects told kEventLinkLost once, the local record removed,
  // the link closed.
  void LoseServerLink();
  // Checks, numbers and hands on one received packet (see the class comment).
  void DispatchPacket(std::span<std::uint8_t> bytes, std::uint32_t from, Route route,
                      const platform::net::Endpoint& source = {});
  // One datagram of the side channel from `source`: the race server's, or a player's with its key.
  void OnDatagram(std::span<std::uint8_t> bytes, const platform::net::Endpoint& source);
  // Whether a datagram from `source` may speak for the player its from field names.
  virtual bool IsRaceServer(const platform::net::Endpoint& source) const;

  std::uint16_t SidePort() const { return m_sidePort; }
  bool IsTcpIp() const;

  bool m_started = false;
  bool m_lobbied = false;
  // The session runs through the race server (player ids are lobby ids).
  bool m_raceServerRoad = false;
  std::unique_ptr<platform::dplay::Session> m_directPlay;
  std::unique_ptr<platform::dplay::LobbyClient> m_lobby;
  platform::dplay::ConnectionSettings m_connectionSettings;
  std::optional<platform::net::UdpSocket> m_udpSocket;
  std::optional<platform::net::StreamSocket> m_serverSocket;
  platform::Guid m_currentProvider;
  SessionRole m_role = SessionRole::kNone;
  std::uint32_t m_localPlayerId = 0;
  NodRef<CNodDPPlayer> m_localPlayer;
  NodRef<CNodDPPlayer> m_hostPlayer;
  std::vector<NodRef<CNodDPPlayer>> m_players;
  std::string m_playerName;
  std::uint32_t m_lastKeepAlive = 0;
  platform::net::Endpoint m_lastDatagramSource;
  NetworkGameLink* m_gameLink = nullptr;
  StreamReassembly m_stream;
  // A client asks again this long (ms) after the host deferred its join.
  int m_joinRetryMs = 1000;
  // The race server's answer to a player it refuses: the link is reset within this time (ms)
  // after the INIT frame; the link check waits no longer for it.
  int m_linkCheckMs = 1000;

 private:
  // Session set-up (CDPlayEngine_session.cpp).
  void EnumConnections();
  bool IsApplicationRegistered() const;
  void RegisterApplication() const;
  int OpenLobbiedSession();
  int OpenJoinedSession();
  int OpenHostedSession(std::uint32_t user1, std::uint32_t user2, std::uint32_t user3, std::uint32_t user4);
  // The local record with its lobby id and version, then the links.
  int FinishOpen(const std::string& name);
  // Packets (CDPlayEngine_packets.cpp).
  int SendNow(std::uint32_t to, const CNetPacket& packet);
  int SendDatagrams(std::uint32_t to, const CNetPacket& packet);
  void FlushSendQueue();
  // False when the session's queue failed (Run ends for this frame).
  bool ReadSessionQueue();
  void OnSystemMessage(const platform::dplay::ReceivedMessage& message);
  // Dispatch (CDPlayEngine_dispatch.cpp).
  // `from` is the sender as the route vouches for it: the session layer's on the session road,
  // the packet's own on the others (checked against the recorded address on the side channel).
  bool IsTrusted(const CNetPacket& packet, std::uint32_t from, Route route,
                 const platform::net::Endpoint& source) const;
  void OnControlMessage(CNetPacket& packet, std::uint32_t from, Route route);
  void OnJoinRequest(std::uint32_t from);
  void OnHostHello(const CNetPacket& packet);
  void OnPlayerInfo(const CNetPacket& packet, std::uint32_t from, Route route);
  void OnOtherPlayer(const CNetPacket& packet);
  void OnSideKey(const CNetPacket& packet);
  void OnPlayerLeft(std::uint32_t from);
  void OnChat(const CNetPacket& packet, std::uint32_t from);
  void SendHostHello(std::uint32_t to);
  void SendSessionFull(std::uint32_t to);
  // This machine's player info, as a client tells the host its datagram address.
  std::unique_ptr<CNetPacket> MakePlayerInfo();
  // The host to a newcomer on the side channel: the key of its datagrams with the host, and
  // with each other player (told to both).
  void DealSideKeys(std::uint32_t newcomer);
  void SendSideKey(std::uint32_t to, std::uint32_t about, const CNodDPPlayer::SideKey& key);
  // Whether a datagram that does not come from the recorded address of the player its from field
  // names may tell the host that address: a newcomer's own player info from its session
  // connection's address.
  bool MayTellAddress(const CNetPacket& packet, std::uint32_t from, const platform::net::Endpoint& source) const;
  // The host's answer to a newcomer's player info: its hello, and every player's address to all.
  void WelcomePlayer(std::uint32_t newcomer);
  // Sockets (CDPlayEngine_sockets.cpp).
  bool OpenSideChannel();
  int CheckServerLink();
  void ReadServerLink();
  void ReadSideChannel();
  // Objects (CDPlayEngine_objects.cpp).
  bool TakeOffFreeList(std::uint32_t id);
  // The slot emptied and its id the next free one.
  void FreeNetSlot(std::uint32_t id);
  // The connection a player's creates count against; nullopt for a player the session does not
  // know.
  std::optional<std::uint32_t> ConnectionOf(std::uint32_t player) const;
  std::uint32_t CountPeerObjects(std::uint32_t connection) const;
  // The objects the player's create messages made leave the table (it left).
  void ReleasePeerObjects(std::uint32_t player);

  std::vector<NodRef<CNodDPConnection>> m_connections;
  int m_tcpProviderIndex = -1;
  int m_selectedProvider = -1;
  std::vector<NodRef<CNodDPSession>> m_sessions;
  int m_selectedSession = -1;
  std::vector<NodRef<CNodDPMessage>> m_sendQueue;
  std::array<CNod*, kTableSize> m_netObjects{};
  std::array<std::uint32_t, kTableSize> m_netNext{};
  std::uint32_t m_netFreeHead = 0;
  std::uint32_t m_netHighestId = 0;
  // The player whose create message made the object under each id, and its connection.
  struct PeerMaker {
    std::uint32_t player = 0;
    std::uint32_t connection = 0;
  };
  std::array<std::optional<PeerMaker>, kTableSize> m_netMaker{};
  // Connections told once that their creates are refused.
  std::set<std::uint32_t> m_peerRefusalLogged;
  NodRef<CNodCmdCallEngineRun> m_runCommand;
  platform::Guid m_applicationGuid;
  std::string m_sessionName;
  int m_chatMute = 0;
  // The chat lines each player may still show, by player id.
  std::map<std::uint32_t, platform::Allowance> m_chatAllowances;
  int m_maxPlayers = 8;
  bool m_sendQueuePending = false;
  ChatHook m_chatHook;
  platform::dplay::TransportSettings m_transport;
  std::uint16_t m_sidePort = kDefaultSidePort;
  std::array<std::uint8_t, kReceiveBufferSize> m_receiveBuffer{};
  // A datagram being sent: the packet and the key of its receiver.
  std::vector<std::uint8_t> m_datagram;
};

// The network engine, or null before it exists and after it is gone.
CDPlayEngine* TheNetworkEngine();
