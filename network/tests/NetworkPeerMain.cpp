// The peer program of the network tests.
//   network_peer host <output file>
//     hosts a session (1, 11, 22, 33, 44) as "Ana" on 127.0.0.1 with an object under id 0 (flags
//     2) and writes what happens to the output file: "ports SESSION SIDE" (the session port and
//     the side channel's port it took), "role R", "event PLAYER EVENT", "object FROM TYPE HEX"
//     (answered with object message 8 carrying the same bytes), "chat NAME TEXT", "log TAG: TEXT"
//     and "state ..." whenever its players change. Its race counts as loaded once
//     "<output file>.loaded" exists. Ends on SIGTERM.
//   network_peer rogue <client id> <port>...
//     sends forged packets (some in the name of the client) to every side-channel port given,
//     then ends.
//   network_peer member <output file> <session port> <host side port> <client side port> <client id>
//     joins the host's session as "Eve" and writes "joined ID"; once "<output file>.go" exists it
//     forges the host's control messages and player info about others through the session and,
//     from its recorded datagram address and with its keys, player info about others on the side
//     channel; then chats "done" through the session and "udp-done" on the side channel, writes
//     "sent", and stays in the session until SIGTERM.
//   network_peer lobby-result
//     lobby-launched: sends the three lobby results and one of an unknown kind, then ends.
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>

#include "network/CDPlayQRNEngine.h"
#include "network/NetFunctions.h"
#include "network/detail/ControlMessages.h"
#include "network/tests/NetworkTestSupport.h"
#include "platform/log/Log.h"
#include "platform/net/UdpSocket.h"

namespace {

volatile std::sig_atomic_t g_stop = 0;

// Lines come from the game's thread and, logged, from the session's worker.
class Output {
 public:
  explicit Output(std::string path) : m_out(std::move(path), std::ios::app) {}
  void Line(const std::string& line) {
    std::lock_guard lock(m_mutex);
    m_out << line << std::endl;
  }

 private:
  std::mutex m_mutex;
  std::ofstream m_out;
};

void RunUntilStopped(CDPlayEngine& engine, const std::function<void()>& afterFrame) {
  network_test::RunUntil(
      [&] {
        engine.Run();
        afterFrame();
      },
      [] { return g_stop != 0; }, std::chrono::minutes(2));
}

std::string Hex(const std::vector<std::uint8_t>& bytes) {
  std::string text;
  char digits[3];
  for (std::uint8_t b : bytes) {
    std::snprintf(digits, sizeof digits, "%02x", b);
    text += digits;
  }
  return text;
}

// The race counts as loaded once the test says so.
class PeerGame : public NetworkGameLink {
 public:
  explicit PeerGame(std::string loadedFile) : m_loadedFile(std::move(loadedFile)) {}
  bool IsRaceLoaded() override { return std::filesystem::exists(m_loadedFile); }
  bool IsRaceStarted() override { return false; }
  std::vector<std::uint32_t> GetBoatOwners() override { return owners; }
  std::optional<LobbyRaceResult> GetPlayerResult() override { return result; }

  std::vector<std::uint32_t> owners;
  std::optional<LobbyRaceResult> result;

 private:
  std::string m_loadedFile;
};

// The host's object: writes what it is told and answers object packets with type 8.
class EchoObject : public CNod {
 public:
  EchoObject(CDPlayEngine& engine, Output& out) : m_engine(engine), m_out(out) {}
  int SendNetMessage(std::uint32_t player, int event, std::intptr_t) override {
    m_out.Line("event " + std::to_string(player) + " " + std::to_string(event));
    return 0;
  }
  int OnNetMessage(std::uint32_t from, CNetPacket* packet) override {
    const auto bytes = packet->Bytes();
    const std::vector<std::uint8_t> payload(bytes.begin() + CNetPacket::kObjectHeaderSize, bytes.end());
    m_out.Line("object " + std::to_string(from) + " " + std::to_string(packet->GetType()) + " " + Hex(payload));
    m_engine.SendObjectMessage(this, from, 8, payload);
    return 0;
  }

 private:
  CDPlayEngine& m_engine;
  Output& m_out;
};

std::string State(const CDPlayEngine& engine) {
  std::ostringstream state;
  state << "state " << engine.GetPlayerCount() << " host "
        << (engine.GetHostPlayer() ? engine.GetHostPlayer()->playerId : 0) << " role "
        << static_cast<int>(engine.GetSessionRole());
  for (const NodRef<CNodDPPlayer>& player : engine.GetPlayers())
    state << " " << player->playerId << "@" << player->address.ToString() << ":" << player->name;
  return state.str();
}

int Host(const std::string& output) {
  std::signal(SIGTERM, [](int) { g_stop = 1; });
  Output out(output);
  platform::SetLogSink([&out](std::string_view tag, std::string_view text) {
    out.Line("log " + std::string(tag) + ": " + std::string(text));
  });
  PeerGame game(output + ".loaded");
  CDPlayQRNEngine engine;
  engine.SetGameLink(&game);
  engine.SetChatHook(
      [&out](const std::string& name, const std::string& text, int) { out.Line("chat " + name + " " + text); });
  engine.SetPlayerName("Ana");
  engine.SetSessionName("Ana's session");
  std::uint16_t sessionPort = 0;
  const int role = network_test::HostSession(engine, &sessionPort);
  auto object = NodRef<EchoObject>::Adopt(new EchoObject(engine, out));
  engine.RegisterNetObject(object.Get(), CDPlayEngine::kFlagTellPlayers, 0);
  if (const CNodDPPlayer* local = engine.GetLocalPlayer()) {
    out.Line("ports " + std::to_string(sessionPort) + " " + std::to_string(local->address.port));
  }
  out.Line("role " + std::to_string(role));
  std::string last;
  RunUntilStopped(engine, [&] {
    const std::string state = State(engine);
    if (state != last) out.Line(last = state);
  });
  platform::SetLogSink({});
  return 0;
}

// Every forgery once to every port: none may change what its receiver knows.
int Rogue(std::uint32_t client, const std::vector<std::uint16_t>& ports) {
  using network_test::PacketBytes;
  auto socket = platform::net::UdpSocket::Open(0);
  if (!socket) return 1;
  const std::vector<std::uint8_t> noNul(12, 'x');
  std::vector<std::uint8_t> playerInfo;
  for (int i = 0; i < 4; ++i) playerInfo.push_back(static_cast<std::uint8_t>(client >> (8 * i)));
  playerInfo.insert(playerInfo.end(), {0x16, 0, 0, 0});
  playerInfo.insert(playerInfo.end(), {'E', 'v', 'e', 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 0, 0});
  const std::vector<std::vector<std::uint8_t>> forged = {
      PacketBytes(0, client, 0x02010007, {0, 0, 0, 0, 0xEE}),  // as a client, from the wrong address
      PacketBytes(0, 1, 0x02010007, {0, 0, 0, 0, 0xEE}),       // as the host, from the wrong address
      PacketBytes(0, 0x999, 0x02010007, {0, 0, 0, 0, 0xEE}),   // nobody's id
      PacketBytes(1, client, 0x00000002, playerInfo),          // player info for a known player
      PacketBytes(0, 1, 0x00000040, {}),                       // player left, not from the server
      PacketBytes(0, client, 0x00000040, {}),
      PacketBytes(0, 1, 0x00000005, {}),                     // session full
      PacketBytes(0, 1, 0x00000004, {}),                     // join deferred
      PacketBytes(0, client, 0x02010007, {99, 0, 0, 0, 1}),  // an unregistered id
      PacketBytes(0, client, 0x08010001, {1, 2, 3, 4}),      // class 0x08
      PacketBytes(0, client, 0x02010007, {0, 0, 0, 0}, 0),   // size fields 0, 19, 9000
      PacketBytes(0, client, 0x02010007, {0, 0, 0, 0}, 19),
      PacketBytes(0, client, 0x02010007, {0, 0, 0, 0}, 9000),
      PacketBytes(0, client, 0x04010000, noNul),  // chat without its end
      PacketBytes(0, 1, 0x00000001,
                  {1, 0, 0, 0, 'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x', 1, 0, 0, 0}),
      {},  // an empty datagram
      {1, 2, 3},
  };
  for (std::uint16_t port : ports) {
    for (const auto& datagram : forged) socket->SendTo({platform::net::kLoopbackAddress, port}, datagram);
  }
  return 0;
}

// A player of the session that sends what it likes from its own player and datagram socket.
class MemberEngine : public CDPlayQRNEngine {
 public:
  void SendThroughSession(std::uint32_t to, const std::vector<std::uint8_t>& bytes) {
    if (m_directPlay) static_cast<void>(m_directPlay->Send(m_localPlayerId, to, bytes));
  }
  // A datagram to `player` at that port, with the key the host dealt for it.
  void SendDatagram(std::uint32_t player, std::uint16_t port, std::vector<std::uint8_t> bytes) {
    const CNodDPPlayer* record = FindPlayer(player);
    if (!m_udpSocket || record == nullptr || !record->sideKey) return;
    bytes.insert(bytes.end(), record->sideKey->begin(), record->sideKey->end());
    m_udpSocket->SendTo({platform::net::kLoopbackAddress, port}, bytes);
  }
};

int Member(const std::string& output, std::uint16_t sessionPort, std::uint16_t hostSidePort,
           std::uint16_t clientSidePort, std::uint32_t client) {
  using network_test::PacketBytes;
  namespace wire = network::detail;
  std::signal(SIGTERM, [](int) { g_stop = 1; });
  Output out(output);
  MemberEngine engine;
  engine.SetTransportSettings({sessionPort, platform::net::kLoopbackAddress});
  engine.SetSidePort(hostSidePort);
  engine.SetPlayerName("Eve");
  NetConnect();
  NetSelectProvider(engine.GetSelectedProvider());
  std::vector<std::string> names;
  network_test::RunUntil([&] { NetGetSessionNames(&names); }, [&] { return !names.empty(); });
  if (NetOpenSession(2, 0, 0, 0, 0) != 2) return 2;
  const std::uint32_t me = engine.GetLocalPlayerId();
  out.Line("joined " + std::to_string(me));

  constexpr std::uint32_t kHost = CDPlayEngine::kToHost;
  const platform::net::Endpoint elsewhere{platform::net::kLoopbackAddress, 9};
  const std::vector<std::uint8_t> hello = wire::EncodeHostHello({7, "Mallory", 1});
  const auto other = [&](std::uint32_t about) { return wire::EncodeOtherPlayer({elsewhere, about, 9, "Mallory", 1}); };
  const auto info = [](std::uint32_t about) { return wire::EncodePlayerInfo({{}, about, 5, "Mallory", 1}); };
  const auto chat = [](const std::string& text) { return std::vector<std::uint8_t>(text.begin(), text.end() + 1); };
  bool sent = false;
  RunUntilStopped(engine, [&] {
    if (sent || !std::filesystem::exists(output + ".go")) return;
    for (const auto& [to, bytes] : std::vector<std::pair<std::uint32_t, std::vector<std::uint8_t>>>{
             {0, PacketBytes(0, kHost, 1, hello)},
             {0, PacketBytes(0, kHost, 3, other(client))},
             {0, PacketBytes(0, kHost, 3, other(kHost))},
             {0, PacketBytes(0, kHost, 3, other(0x777))},
             {0, PacketBytes(0, kHost, 4, {})},
             {0, PacketBytes(0, kHost, 4, {})},
             {0, PacketBytes(0, kHost, 4, {})},
             {kHost, PacketBytes(kHost, client, 2, info(client))},
             {kHost, PacketBytes(kHost, me, 2, info(client))},
             {0, PacketBytes(0, kHost, 64, {})},
             {0, PacketBytes(0, kHost, 5, {})},
         }) {
      engine.SendThroughSession(to, bytes);
    }
    engine.SendChat("done");
    for (const auto& [player, port] : {std::pair{kHost, hostSidePort}, std::pair{client, clientSidePort}}) {
      for (std::uint32_t about : {client, kHost}) engine.SendDatagram(player, port, PacketBytes(0, me, 2, info(about)));
      engine.SendDatagram(player, port, PacketBytes(0, me, 0x04010000, chat("udp-done")));
    }
    sent = true;
    out.Line("sent");
  });
  return 0;
}

// A lobby-launched engine whose players are made directly.
class ResultEngine : public CDPlayQRNEngine {
 public:
  void AddRecord(std::uint32_t id, std::int32_t lobbyId, bool local) {
    CNodDPPlayer* record = AddPlayer(id, "p");
    record->lobbyId = lobbyId;
    if (local) m_localPlayer = NodRef<CNodDPPlayer>::Retain(record);
  }
};

int LobbyResult() {
  PeerGame game("");
  ResultEngine engine;
  engine.SetGameLink(&game);
  if (engine.GetLobbyConnection() != 0) return 2;
  engine.AddRecord(0x101, 11, true);
  engine.AddRecord(0x102, 22, false);
  engine.AddRecord(0x103, 33, false);
  game.owners = {0x102, 0x101, 0x999, 0x103};
  game.result = LobbyRaceResult{11, 25, true};
  bool ok = engine.SendLobbyResult(1) == 0 && engine.SendLobbyResult(2) == 0 && engine.SendLobbyResult(3) == 0;
  game.owners = {0x102, 0x103};
  ok = ok && engine.SendLobbyResult(2) == 0;
  return ok && engine.SendLobbyResult(4) == CDPlayEngine::kErrFail ? 0 : 3;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "host" && argc == 3) return Host(argv[2]);
  if (mode == "rogue" && argc > 3) {
    std::vector<std::uint16_t> ports;
    for (int i = 3; i < argc; ++i) ports.push_back(static_cast<std::uint16_t>(std::stoi(argv[i])));
    return Rogue(static_cast<std::uint32_t>(std::stoul(argv[2])), ports);
  }
  if (mode == "member" && argc == 7) {
    const auto port = [&](int i) { return static_cast<std::uint16_t>(std::stoi(argv[i])); };
    return Member(argv[2], port(3), port(4), port(5), static_cast<std::uint32_t>(std::stoul(argv[6])));
  }
  if (mode == "lobby-result") return LobbyResult();
  platform::Log("network_peer", "usage: network_peer host|rogue|member|lobby-result ...");
  return 64;
}
