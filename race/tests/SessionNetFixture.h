// SessionNetFixture: test support of the network race tests: a game network engine in a session
// the test scripts (role, players, lobby launch), keeping what it sends and telling queued from
// immediate sends; the race session registered under network id 0 with a scripted clock, its boats
// plain boats on frames of their own; the game engine, the menus' network pages, the overlay, the
// racing rules and the race session's link doubles; and a start folder with the race composite.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "engine3d/scene/CGMRepere.h"
#include "framework/nod/NodRef.h"
#include "framework/time/GameClock.h"
#include "network/CDPlayQRNEngine.h"
#include "network/LobbyLauncherBlock.h"
#include "race/CPartie.h"
#include "race/RaceArchiveLink.h"
#include "race/RaceFrontEndLink.h"
#include "race/network/RaceEngineLink.h"
#include "race/network/SessionMessage.h"
#include "simulation/SimulationLinks.h"
#include "simulation/boat/CBateau.h"
#include "simulation/weather/CMeteoView.h"
#include "tests/support/BehaviourFixture.h"
#include "tests/support/RulesDouble.h"
#include "tests/support/ScriptedNetwork.h"
#include "tests/support/SimulationLinkDoubles.h"

namespace session_net_test {

using Bytes = std::vector<std::uint8_t>;

inline constexpr std::uint32_t kHost = 1;
inline constexpr std::uint32_t kClient = 0x105;
inline constexpr std::uint32_t kOther = 0x106;
// The session's network id.
inline constexpr std::uint32_t kSessionNetId = 0;
inline constexpr const char* kComposite = "Site\\Composite\\Race.qrn";

// An active wind view: the host sends its shifts and seed, and a player applies them to it.
inline NodRef<CMeteoView> MakeActiveWind() {
  NodRef<CMeteoView> wind = NodRef<CMeteoView>::Adopt(new CMeteoView());
  wind->SetKind(CMeteoView::kKindWind);
  wind->SetActive(true);
  return wind;
}

// The game's network engine in a scripted session: the host is player 1; this machine is the host
// or kClient; kOther is recorded too.
class ScriptedGameEngine : public CDPlayQRNEngine {
 public:
  struct Sent {
    std::uint32_t to = 0;
    Bytes bytes;
    bool queued = false;
    std::uint16_t Type() const { return static_cast<std::uint16_t>(bytes[8] | (bytes[9] << 8)); }
    std::span<const std::uint8_t> Payload() const {
      return std::span<const std::uint8_t>(bytes).subspan(CNetPacket::kObjectHeaderSize);
    }
  };

  ScriptedGameEngine(framework::GameClock& clock, SessionRole role) : CDPlayQRNEngine(clock) {
    m_role = role;
    m_localPlayerId = role == SessionRole::kHost ? kHost : kClient;
    m_hostPlayer = NodRef<CNodDPPlayer>::Retain(AddPlayer(kHost, "Ana"));
    AddPlayer(kClient, "Bob|Lee");
    AddPlayer(kOther, "Cid");
    m_localPlayer = NodRef<CNodDPPlayer>::Retain(FindPlayer(m_localPlayerId));
  }
  // Lobby-launched, the lobby announcing this many players.
  void Lobby(std::uint32_t players) {
    const SessionRole role = m_role;
    LobbyLauncherBlock block;
    block.maxPlayers = players;
    ApplyLobbyLauncherBlock(block);
    m_role = role;
    m_lobbied = true;
  }
  void Leave(std::uint32_t player) { RemovePlayer(player); }
  int Send(std::uint32_t to, std::unique_ptr<CNetPacket> packet) override { return Keep(to, *packet, false), 0; }
  void QueueSend(std::uint32_t to, std::unique_ptr<CNetPacket> packet) override { Keep(to, *packet, true); }
  void KeepAlive() override { ++keepAlives; }
  int SendLobbyResult(int kind) override { return lobbyResults.push_back(kind), 0; }
  // The packet's bytes as the session's queue delivers them from that player.
  void Receive(Bytes bytes, std::uint32_t from) { DispatchPacket(bytes, from, Route::kSession); }

  // The packets sent of a message type, in order.
  std::vector<Sent> OfType(int type) const {
    std::vector<Sent> found;
    for (const Sent& s : sent) {
      if (s.Type() == type) found.push_back(s);
    }
    return found;
  }

  std::vector<Sent> sent;
  std::vector<int> lobbyResults;
  int keepAlives = 0;

 private:
  void Keep(std::uint32_t to, CNetPacket& packet, bool queued) {
    packet.SetTo(to);
    packet.SetFrom(m_localPlayerId);
    sent.push_back({to, Bytes(packet.Bytes().begin(), packet.Bytes().end()), queued});
  }
};

// The boats the race session makes: plain boats on frames of their own below the world; the kinds
// asked for are noted.
class BoatMaker {
 public:
  explicit BoatMaker(CGMRepere& world) : m_world(world) {}

  // A boat on a frame of its own (the frame holds it, the world the frame).
  CBateau* MakeBoat() {
    auto* frame = new CGMRepere();
    auto* boat = new CBateau();
    boat->AddRef();
    frame->SetAttachedObject(boat);
    m_world.AddChildFrame(frame);
    return boat;
  }

  std::vector<std::pair<std::uint32_t, int>> kinds;

 private:
  CGMRepere& m_world;
};

// The race session with its boats from the maker instead of the level bases' composites, noting
// the types of the messages each player sent it.
class MadeBoatsSession : public CPartie {
 public:
  explicit MadeBoatsSession(BoatMaker& maker) : m_maker(maker) {}
  CBateau* AddBoat(std::uint32_t flags, int index) override {
    m_maker.kinds.emplace_back(flags, index);
    return m_maker.MakeBoat();
  }
  int OnNetMessage(std::uint32_t from, CNetPacket* packet) override {
    if (packet != nullptr) typesFrom[from].insert(packet->GetNumber());
    return CPartie::OnNetMessage(from, packet);
  }

  // The types of the session messages from each player, whatever became of them.
  std::map<std::uint32_t, std::set<std::uint16_t>> typesFrom;

 private:
  BoatMaker& m_maker;
};

// The front end as the session's network commands reach it: the network pages opened, in order
// (true for the second).
class PagesDouble : public race::FrontEndLink {
 public:
  std::unique_ptr<race::RaceIndicators> MakeIndicators(CPartie&) override { return nullptr; }
  void OpenNetworkPage(bool second) override { opened.push_back(second); }

  std::vector<bool> opened;
};

// The game engine as the session's network commands reach it.
class EngineDouble : public race::RaceEngineLink, public race::RaceArchiveLink {
 public:
  bool IsRaceLoaded() override { return loaded; }
  int LoadRace() override { return ++loads, 0; }
  void Render() override { ++renders; }
  int ResetCameraViewports() override { return ++viewResets, 0; }
  bool ReloadTextures() override { return true; }
  std::string GetStartFolder() const override { return startFolder; }
  std::string GetBaseFolder() const override { return startFolder + "/"; }
  std::uint32_t OpenBaseFolder(const std::string&) override { return 0; }
  std::uint32_t LoadComposite(const std::string&) override { return 1; }
  void SetVariantIndex(std::int32_t) override {}

  bool loaded = true;
  int loads = 0;
  int renders = 0;
  int viewResets = 0;
  std::string startFolder;
};

class SessionNetFixture : public behaviour_test::BehaviourFixture {
 protected:
  void SetUp() override {
    BehaviourFixture::SetUp();
    engine.startFolder = Base().string();
    std::filesystem::create_directories(Base() / "Site" / "Composite");
    std::ofstream(Base() / "Site" / "Composite" / "Race.qrn") << "composite";
    race::InstallEngineLink(&engine);
    race::InstallArchiveLink(&engine);
    race::InstallFrontEndLink(&pages);
    simulation::Install<simulation::FrontEndLink>(&overlay);
    simulation::Install<simulation::RulesLink>(&rules);
    simulation::Install<simulation::RaceLink>(&raceLink);
    raceLink.session = simulation::RaceLink::SessionState{};
    clock.StartRaceClock();
  }
  void TearDown() override {
    session.Reset();
    network.reset();
    world->RemoveAllChildFrames();
    simulation::Install<simulation::RaceLink>(nullptr);
    simulation::Install<simulation::RulesLink>(nullptr);
    simulation::Install<simulation::FrontEndLink>(nullptr);
    race::InstallFrontEndLink(nullptr);
    race::InstallArchiveLink(nullptr);
    race::InstallEngineLink(nullptr);
    CBateau::ClearBoats();
    CObjQRN::ClearRegistry();
    BehaviourFixture::TearDown();
  }

  // The network engine in that role, then the session registered as the game registers it.
  void Open(SessionRole role) {
    network = std::make_unique<ScriptedGameEngine>(clock, role);
    session = NodRef<CPartie>::Adopt(new MadeBoatsSession(boats));
    session->SetClock(clock);
    network->RegisterNetObject(session.Get(), CDPlayEngine::kFlagTellPlayers, kSessionNetId);
  }
  // The local player's boat (the session's and the boats' local player).
  CBateau* PlayerBoat() {
    CBateau* boat = boats.MakeBoat();
    session->SetPlayerBoat(boat);
    raceLink.player = boat;
    return boat;
  }
  // The race starts so far, by the countdowns they posted (none on a course with the short
  // countdown).
  std::size_t RaceStarts() const {
    const std::vector<std::string> texts = overlay.RaceTexts();
    return static_cast<std::size_t>(std::count(texts.begin(), texts.end(), "COUNTDOWN"));
  }
  // A session message as received from `from`, stamped `stamp`; the size field says `size` when
  // given.
  void Deliver(int type, std::uint32_t from, const Bytes& payload, std::uint32_t stamp = 0, std::uint32_t size = 0) {
    network->Receive(
        test_support::ObjectMessageBytes(network->GetLocalPlayerId(), from, static_cast<std::uint16_t>(type), stamp,
                                         kSessionNetId, payload, size),
        from);
  }
  void SetNow(std::int64_t ms) { now = ms; }
  void Frame(std::int64_t ms) {
    now += ms;
    clock.AdvanceFrame(false);
  }

  std::int64_t now = 50000;
  framework::GameClock clock{[this] { return now; }};
  NodRef<CGMRepere> world = NodRef<CGMRepere>::Adopt(new CGMRepere());
  BoatMaker boats{*world};
  EngineDouble engine;
  PagesDouble pages;
  test_support::OverlayDouble overlay;
  test_support::RulesDouble rules;
  test_support::RaceDouble raceLink;
  std::unique_ptr<ScriptedGameEngine> network;
  NodRef<CPartie> session;
};

}  // namespace session_net_test
