// Game sounds: object files written and read back, the 3-D settings chunk with its truncated cone
// volume, corrupt chunks, file names that would leave the base, and playing and stopping by name
// and by message through the sound engine on OpenAL Soft's loopback device.
#include "sound/CSound.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "framework/io/StreamResultCodes.h"
#include "framework/nod/CNodClassRecord.h"
#include "platform/audio/AudioBuffer.h"
#include "platform/fs/Fs.h"
#include "sound/C3DSound.h"
#include "sound/CGenericSound.h"
#include "sound/CProcDSound.h"
#include "sound/CProcDSound3D.h"
#include "sound/CSoundEngine.h"
#include "sound/CSoundObj.h"
#include "tests/support/AudioTestBackend.h"
#include "tests/support/BehaviourFixture.h"
#include "tests/support/ChunkBuilder.h"
#include "tests/support/TestSoundEngine.h"
#include "tests/support/WaveFiles.h"

namespace {

using namespace behaviour_test;
using framework::kErrChunkRead;
using framework::kErrWrongTag;

// The archive manager's sound lookup: "data/sound/" + title + ".wav" when that file exists (any
// letter case), or
// whatever forcedPath says (a lookup that misbehaves).
class TestDataFiles : public framework::DataFileLink {
 public:
  // The name is cut to its title in place, so a path such as "../../Bell" is looked up as "Bell".
  // A forced path is returned before the kind is looked at, which lets a test hand the sound a
  // path the real lookup would not give. Otherwise kind 4 is required, and the path carries the
  // spelling found on disk: asking for "BELL" gives "data/sound/Bell.wav". The search is relative
  // to the current directory, the same folder that GetBaseFolder reports.
  bool FindResource(std::string& name, int* kind, std::string& path, std::string*) override {
    CObjGDB::StripPath(name);
    path.clear();
    if (!forcedPath.empty()) {
      path = forcedPath;
      return true;
    }
    const auto found = platform::fs::ResolveCaseInsensitive(stdfs::path("data/sound") / (name + ".wav"));
    if (*kind != 4 || !found) return false;
    path = "data/sound/" + found->filename().string();
    return true;
  }
  CNod* LoadTextureById(std::int32_t) override { return nullptr; }
  std::string GetBaseFolder() const override { return stdfs::current_path().string() + "/"; }
  std::string forcedPath;
};

// The deleter calls Release instead of delete, because these objects are reference counted and
// others may still hold them when the test lets go.
template <class T>
using Held = std::unique_ptr<T, void (*)(CNod*)>;

// A new object holding one reference of the test's.
template <class T>
Held<T> Make() {
  // The reference is taken before the pointer is wrapped, so the Release in the deleter has one of
  // its own to drop.
  T* object = new T();
  object->AddRef();
  return Held<T>(object, [](CNod* n) { n->Release(); });
}

// A text field as chunks store it: the characters and a NUL.
ChunkBuilder& Text(ChunkBuilder& b, const std::string& text) {
  // No length is written: the NUL is what ends the text, and an empty text is a single zero byte.
  for (const char c : text) b.U8(static_cast<std::uint8_t>(c));
  return b.U8(0);
}

// OBGD, an empty behaviour list and "SND " naming the file, as a sound's file starts.
ChunkBuilder& SoundChunks(ChunkBuilder& b, const std::string& file, std::uint8_t autoStart = 0) {
  // The object's name stays "Bell" whatever file is named, so a test can tell the two apart. "SND
  // " is closed on return; a caller that appends SGSN therefore puts it beside the sound chunk,
  // not inside it.
  b.Named("Bell").Begin("SBHV", 1).Begin("BHVS", 1).U16(0).End().End();
  b.Begin("SND ", 1).Begin("SNDF", 1);
  return Text(b, file).End().Begin("SNDA", 1).U8(autoStart).End().End();
}

ChunkBuilder& Vect(ChunkBuilder& b, float x, float y, float z) { return b.F32(x).F32(y).F32(z); }

// The sound chunks of a placed bell with every 3-D setting.
std::vector<std::uint8_t> PlacedChunks(float coneVolume) {
  // The settings are siblings inside one SGSN chunk: each is closed before the next begins, and
  // the last two End calls close SNVE and then SGSN. The numbers differ from one setting to the
  // next, so two swapped fields would show up in a comparison.
  ChunkBuilder b;
  SoundChunks(b, "Bell").Begin("SGSN", 1).Begin("SNPO", 1);
  Vect(b, 5, 1, -7).End().Begin("SNCA", 1).U32(90).U32(200).End().Begin("SNCO", 1);
  Vect(b, 0, 0, 1).End().Begin("SNCV", 1).F32(coneVolume).End();
  b.Begin("SNBD", 1).F32(80).End().Begin("SNLD", 1).F32(4).End().Begin("SNVE", 1);
  Vect(b, 1, 2, 3).End().End();
  return b.Bytes();
}

// A base folder with the sound folders and a one-second and a short bell, the sound lookup, and
// the sound engine as the main engine's factory makes it, on the loopback output (which mixes only
// what a test renders, so no sound moves on by itself).
class CSoundTest : public BehaviourFixture {
 protected:
  // The loopback output is a fixture member and so exists before this runs, which matters because
  // the engine is made here. The wave files and the lookup are in place before any test opens a
  // sound. Folder 7 is where the round-trip test expects the saved object file.
  void SetUp() override {
    BehaviourFixture::SetUp();
    stdfs::create_directories(Base() / "atom" / "Sound");
    stdfs::create_directories(Base() / "data" / "sound");
    folders.folders[7] = "atom/Sound/";
    WriteWave("Bell", 1000);
    WriteWave("Tick", 300);
    framework::InstallDataFiles(&files);
    m_engine = soundtest::MakeSoundEngine();
    ASSERT_TRUE(m_engine->IsInitialised());
  }
  // Undone in the reverse order: the engine goes while the loopback output still lives, and the
  // lookup is uninstalled before the member it points to is destroyed.
  void TearDown() override {
    m_engine->Release();
    CSound::ClearRegistry();
    framework::InstallDataFiles(nullptr);
    BehaviourFixture::TearDown();
  }
  // The format is 16-bit mono at 22050 Hz, so 1000 ms is 44100 bytes. The cursor checks rely on
  // this: byte 22050 is the middle of the bell.
  void WriteWave(const std::string& title, int ms) {
    const auto bytes = soundtest::MakeWave(soundtest::Pcm(1, 16), soundtest::ToneBytes(ms));
    ASSERT_TRUE(platform::fs::WriteFileAtomic(Base() / "data" / "sound" / (title + ".wav"), bytes));
  }
  // The cast is unchecked. Use it for a CGenericSound that has a sound object; a placed sound's
  // output goes through Buffer3D instead.
  static CProcDSound* PlainOutput(CSound& sound) {
    return static_cast<CProcDSound*>(sound.GetSoundObject()->GetOutput());
  }
  static platform::audio::AudioBuffer* Buffer3D(CSound& sound) {
    return static_cast<CProcDSound3D*>(sound.GetSoundObject()->GetOutput())->Get3DBuffer();
  }
  // A byte offset into the buffer, not a sample index or a fraction.
  static std::uint32_t Cursor(CSound& sound) { return PlainOutput(sound)->GetBuffer()->GetCurrentPosition(); }
  // A registered plain sound opened by Init on the bell named `name`, loaded.
  Held<CGenericSound> Bell(const char* name) {
    // EXPECT is used because ASSERT returns without a value and does not compile in a function
    // that returns one. Init opens the file by name; Load is a separate step, and both report
    // success as 0.
    auto sound = Make<CGenericSound>();
    EXPECT_EQ(sound->Init(name, nullptr), 0);
    EXPECT_EQ(sound->GetSoundObject()->Load(), 0);
    return sound;
  }

  // Installed by address, so it has to outlive everything that may still look up a file; as a
  // member it lasts past TearDown.
  TestDataFiles files;
  platform::audio::testing::LoopbackAudio m_output;
  CSoundEngine* m_engine = nullptr;
};

// Frequency and volume are changed on the output and not on the sound, so the copy can match them
// only if Save took them from the output and Load put them back. The wave itself plays at 22050
// Hz, which makes 11025 a value that cannot come from the wave file.
TEST_F(CSoundTest, GenericSoundRoundTripsThroughItsObjectFile) {
  auto sound = Bell("Bell");
  EXPECT_EQ(sound->GetSoundObject()->GetFileName(), "data/sound/Bell.wav");
  PlainOutput(*sound)->SetFrequency(11025);
  PlainOutput(*sound)->SetVolume(-600);
  ASSERT_EQ(sound->Save(), 0u);
  std::string title;
  // The title that Save wrote under is asked of the sound; it is also the key that Load takes
  // below.
  sound->GetFileName(title);
  const auto file = platform::fs::ReadWholeFile(Base() / "atom" / "Sound" / (title + ".qla"));
  ASSERT_TRUE(file.has_value());
  EXPECT_EQ(std::string(file->begin(), file->begin() + 4), "GSND");
  // FindTag gives a byte offset, so the larger one lies later in the file.
  EXPECT_GE(FindTag(*file, "SGSN"), FindTag(*file, "SND "));
  EXPECT_EQ(FindTag(*file, "QRN "), -1);  // a sound's chunk follows the behaviour owner's

  auto copy = Make<CGenericSound>();
  // Loading the object file also opens and loads the wave: unlike in Bell, no Load on the sound
  // object is needed before IsLoaded gives 1.
  ASSERT_EQ(copy->Load(title), 0u);
  EXPECT_EQ(copy->GetName(), "Bell");
  EXPECT_EQ(copy->GetSoundFileName(), "data/sound/Bell.wav");
  EXPECT_EQ(copy->GetSoundObject()->IsLoaded(), 1);
  EXPECT_EQ(PlainOutput(*copy)->GetFrequency(), 11025);
  EXPECT_EQ(PlainOutput(*copy)->GetVolume(), -600);
  // Both objects are still held, so the registry counts two, and the copy's id leads to the copy
  // and not to the original.
  EXPECT_EQ(CSound::GetCount(), 2);
  EXPECT_EQ(CObjQRN::FindById(copy->GetId()), copy.get());
}

TEST_F(CSoundTest, PlacedSoundAppliesItsSettingsAndWritesThemBack) {
  // The test's own reference to the frame is dropped by the Release at the end. The placed sound
  // is not wrapped in Held, because its one reference passes to the frame and a second Release
  // would be one too many.
  auto* frame = new FakeFrame();
  frame->AddRef();
  auto* placed = new C3DSound();
  placed->AddRef();  // taken over by the frame
  placed->AttachToFrame(frame);
  // The cone volume is stored as a float but applied as a whole number, cut toward zero: -2000.7
  // becomes -2000, where rounding would give -2001.
  ASSERT_EQ(ReadChunksInto(*placed, PlacedChunks(-2000.7f)), 0u);
  m_engine->Run();  // commits the deferred settings
  // With a frame attached, the position read from SNPO moves the frame.
  EXPECT_EQ(frame->position.x, 5.0f);
  EXPECT_EQ(frame->position.z, -7.0f);
  platform::audio::AudioBuffer* buffer = Buffer3D(*placed);
  ASSERT_NE(buffer, nullptr);
  EXPECT_EQ(buffer->GetConeOutsideVolume(), -2000);
  EXPECT_FLOAT_EQ(buffer->GetMaxDistance(), 80.0f);
  EXPECT_FLOAT_EQ(buffer->GetMinDistance(), 4.0f);

  // Starts as 1 so that the 0 checked below must have been set by the writer.
  std::uint32_t written = 1;
  const auto bytes = WrittenChunks(*placed, &written);
  ASSERT_EQ(written, 0u);
  // The copy has no frame, so its settings have to be complete without one. They are compared
  // after another engine pass, since they too are deferred.
  auto copy = Make<C3DSound>();
  ASSERT_EQ(ReadChunksInto(*copy, bytes), 0u);
  m_engine->Run();
  const C3DSound::Settings s = copy->CurrentSettings();
  EXPECT_FLOAT_EQ(s.position.x, 5.0f);
  EXPECT_FLOAT_EQ(s.position.y, 1.0f);
  EXPECT_FLOAT_EQ(s.position.z, -7.0f);
  EXPECT_EQ(s.insideAngle, 90u);
  EXPECT_EQ(s.outsideAngle, 200u);
  EXPECT_FLOAT_EQ(s.coneOrientation.x, 0.0f);
  EXPECT_FLOAT_EQ(s.coneOrientation.y, 0.0f);
  EXPECT_FLOAT_EQ(s.coneOrientation.z, 1.0f);
  // The fraction was lost when the first object applied the value, so the second file already
  // holds the whole number.
  EXPECT_FLOAT_EQ(s.coneOutsideVolume, -2000.0f);
  EXPECT_FLOAT_EQ(s.maxDistance, 80.0f);
  EXPECT_FLOAT_EQ(s.minDistance, 4.0f);
  EXPECT_FLOAT_EQ(s.velocity.z, 3.0f);
  frame->Release();
}

// A sound whose wave is missing still reads without an error. With no output built there is no
// buffer to ask for the settings, so the object has to keep what it read and write that out again;
// otherwise saving would lose them.
TEST_F(CSoundTest, SettingsOfAMissingFileAreKeptForTheNextSave) {
  auto placed = Make<C3DSound>();
  ChunkBuilder b;
  // Two of the settings are given here, which also shows that SGSN may leave the others out.
  SoundChunks(b, "Gone").Begin("SGSN", 1).Begin("SNCV", 1).F32(-1500).End();
  b.Begin("SNBD", 1).F32(40).End().End();
  ASSERT_EQ(ReadChunksInto(*placed, b.Bytes()), 0u);
  EXPECT_EQ(placed->GetSoundObject()->IsBuilt(), 0);
  std::uint32_t written = 1;
  const auto bytes = WrittenChunks(*placed, &written);
  ASSERT_EQ(written, 0u);
  auto copy = Make<C3DSound>();
  ASSERT_EQ(ReadChunksInto(*copy, bytes), 0u);
  // An unresolved name stays as it was written, whereas a found one is replaced by its path, as in
  // the round-trip test.
  EXPECT_EQ(copy->GetSoundFileName(), "Gone");
  EXPECT_FLOAT_EQ(copy->CurrentSettings().coneOutsideVolume, -1500.0f);
  EXPECT_FLOAT_EQ(copy->CurrentSettings().maxDistance, 40.0f);
}

TEST_F(CSoundTest, CorruptChunksGiveTheirCodes) {
  const std::vector<std::uint8_t> good = PlacedChunks(-100.0f);
  ChunkBuilder noSettings;
  // SNPO is placed directly after "SND ", where the SGSN chunk that should enclose it is expected.
  SoundChunks(noSettings, "Bell").Begin("SNPO", 1).End();
  ChunkBuilder otherSection;
  // The behaviour part is well formed, so the reader gets as far as the section tag before it
  // meets "QRN " in place of "SND ".
  otherSection.Named("Bell").Begin("SBHV", 1).Begin("BHVS", 1).U16(0).End().End().Begin("QRN ", 1).End();
  ChunkBuilder unterminated;
  unterminated.Named("Bell").Begin("SBHV", 1).Begin("BHVS", 1).U16(0).End().End();
  unterminated.Begin("SND ", 1).Begin("SNDF", 1);
  // Ninety characters fill the chunk to its end without a terminator, so the text read runs out of
  // data.
  for (int i = 0; i < 90; ++i) unterminated.U8('a');
  unterminated.End().End();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float huge = std::numeric_limits<float>::max();
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
    std::uint32_t code;
    std::int32_t coneOutsideVolume = 0;  // once read: a value that is not a number is not applied
  };
  // The cut copy ends two bytes into the SNDA tag. The last two cases read without an error: a
  // value that is not a number leaves the buffer's cone volume at 0, and one far below the int
  // range ends at the lowest volume instead of being converted out of range.
  const std::vector<Case> cases = {
      {"another section than SND", otherSection.Bytes(), kErrWrongTag},
      {"another chunk than SGSN after SND", noSettings.Bytes(), kErrWrongTag},
      {"cut inside SND", std::vector<std::uint8_t>(good.begin(), good.begin() + FindTag(good, "SNDA") + 2),
       kErrChunkRead},
      {"file name without its NUL", unterminated.Bytes(), kErrChunkRead},
      {"cone volume not a number", PlacedChunks(nan), 0},
      {"cone volume beyond any int", PlacedChunks(-huge), 0, platform::audio::kMinVolume},
  };
  for (const Case& c : cases) {
    auto placed = Make<C3DSound>();
    EXPECT_EQ(ReadChunksInto(*placed, c.bytes), c.code) << c.what;
    // The buffer is looked at after a successful read and not otherwise: a file refused at its
    // section tag never got to name a wave, so there is no output to ask. Run has to come first
    // because the cone volume is a deferred setting.
    if (c.code == 0) {
      m_engine->Run();
      EXPECT_EQ(Buffer3D(*placed)->GetConeOutsideVolume(), c.coneOutsideVolume) << c.what;
    }
  }
}

// The lookup claims success with a bad path here, so the refusal has to come from OpenSound
// itself. The paths are absolute, climb out at once, climb out after entering a folder
// ("data/../../" ends one level above the base), carry a drive letter, or use backslashes.
TEST_F(CSoundTest, FilePathsThatLeaveTheBaseAreNotOpened) {
  for (const char* path :
       {"/etc/passwd", "../Bell.wav", "data/../../Bell.wav", "C:\\Bell.wav", "data\\..\\..\\x.wav"}) {
    files.forcedPath = path;
    auto sound = Make<CGenericSound>();
    // The stream code comes back as an int, and nothing is built.
    EXPECT_EQ(sound->OpenSound("Bell", 0), static_cast<int>(kErrChunkRead)) << path;
    EXPECT_EQ(sound->GetSoundObject()->IsBuilt(), 0) << path;
  }
  files.forcedPath.clear();
  auto sound = Make<CGenericSound>();
  EXPECT_EQ(sound->OpenSound("../../Bell", 0), 0);  // reduced to its title by the lookup
  EXPECT_EQ(sound->GetSoundObject()->GetFileName(), "data/sound/Bell.wav");
}

// The base class has no sound object, so opening gives 1 and reading its chunks gives 1 as well.
// The file name and the auto-start flag are nevertheless set, which means they are stored although
// the read as a whole fails.
TEST_F(CSoundTest, PlainSoundHasNoSoundObjectAndItsFileFails) {
  auto plain = Make<CSound>();
  EXPECT_EQ(plain->OpenSound("Bell", 0), 1);
  EXPECT_EQ(plain->GetSoundObject(), nullptr);
  ChunkBuilder bytes;
  EXPECT_EQ(ReadChunksInto(*plain, SoundChunks(bytes, "Bell").Bytes()), 1u);
  EXPECT_EQ(plain->GetSoundFileName(), "Bell");
  EXPECT_EQ(plain->GetAutoStart(), 0);
  auto started = Make<CSound>();
  ChunkBuilder startBytes;
  // The result is not checked: this read fails like the one above, and the flag is what matters
  // here.
  ReadChunksInto(*started, SoundChunks(startBytes, "Bell", 1).Bytes());
  EXPECT_EQ(started->GetAutoStart(), 1);
  EXPECT_EQ(started->GetStartBehaviour(), nullptr);  // it carries none
}

// Two sounds differ in letter case alone and share one wave file. Names are matched without regard
// to case, so play and stop have to agree on which of the two they mean: the one registered first.
TEST_F(CSoundTest, PlayAndStopByName) {
  auto bell = Bell("Bell");
  auto loud = Bell("BELL");
  auto tick = Bell("Tick");
  EXPECT_EQ(FindSoundByName("bell"), bell.get());  // the first registered of two casings
  EXPECT_EQ(FindSoundByName("tick"), tick.get());
  EXPECT_EQ(FindSoundByName("Horn"), nullptr);
  // An unknown name is reported as false by both calls and is not an error.
  EXPECT_FALSE(PlaySoundByName("Horn", false, true));
  EXPECT_FALSE(StopSoundByName("Horn"));

  ASSERT_TRUE(PlaySoundByName("bell", true, false));
  EXPECT_EQ(bell->GetSoundObject()->IsPlaying(), 1);
  EXPECT_EQ(loud->GetSoundObject()->IsPlaying(), 0);
  // Half of the 44100-byte bell is byte 22050. The loopback device mixes nothing until a test
  // renders, so the cursor stays there, and its place afterwards tells whether the sound was
  // restarted.
  bell->GetSoundObject()->SetPlayPosition(0.5f);
  ASSERT_TRUE(PlaySoundByName("bell", true, false));
  EXPECT_GE(Cursor(*bell), 22050u);  // playing: not restarted
  ASSERT_TRUE(PlaySoundByName("bell", true, true));
  EXPECT_LT(Cursor(*bell), 22050u);  // forced: from the start
  ASSERT_TRUE(StopSoundByName("BeLL"));
  EXPECT_EQ(bell->GetSoundObject()->IsPlaying(), 0);

  // A sound event plays a stopped sound from the start, and leaves a playing one alone.
  bell->GetSoundObject()->SetPlayPosition(0.5f);
  SendMsg(bell.get(), EMSG_SOUND_EVENT, 0, 0);
  EXPECT_EQ(bell->GetSoundObject()->IsPlaying(), 1);
  EXPECT_LT(Cursor(*bell), 22050u);
  // The sound is playing by now, so the same event must leave the cursor in the second half.
  bell->GetSoundObject()->SetPlayPosition(0.5f);
  SendMsg(bell.get(), EMSG_SOUND_EVENT, 0, 0);
  EXPECT_GE(Cursor(*bell), 22050u);
}

// The message carries the address of the vector, not its values. Without a frame the position goes
// to the output as a deferred setting, so the engine has to run before it can be read. The z axis
// changes sign on its way to the card, and getting 5 back shows that the reading side undoes it.
TEST_F(CSoundTest, PlacedSoundFollowsPositionMessages) {
  auto placed = Make<C3DSound>();
  ASSERT_EQ(placed->Init("Bell", nullptr), 0);
  ASSERT_EQ(placed->GetSoundObject()->Load(), 0);
  const framework::CVect3 where(3, 4, 5);
  SendMsg(placed.get(), EMSG_POSITION_SET, reinterpret_cast<std::intptr_t>(&where), 0);
  m_engine->Run();
  framework::CVect3 heard;
  static_cast<CProcDSound3D*>(placed->GetSoundObject()->GetOutput())->GetPosition(&heard);
  EXPECT_FLOAT_EQ(heard.x, 3.0f);
  EXPECT_FLOAT_EQ(heard.z, 5.0f);
}

TEST_F(CSoundTest, DestroyedSoundLeavesTheRegistryAndTheEngine) {
  {
    auto bell = Bell("Bell");
    EXPECT_EQ(CSound::GetCount(), 1);
    EXPECT_EQ(m_engine->GetSoundCount(), 1);
  }
  // Both lists must drop the sound: an entry left in either would point to a destroyed object, and
  // a search by name would find it.
  EXPECT_EQ(CSound::GetCount(), 0);
  EXPECT_EQ(m_engine->GetSoundCount(), 0);
  EXPECT_EQ(FindSoundByName("Bell"), nullptr);
}

}  // namespace
