// Tests of library sound objects and the sound engine on OpenAL Soft's loopback device.
#include "sound/CSoundObj.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <memory>
#include <vector>

#include "framework/nod/ClassIds.h"
#include "framework/services/NetObjectLink.h"
#include "sound/CProcDSound.h"
#include "sound/CProcWaveFile.h"
#include "sound/CSoundEngine.h"
#include "sound/CSoundObj3D.h"
#include "sound/CSoundObjSound.h"
#include "sound/SoundLibrary.h"
#include "sound/detail/RiffWave.h"
#include "tests/support/AudioTestBackend.h"
#include "tests/support/TestSoundEngine.h"
#include "tests/support/WaveFiles.h"

// Packets exist only as this test's own type; the link double below decodes them.
class CNetPacket {
 public:
  uint32_t type = 0;
  std::vector<uint8_t> payload;
};

namespace {

// The engine as the main engine's factory makes it: 3-D mode, initialised on the loopback output,
// which mixes only what the test renders.
class SoundEngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_engine = soundtest::MakeSoundEngine();
    ASSERT_TRUE(m_engine->IsInitialised());
    m_long = m_folder.Write("long.wav", soundtest::MakeWave(soundtest::Pcm(1, 16), soundtest::ToneBytes(1000)));
    m_short = m_folder.Write("short.wav", soundtest::MakeWave(soundtest::Pcm(1, 16), soundtest::ToneBytes(300)));
  }
  void TearDown() override { m_engine->Release(); }
  // A loaded plain sound held by the test.
  CSoundObjSound* Loaded(const std::filesystem::path& path, int mode = CSoundObj::kModePlain) {
    auto* sound = new CSoundObjSound();
    sound->AddRef();
    // The sound is reference counted, so the deleter calls Release instead of delete; the engine's
    // list may hold a reference of its own.
    m_held.emplace_back(sound, [](CSoundObj* s) { s->Release(); });
    EXPECT_EQ(sound->Open(path.string(), mode), 0);
    EXPECT_EQ(sound->Load(), 0);
    return sound;
  }
  static uint32_t Cursor(CSoundObj* sound) {
    // The cast relies on the chain ending in a CProcDSound that has its buffer, so call this on
    // loaded sounds.
    return static_cast<CProcDSound*>(sound->GetOutput())->GetBuffer()->GetCurrentPosition();
  }
  platform::audio::testing::LoopbackAudio m_output;
  soundtest::TempFolder m_folder;
  std::filesystem::path m_long;
  std::filesystem::path m_short;
  CSoundEngine* m_engine = nullptr;
  // Declared last and so destroyed first: the test's references to the sounds go before the
  // loopback output does.
  std::vector<std::unique_ptr<CSoundObj, void (*)(CSoundObj*)>> m_held;
};

TEST_F(SoundEngineTest, ChainsFollowKindAndMode) {
  struct Case {
    bool placed;
    int mode;
    int members;
    bool lips;
  };
  // Mode 1 adds a third processor to both kinds. Mode 2 adds the lip processor to a plain sound,
  // while a placed one then gets the same number of members as in mode 0.
  for (const Case c : {Case{false, 0, 2, false}, Case{false, 1, 3, false}, Case{false, 2, 3, true},
                       Case{true, 0, 2, false}, Case{true, 1, 3, false}, Case{true, 2, 2, false}}) {
    std::unique_ptr<CSoundObj> sound(c.placed ? static_cast<CSoundObj*>(new CSoundObj3D()) : new CSoundObjSound());
    // No such file is written: Open builds the chain without reading, and a bad name shows at
    // Load.
    ASSERT_EQ(sound->Open("x.wav", c.mode), 0);
    EXPECT_EQ(sound->GetChain().GetProcessorCount(), c.members) << c.placed << c.mode;
    EXPECT_EQ(sound->GetLips() != nullptr, c.lips) << c.placed << c.mode;
    EXPECT_EQ(sound->GetReader()->GetName(), "x.wavWAVEPROC");
  }
}

TEST_F(SoundEngineTest, SecondOpenKeepsTheFirstChainAndLoadReadsOnce) {
  CSoundObjSound* sound = Loaded(m_long);
  EXPECT_EQ(sound->Open(m_short.string(), 1), 0);
  EXPECT_EQ(sound->GetFileName(), m_long.string());
  EXPECT_EQ(sound->GetChain().GetProcessorCount(), 2);
  // With the file gone, a second Load succeeds because it does not read again.
  std::filesystem::remove(m_long);
  EXPECT_EQ(sound->Load(), 0);
  EXPECT_EQ(m_engine->GetSoundCount(), 1);
}

TEST_F(SoundEngineTest, PlayRestartsOrGoesOnFromTheCursor) {
  CSoundObjSound* sound = Loaded(m_long);
  ASSERT_EQ(sound->Play(true, true), 0);
  ASSERT_EQ(sound->SetPlayPosition(0.5f), 0);
  // Half way is 22050, so the whole sound spans 44100. The loopback output mixes nothing between
  // these calls, so the positions can be compared.
  EXPECT_GE(Cursor(sound), 22050u);
  ASSERT_EQ(sound->Play(true, true), 0);
  EXPECT_LT(Cursor(sound), 22050u);
  EXPECT_EQ(sound->IsPlaying(), 1);
  sound->SetPlayPosition(0.75f);
  ASSERT_EQ(sound->Stop(), 0);
  const uint32_t stopped = Cursor(sound);
  // Three quarters of 44100 is 33075; the bound is one lower to let the position be rounded down.
  EXPECT_GE(stopped, 33074u);
  ASSERT_EQ(sound->Play(false, false), 0);
  EXPECT_GE(Cursor(sound), stopped);
}

TEST_F(SoundEngineTest, BadFilesAndMissingOutputsReportTheirCodes) {
  auto* missing = new CSoundObjSound();
  missing->AddRef();
  // Before Open there is no chain: Load and Stop answer 1, while Pause, Resume and SetPlayPosition
  // answer -1.
  EXPECT_EQ(missing->Load(), 1);  // not built
  EXPECT_EQ(missing->Stop(), 1);
  EXPECT_EQ(missing->Pause(), -1);
  EXPECT_EQ(missing->Resume(), -1);
  EXPECT_EQ(missing->SetPlayPosition(0.5f), -1);
  ASSERT_EQ(missing->Open((m_folder.Path() / "none.wav").string(), 0), 0);
  EXPECT_EQ(missing->Load(), 1);
  EXPECT_EQ(missing->Play(false, true), 1);
  EXPECT_EQ(m_engine->GetSoundCount(), 1);  // listed though not loaded
  EXPECT_EQ(missing->Load(), 1);
  EXPECT_EQ(m_engine->GetSoundCount(), 1) << "a retry lists it no second time";
  // A sound whose Load failed is still on the list, so Unload is needed to take it off, even
  // though it answers 1.
  EXPECT_EQ(missing->Unload(), 1);
  EXPECT_EQ(m_engine->GetSoundCount(), 0);
  missing->Release();
}

TEST_F(SoundEngineTest, FinishedOneShotsLeaveAtTheNextRunKeptSoundsStay) {
  // The engine makes and holds this sound itself; the test has no pointer to it and follows it by
  // the count alone.
  ASSERT_EQ(m_engine->PlaySoundFile(m_short.string(), false, CSoundObj::kPlain, 0), 0);
  CSoundObjSound* kept = Loaded(m_short);
  ASSERT_EQ(kept->Play(false, true), 0);
  EXPECT_EQ(m_engine->GetSoundCount(), 2);
  EXPECT_EQ(m_engine->Run(), 0);
  EXPECT_EQ(m_engine->GetSoundCount(), 2);  // still playing
  // The condition calls Run because finished one-shots leave the list there, not at the moment
  // their audio ends. It waits both for the kept sound to stop and for the list to shrink to one.
  EXPECT_TRUE(m_output.RenderUntil([&] {
    EXPECT_EQ(m_engine->Run(), 0);
    return kept->IsPlaying() == 0 && m_engine->GetSoundCount() == 1;
  }));
  EXPECT_EQ(m_engine->GetSoundCount(), 1);
  EXPECT_EQ(m_engine->GetSounds().GetHead(), kept);
  EXPECT_EQ(m_engine->Run(), 0);
  EXPECT_EQ(m_engine->GetSoundCount(), 1);
  // An unknown kind and a missing file both answer 1 and leave nothing on the list, unlike a
  // failed Load on a sound the caller made, which stays listed.
  EXPECT_EQ(m_engine->PlaySoundFile(m_short.string(), false, 7, 0), 1);
  EXPECT_EQ(m_engine->PlaySoundFile((m_folder.Path() / "none.wav").string(), false, CSoundObj::kPlain, 0), 1);
  EXPECT_EQ(m_engine->GetSoundCount(), 1);
}

TEST_F(SoundEngineTest, PauseAllResumesOnlyWhatItPaused) {
  CSoundObjSound* playing = Loaded(m_long);
  // Loaded but never played, so a resume that started all sounds would be caught here.
  CSoundObjSound* stopped = Loaded(m_long);
  playing->Play(true, true);
  EXPECT_EQ(m_engine->PauseAll(true), 0);
  EXPECT_EQ(playing->IsPaused(), 1);
  EXPECT_EQ(stopped->IsPaused(), 0);
  EXPECT_EQ(playing->IsPlaying(), 0);
  EXPECT_EQ(m_engine->PauseAll(false), 0);
  EXPECT_EQ(playing->IsPlaying(), 1);
  EXPECT_EQ(stopped->IsPlaying(), 0);
  EXPECT_EQ(m_engine->StopAll(), 0);
  EXPECT_EQ(playing->IsPlaying(), 0);
}

TEST_F(SoundEngineTest, ListHoldsAtMost2048Sounds) {
  std::vector<CSoundObjSound*> listed;
  for (int i = 0; i < CSoundEngine::kMaxSounds; ++i) {
    listed.push_back(new CSoundObjSound());
    listed.back()->AddRef();  // the test's own hold
    ASSERT_EQ(m_engine->AddSound(listed.back()), 0);
  }
  CSoundObjSound refused;
  EXPECT_EQ(m_engine->AddSound(&refused), CSoundEngine::kListFull);
  m_engine->ReleaseAllSounds();
  EXPECT_EQ(m_engine->GetSoundCount(), 0);
  // The list let go of its references: the test's are the last.
  for (CSoundObjSound* sound : listed) ASSERT_EQ(sound->Release(), 0);
}

// The device gives far fewer voices by default than the list holds: every listed sound, plain or
// placed, must still have its own buffer and play.
TEST_F(SoundEngineTest, EverySoundOfAFullListLoadsAndPlays) {
  for (int i = 0; i < CSoundEngine::kMaxSounds; ++i) {
    CSoundObj* sound = i % 2 == 0 ? static_cast<CSoundObj*>(new CSoundObjSound()) : new CSoundObj3D();
    sound->AddRef();
    m_held.emplace_back(sound, [](CSoundObj* s) { s->Release(); });
    ASSERT_EQ(sound->Open(m_short.string(), CSoundObj::kModePlain), 0) << "sound " << i;
    ASSERT_EQ(sound->Load(), 0) << "sound " << i;
  }
  for (size_t i = 0; i < m_held.size(); ++i) {
    CSoundObj* sound = m_held[i].get();
    ASSERT_EQ(sound->Play(true, true), 0) << "sound " << i;
    ASSERT_EQ(sound->IsPlaying(), 1) << "sound " << i;
    sound->Stop();
  }
  CSoundObjSound oneMore;
  ASSERT_EQ(oneMore.Open(m_short.string(), CSoundObj::kModePlain), 0);
  // Open succeeds even now; the sound asks for its place on the list in Load.
  EXPECT_EQ(oneMore.Load(), CSoundEngine::kListFull);
  // Their buffers go before the engine's device.
  m_engine->ReleaseAllSounds();
  // The sounds are released here because the fixture would otherwise do so after TearDown has let
  // the engine go.
  m_held.clear();
}

TEST_F(SoundEngineTest, CreateObjectKnowsTheTwoSoundKinds) {
  // A non-null value that is never dereferenced, so the test sees that a failed CreateObject
  // writes null.
  CNod* object = reinterpret_cast<CNod*>(1);
  EXPECT_EQ(m_engine->CreateObject(0x80000001, &object, 1), 8192);
  EXPECT_EQ(object, nullptr);
  ASSERT_EQ(m_engine->CreateObject(0xd000f, &object, 1), 0);
  EXPECT_EQ(object->GetClassId(), 0xd000fu);
  // Release answers the references left: 0 means the caller was given the single one.
  EXPECT_EQ(object->Release(), 0);
  ASSERT_EQ(m_engine->CreateObject(0xd0010, &object, 1), 0);
  EXPECT_EQ(object->GetClassId(), 0xd0010u);
  EXPECT_EQ(object->Release(), 0);
  EXPECT_EQ(m_engine->CheckSoundObject(nullptr), 1);
  // The engine is passed under a sound's type as an object of the wrong class, which answers 2
  // where null answers 1.
  EXPECT_EQ(m_engine->CheckSoundObject(reinterpret_cast<CSoundObj*>(m_engine)), 2);
}

TEST_F(SoundEngineTest, ListenerChangesAreCommittedByRun) {
  m_engine->SetListenerPosition({1, 2, 3});
  EXPECT_EQ(m_engine->SetListenerOrientation({0, 0, 1}, {0, 1, 0}), 0);
  EXPECT_EQ(m_engine->Run(), 0);
  m_engine->SetOutputMode(CSoundEngine::kModePlain);
  EXPECT_EQ(m_engine->Run(), 0);
}

TEST(SoundEngineWithoutDeviceTest, EverythingReportsNotInitialised) {
  CSoundEngine engine;
  CSoundObjSound sound;
  EXPECT_EQ(engine.PlaySoundFile("x.wav", false, CSoundObj::kPlain, 0), 1);
  EXPECT_EQ(engine.PauseAll(true), 1);
  EXPECT_EQ(engine.AddSound(&sound), 1);
  EXPECT_EQ(engine.GetSoundCount(), 0);
  EXPECT_EQ(sound.Open("x.wav", 0), 0);
  EXPECT_EQ(sound.Load(), 1);  // no engine in the library yet
}

TEST(GetDSErrorNameTest, KnownAndUnknownResults) {
  EXPECT_STREQ(GetDSErrorName(0), "NO_ERROR");
  EXPECT_STREQ(GetDSErrorName(0x80070057), "DSERR_INVALIDPARAM");
  EXPECT_STREQ(GetDSErrorName(0x88780064), "DSERR_BADFORMAT");
  EXPECT_STREQ(GetDSErrorName(0x887800AA), "DSERR_UNINITIALIZED");
  EXPECT_STREQ(GetDSErrorName(1), "UNKNOWN_ERROR");
}

// The network link as a test double: records what is sent, decodes this test's packets (an
// engine message's payload starts with its class id and network id), keeps a table of objects,
// and lets only player 7 update objects.
class LinkDouble : public framework::NetObjectLink {
 public:
  int SendObjectMessage(const CNod*, uint32_t, uint32_t type, std::span<const uint8_t> payload) override {
    sent.push_back({type, std::vector<uint8_t>(payload.begin(), payload.end())});
    return 0;
  }
  bool ReadObjectMessage(const CNetPacket* packet, framework::NetObjectMessage* out) override {
    out->type = packet->type;
    out->payload = packet->payload;
    return true;
  }
  bool MayUpdate(uint32_t player, const CNod*) override { return player == 7; }
  int SendEngineMessage(const CNod* object, uint32_t, uint32_t number, std::span<const uint8_t>) override {
    engineSent.push_back({number, object->GetClassId()});
    return 0;
  }
  bool ReadEngineMessage(const CNetPacket* packet, framework::NetEngineMessage* out) override {
    // The two words read below take bytes 0 to 7, so a shorter payload is refused first.
    if (packet->payload.size() < 8) return false;
    const auto word = [&](size_t at) {
      // Little-endian: bytes 12, 0, 0, 0 give 12. The top byte is cast to unsigned before its
      // shift, since as a promoted int a value of 128 or more would reach the sign bit.
      return packet->payload[at] | packet->payload[at + 1] << 8 | packet->payload[at + 2] << 16 |
             static_cast<uint32_t>(packet->payload[at + 3]) << 24;
    };
    *out = {packet->type, word(0), word(4)};
    return true;
  }
  CNod* GetNetObject(uint32_t id) const override { return table.count(id) != 0 ? table.at(id) : nullptr; }
  uint32_t RegisterNetObject(CNod* object, uint8_t, uint32_t id) override {
    table[id] = object;
    return id;
  }
  // Player `refusedMaker` may make no more objects.
  uint32_t RegisterPeerObject(CNod* object, uint32_t player, uint32_t id) override {
    // A refusal answers 0xFFFFFF and leaves both tables as they were, so the caller still has the
    // object to dispose of.
    if (player == refusedMaker) return 0xFFFFFF;
    makers[id] = player;
    return RegisterNetObject(object, 0, id);
  }
  void ForgetNetObject(const CNod* object) override {
    std::erase_if(table, [object](const auto& entry) { return entry.second == object; });
  }

  std::vector<CNetPacket> sent;
  // Number and class id of each engine message.
  std::vector<std::pair<uint32_t, uint32_t>> engineSent;
  std::map<uint32_t, CNod*> table;
  std::map<uint32_t, uint32_t> makers;
  uint32_t refusedMaker = 0;
};

class SoundNetTest : public SoundEngineTest {
 protected:
  void SetUp() override {
    SoundEngineTest::SetUp();
    framework::InstallNetObjectLink(&m_link);
  }
  void TearDown() override {
    // The link is taken out before the engine goes, the reverse of SetUp. Clearing it also keeps
    // the installed pointer from outliving m_link, which is destroyed with the fixture.
    framework::InstallNetObjectLink(nullptr);
    SoundEngineTest::TearDown();
  }
  static CNetPacket OpenPacket(const std::string& name) {
    // Byte 0 is the kind and byte 2 the open mode, here 0; the name and its ending zero follow.
    // For "short.wav" that is 4 + 9 + 1 = 14 bytes.
    CNetPacket packet{CSoundObjSound::kMessageOpen, {1, 0, 0, 0}};
    packet.payload.insert(packet.payload.end(), name.begin(), name.end());
    packet.payload.push_back(0);
    return packet;
  }
  LinkDouble m_link;
};

TEST_F(SoundNetTest, OpenMessagePayloadIsPaddedToEvenLength) {
  // Four header bytes, the name and its ending zero: 4 + 5 + 1 = 10 is already even, 4 + 6 + 1 =
  // 11 gets one more byte to make 12.
  for (const auto& [name, size] : {std::pair<std::string, size_t>{"abcde", 10}, {"abcdef", 12}}) {
    CSoundObjSound sound;
    ASSERT_EQ(sound.Open(name, 2), 0);
    ASSERT_EQ(sound.SendNetMessage(1, 1, 0), 0);
    ASSERT_EQ(m_link.sent.size(), 1u);
    const auto& payload = m_link.sent[0].payload;
    EXPECT_EQ(m_link.sent[0].type, CSoundObjSound::kMessageOpen);
    ASSERT_EQ(payload.size(), size) << name;
    EXPECT_EQ(payload[0], 1);  // kind
    EXPECT_EQ(payload[2], 2);  // open mode
    EXPECT_EQ(payload[4 + name.size()], 0);
    m_link.sent.clear();
  }
  CSoundObjSound sound;
  sound.SendNetMessage(0, 5, 0);
  ASSERT_EQ(m_link.sent.size(), 1u);
  EXPECT_EQ(m_link.sent[0].type, CSoundObjSound::kMessagePlay);
  EXPECT_TRUE(m_link.sent[0].payload.empty());
}

// Relative names resolve in the working folder, the base folder while the game runs.
struct WorkIn {
  explicit WorkIn(const std::filesystem::path& folder) : previous(std::filesystem::current_path()) {
    // The member is set before this runs, so it holds the folder to go back to. The current folder
    // belongs to the whole process, hence the return in the destructor.
    std::filesystem::current_path(folder);
  }
  ~WorkIn() { std::filesystem::current_path(previous); }
  std::filesystem::path previous;
};

// Bytes this process has read so far, all its threads together.
uint64_t BytesReadSoFar() {
  std::ifstream io("/proc/self/io");
  std::string key;
  uint64_t value = 0;
  // The file holds pairs of a name and a number, read until the one for bytes read. It exists on
  // Linux.
  while (io >> key >> value) {
    if (key == "rchar:") return value;
  }
  // A silent 0 from two calls would make the difference 0 and let the caller's check pass, so a
  // missing count is a failure.
  ADD_FAILURE() << "no read count in /proc/self/io";
  return 0;
}

TEST_F(SoundNetTest, PeersOpenOnlyFilesInsideTheDataFolder) {
  WorkIn workIn(m_folder.Path());
  // Climbing with .., absolute paths, backslashes, a drive letter and an empty name must each
  // leave the sound unbuilt.
  for (const std::string name : {"../../etc/passwd", "/etc/passwd", "a\\..\\..\\b.wav", "C:\\x.wav", ""}) {
    CSoundObjSound sound;
    CNetPacket packet = OpenPacket(name);
    // Player 7 may update objects in this double, so a refusal here is due to the name.
    sound.OnNetMessage(7, &packet);
    EXPECT_EQ(sound.IsBuilt(), 0) << name;
  }
  CSoundObjSound unterminated;
  CNetPacket cut = OpenPacket("short.wav");
  cut.payload.pop_back();
  unterminated.OnNetMessage(7, &cut);
  EXPECT_EQ(unterminated.IsBuilt(), 0);
  auto* stranger = new CSoundObjSound();
  stranger->AddRef();
  CNetPacket packet = OpenPacket("short.wav");
  stranger->OnNetMessage(3, &packet);  // not allowed to update it
  EXPECT_EQ(stranger->IsBuilt(), 0);
  stranger->OnNetMessage(7, &packet);
  EXPECT_EQ(stranger->IsLoaded(), 1);
  CNetPacket play{CSoundObjSound::kMessagePlay, {}};
  stranger->OnNetMessage(7, &play);
  EXPECT_EQ(stranger->IsPlaying(), 1);
  stranger->Unload();
  stranger->Release();
}

TEST_F(SoundNetTest, AJoiningPlayerIsToldToCreateTheSoundThenToOpenIt) {
  CSoundObjSound sound;
  ASSERT_EQ(sound.Open("short.wav", 0), 0);
  // Message 0 goes out as two: a create through the engine, since the new player has no object yet
  // to address, and an open for the object.
  ASSERT_EQ(sound.SendNetMessage(0x101, 0, 0), 0);
  EXPECT_EQ(m_link.engineSent, (std::vector<std::pair<uint32_t, uint32_t>>{
                                   {CSoundObjSound::kMessageCreate, framework::ClassIdOf("CSoundObjSound")}}));
  ASSERT_EQ(m_link.sent.size(), 1u);
  EXPECT_EQ(m_link.sent[0].type, CSoundObjSound::kMessageOpen);
}

TEST_F(SoundNetTest, TheEngineCreatesTheSoundOfACreateMessageOnceUnderItsId) {
  const auto create = [](uint32_t number, uint32_t classId, uint32_t netId) {
    CNetPacket packet{number, {}};
    for (uint32_t word : {classId, netId}) {
      // Lowest byte first, to match ReadEngineMessage: 12 becomes 12, 0, 0, 0.
      for (int i = 0; i < 4; ++i) packet.payload.push_back(static_cast<uint8_t>(word >> (8 * i)));
    }
    return packet;
  };
  CNetPacket packet = create(CSoundObjSound::kMessageCreate, framework::ClassIdOf("CSoundObjSound"), 12);
  EXPECT_EQ(m_engine->OnNetMessage(0x101, &packet), 0);
  ASSERT_EQ(m_link.table.count(12), 1u);
  CNod* made = m_link.table[12];
  EXPECT_NE(dynamic_cast<CSoundObjSound*>(made), nullptr);
  EXPECT_EQ(m_link.makers[12], 0x101u) << "counted as the sender's";
  EXPECT_EQ(m_engine->OnNetMessage(0x101, &packet), 0);
  EXPECT_EQ(m_link.table[12], made) << "an id already in use is left alone";
  // The first has another message number with a good class, the second the right number with a
  // class the engine cannot make.
  for (CNetPacket other : {create(4, framework::ClassIdOf("CSoundObjSound"), 13),
                           create(CSoundObjSound::kMessageCreate, 0x80000001, 14)}) {
    m_engine->OnNetMessage(0x101, &other);
  }
  EXPECT_EQ(m_link.table.size(), 1u) << "other messages and classes make nothing";
  m_link.refusedMaker = 0x102;
  CNetPacket refused = create(CSoundObjSound::kMessageCreate, framework::ClassIdOf("CSoundObjSound"), 15);
  // A refusal by the link is not passed on: the engine still answers 0.
  EXPECT_EQ(m_engine->OnNetMessage(0x102, &refused), 0);
  EXPECT_EQ(m_link.table.count(15), 0u) << "a sender that may make no more objects gets none (nor a leak)";
}

// A peer names a file far too large to be a sound: every client refuses it by its size, without
// reading it first.
TEST_F(SoundNetTest, PeersCannotMakeClientsReadAFileTooLargeForASound) {
  WorkIn workIn(m_folder.Path());
  const auto huge = m_folder.Write("huge.wav", soundtest::MakeWave(soundtest::Pcm(1, 16), soundtest::ToneBytes(10)));
  // The file starts as a valid wave and grows to one byte past the limit, so its size is the
  // reason for the refusal.
  std::filesystem::resize_file(huge, sound::detail::kMaxWaveFileBytes + 1);  // sparse: no disk used
  auto* sound = new CSoundObjSound();
  sound->AddRef();
  CNetPacket packet = OpenPacket("huge.wav");
  const uint64_t before = BytesReadSoFar();
  sound->OnNetMessage(7, &packet);
  const uint64_t read = BytesReadSoFar() - before;
  // Open reads nothing and succeeds, so the refusal shows as a sound that is built but not loaded.
  EXPECT_EQ(sound->IsBuilt(), 1);
  EXPECT_EQ(sound->IsLoaded(), 0);
  // 1 << 20 is 1048576 bytes. The count covers all threads and the reading of /proc/self/io
  // itself, so the bound leaves room for such reads.
  constexpr uint64_t kFarLessThanTheFile = 1 << 20;
  EXPECT_LT(read, kFarLessThanTheFile);
  sound->Unload();
  sound->Release();
}

}  // namespace
