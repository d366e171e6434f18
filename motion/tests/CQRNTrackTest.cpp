// Keys and tracks: time order, look-ups, targets and contexts of a plain track, the frame
// messages that move keys between tracks, the key-framer registration, key names, and the key
// and track chunks (round trip through object files, wrong tags, truncation, short fields).
#include "motion/CQRNTrack.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "framework/io/StreamResultCodes.h"
#include "framework/objects/CIteratorList.h"
#include "motion/CQRNKey.h"
#include "motion/tests/AnimationTestSupport.h"
#include "platform/fs/Fs.h"
#include "tests/support/ChunkBuilder.h"

namespace {

using animation_test::AnimationFixture;
using animation_test::SpyFrame;
using behaviour_test::ChunkBuilder;
using behaviour_test::FindTag;
using behaviour_test::ReadChunksInto;
using behaviour_test::WrittenChunks;
using framework::CVect3;

// Checks how tracks and keys hold each other and how both travel through object files. Tests build
// tracks on the stack or hang them on scene frames, add keys through AddKeys or HangKey, then read
// the result back through GetKeys, the owner pointers and the look-ups. Frame tests drive the same
// links with SendMsg, passing frames as integer words, which is what this helper converts. The
// chunk tests write an object to bytes, alter or shorten them, and read them into a new object,
// because state left by an earlier read would blur the result.
std::intptr_t Word(CNod* node) { return reinterpret_cast<std::intptr_t>(node); }

// Key times in list order.
std::vector<std::uint32_t> Times(CQRNTrack& track) {
  // The iterator is filled by the track and then walked with First and Next; a null key ends the
  // walk, so an empty track gives an empty vector.
  CIteratorList it;
  track.GetKeys(&it);
  std::vector<std::uint32_t> times;
  for (CNod* key = it.First(); key != nullptr; key = it.Next()) {
    times.push_back(static_cast<CQRNKey*>(key)->GetTime());
  }
  return times;
}

// Owns the keys for tests that need no scene frames. Tracks are locals of the test body, so they
// are destroyed before the fixture's keys, and a track's destructor must therefore let go of keys
// that are still alive.
class CQRNTrackTest : public AnimationFixture {
 protected:
  // Keys at the given times added to track, in that order; the keys live as long as the test.
  std::vector<CQRNKey*> AddKeys(CQRNTrack& track, const std::vector<std::uint32_t>& times) {
    // The returned pointers follow the order of the given times, not the track's order: for {3000,
    // 1000, 2000}, element 0 is the key at 3000 although it ends up last in the track.
    std::vector<CQRNKey*> made;
    for (std::uint32_t t : times) {
      m_keys.push_back(std::make_unique<CQRNKey>());
      // The time is set before AddKey because the track places the key by the time it has on
      // joining.
      m_keys.back()->SetTime(t);
      EXPECT_TRUE(track.AddKey(m_keys.back().get()));
      made.push_back(m_keys.back().get());
    }
    return made;
  }

  // Holding keys by unique_ptr keeps their addresses fixed when the vector grows, so the raw
  // pointers in tracks and in earlier AddKeys results stay valid. Clearing it destroys the keys,
  // which some tests use on purpose.
  std::vector<std::unique_ptr<CQRNKey>> m_keys;
};

TEST_F(CQRNTrackTest, KeysStayInTimeOrderAndEqualTimesGoFirst) {
  CQRNTrack track;
  const std::vector<CQRNKey*> keys = AddKeys(track, {3000, 1000, 2000});
  EXPECT_EQ(Times(track), (std::vector<std::uint32_t>{1000, 2000, 3000}));
  const std::vector<CQRNKey*> second = AddKeys(track, {2000});
  CIteratorList it;
  track.GetKeys(&it);
  // Steps over the key at 1000; the next two are the keys at 2000, with the newer one in front of
  // the older.
  it.First();
  EXPECT_EQ(it.Next(), second[0]);
  EXPECT_EQ(it.Next(), keys[2]);
  // This key already belongs to the track, so adding it again is refused and its owner stays as it
  // was.
  EXPECT_FALSE(track.AddKey(keys[0]));
  EXPECT_FALSE(track.AddKey(nullptr));
  EXPECT_EQ(keys[0]->GetOwner(), &track);
  // The keys die while the track lives, so a count of 0 shows that a dying key removes itself from
  // its owner.
  m_keys.clear();
  EXPECT_EQ(track.GetKeyCount(), 0);
}

// Duration is the distance from first to last key, not the last time: keys at 1000 and 4000 give
// 3000, and a lone key or an empty track gives 0.
TEST_F(CQRNTrackTest, DurationAndKeyLookUps) {
  CQRNTrack track;
  EXPECT_EQ(track.GetDuration(), 0u);
  const std::vector<CQRNKey*> keys = AddKeys(track, {1000});
  EXPECT_EQ(track.GetDuration(), 0u);
  AddKeys(track, {4000});
  EXPECT_EQ(track.GetDuration(), 3000u);

  CQRNTrack looked;
  const std::vector<CQRNKey*> k = AddKeys(looked, {1000, 2000, 3000});
  struct Row {
    std::uint32_t ms;
    CQRNKey* before;
    CQRNKey* after;
  };
  // Both time look-ups are strict, so a key exactly at the asked time is neither before nor after
  // it: 2000 gives the keys at 1000 and 3000, while 2500 gives those at 2000 and 3000. Past either
  // end the answer is null.
  for (const Row& row : {Row{2000, k[0], k[2]}, Row{1000, nullptr, k[1]}, Row{3000, k[1], nullptr},
                         Row{2500, k[1], k[2]}, Row{0, nullptr, k[0]}}) {
    EXPECT_EQ(looked.FindKeyBefore(row.ms), row.before) << row.ms;
    EXPECT_EQ(looked.FindKeyAfter(row.ms), row.after) << row.ms;
  }
  EXPECT_EQ(looked.FindKeyBeforeKey(k[1]), k[0]);
  EXPECT_EQ(looked.FindKeyAfterKey(k[1]), k[2]);
  EXPECT_EQ(looked.FindKeyAfterKey(nullptr), nullptr);
}

TEST_F(CQRNTrackTest, TheLaterOfTwoEqualKeysIsTheOneBefore) {
  CQRNTrack track;
  const std::vector<CQRNKey*> k = AddKeys(track, {1000, 1000});
  // The second add went before the first, so list order is k[1], k[0].
  EXPECT_EQ(track.FindKeyBefore(2000), k[0]);
}

TEST_F(CQRNTrackTest, AKeyJoiningAnotherTrackLeavesTheFirst) {
  CQRNTrack first;
  CQRNTrack second;
  const std::vector<CQRNKey*> k = AddKeys(first, {1000});
  // There is no RemoveKey call beforehand: joining the second track has to take the key off the
  // first, so that a key is never listed in two tracks.
  EXPECT_TRUE(second.AddKey(k[0]));
  EXPECT_EQ(first.GetKeyCount(), 0);
  EXPECT_EQ(k[0]->GetOwner(), &second);
  EXPECT_TRUE(second.RemoveKey(k[0]));
  EXPECT_EQ(k[0]->GetOwner(), nullptr);
  // The key has no owner by now, so a second removal reports false.
  EXPECT_FALSE(second.RemoveKey(k[0]));
}

TEST_F(CQRNTrackTest, ADestroyedTrackLeavesItsKeysWithoutOwner) {
  auto track = std::make_unique<CQRNTrack>();
  const std::vector<CQRNKey*> k = AddKeys(*track, {1000, 2000});
  // The keys outlive the track here; an owner pointer left in them would dangle when they are
  // destroyed later.
  track.reset();
  EXPECT_EQ(k[0]->GetOwner(), nullptr);
  EXPECT_EQ(k[1]->GetOwner(), nullptr);
}

// A plain track accepts contexts without storing them: AttachContext returns true yet the count
// stays 0, and RestoreContext succeeds for an object but not for null. Targets are really kept,
// each at most once.
TEST_F(CQRNTrackTest, PlainTrackTargetsContextsAndConstants) {
  CQRNTrack track;
  CObjQRN a;
  CObjQRN b;
  EXPECT_TRUE(track.AddTarget(&a));
  EXPECT_FALSE(track.AddTarget(&a));
  EXPECT_FALSE(track.AddTarget(nullptr));
  EXPECT_FALSE(track.RemoveTarget(&b));
  EXPECT_TRUE(track.AttachContext(&a));
  EXPECT_EQ(track.GetContextCount(), 0);
  EXPECT_TRUE(track.RestoreContext(&a));
  EXPECT_FALSE(track.RestoreContext(nullptr));
  EXPECT_TRUE(track.SetKeyTime(nullptr, 5));
  CIteratorList it;
  EXPECT_TRUE(track.GetTargets(&it));
  EXPECT_EQ(it.First(), &a);
  EXPECT_FALSE(track.GetTargets(nullptr));
  EXPECT_TRUE(track.RemoveTarget(&a));
  EXPECT_EQ(track.GetTargetCount(), 0);
  EXPECT_FALSE(track.QueryA() || track.QueryB() || track.QueryC());
  EXPECT_TRUE(track.QueryD());
  // CreateKey hands over one reference, which the caller must release; the key is not in m_keys,
  // so the fixture will not free it.
  CQRNKey* made = track.CreateKey();
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->GetRefCount(), 1);
  made->Release();
}

TEST_F(CQRNTrackTest, KeyNamesUseTheTimeInSecondsWithAComma) {
  struct Row {
    std::uint32_t ms;
    const char* name;
  };
  // The seconds are rounded to one decimal, not cut off: 123456 ms is 123.456 s and becomes 123,5,
  // and the largest 32-bit time, 4294967.295 s, becomes 4294967,3.
  for (const Row& row : {Row{2500, "Key 2,5"}, Row{0, "Key 0,0"}, Row{1000, "Key 1,0"}, Row{123456, "Key 123,5"},
                         Row{4294967295u, "Key 4294967,3"}}) {
    EXPECT_EQ(CQRNKey::NameForTime(row.ms), row.name);
  }
}

TEST_F(CQRNTrackTest, KeyFramesMoveKeysBetweenTracks) {
  SpyFrame* trackFrame = nullptr;
  CQRNTrack* track = Hang<CQRNTrack>(CVect3(), &trackFrame);
  SpyFrame* keyFrame = nullptr;
  CQRNKey* key = HangKey(trackFrame, 1000, CVect3(1, 0, 0), CVect3(), &keyFrame);
  EXPECT_EQ(key->GetOwner(), track);

  // Attach and detach messages about other frames (a sub-tree above moving) change nothing.
  SpyFrame* elsewhere = NewFrame(frames, CVect3());
  // The second word names the frame that moved. It is not the key's own frame here, so the key
  // must stay in its track.
  SendMsg(key, EMSG_DETACH, Word(trackFrame), Word(elsewhere));
  EXPECT_EQ(key->GetOwner(), track);
  SendMsg(key, EMSG_DETACH, Word(trackFrame), Word(keyFrame));
  EXPECT_EQ(key->GetOwner(), nullptr);
  EXPECT_EQ(track->GetKeyCount(), 0);

  // The key's own frame is attached, but under a frame that carries no track, so the key finds
  // nothing to join.
  SendMsg(key, EMSG_ATTACH, Word(elsewhere), Word(keyFrame));
  EXPECT_EQ(key->GetOwner(), nullptr);
  SendMsg(key, EMSG_ATTACH, Word(trackFrame), Word(keyFrame));
  EXPECT_EQ(key->GetOwner(), track);

  // The group messages carry the affected frame in the first word, unlike attach and detach, which
  // carry it in the second.
  SendMsg(key, EMSG_GROUP_LEAVE, Word(keyFrame), 0);
  EXPECT_EQ(key->GetOwner(), nullptr);
}

TEST_F(CQRNTrackTest, AKeyDestroyedWithoutDetachLeavesItsTrack) {
  SpyFrame* trackFrame = nullptr;
  CQRNTrack* track = Hang<CQRNTrack>(CVect3(), &trackFrame);
  HangKey(trackFrame, 1000, CVect3());
  HangKey(trackFrame, 2000, CVect3());
  EXPECT_EQ(track->GetKeyCount(), 2);
  // No detach message is sent, so the keys' destruction alone has to empty the track and bring its
  // duration back to 0.
  keyFrames.clear();
  EXPECT_EQ(track->GetKeyCount(), 0);
  EXPECT_EQ(track->GetDuration(), 0u);
}

TEST_F(CQRNTrackTest, TracksRegisterWhileTheirFrameIsInTheScene) {
  SpyFrame* frame = nullptr;
  CQRNTrack* track = Hang<CQRNTrack>(CVect3(), &frame);
  EXPECT_TRUE(keyFramer->IsRegistered(track));
  SendMsg(track, EMSG_DETACH, 0, Word(frame));
  EXPECT_FALSE(keyFramer->IsRegistered(track));
  SpyFrame* other = NewFrame(frames, CVect3());
  // Joins and leaves that name another frame must not change the registration; the same message
  // with the track's own frame does.
  SendMsg(track, EMSG_GROUP_JOIN, Word(other), 0);
  EXPECT_FALSE(keyFramer->IsRegistered(track));
  SendMsg(track, EMSG_GROUP_JOIN, Word(frame), 0);
  EXPECT_TRUE(keyFramer->IsRegistered(track));
  SendMsg(track, EMSG_GROUP_LEAVE, Word(other), 0);
  EXPECT_TRUE(keyFramer->IsRegistered(track));
  SendMsg(track, EMSG_GROUP_LEAVE, Word(frame), 0);
  EXPECT_FALSE(keyFramer->IsRegistered(track));
  // Registers the track again, because the previous step left it unregistered and the final check
  // needs a registered one.
  SendMsg(track, EMSG_ATTACH, 0, Word(frame));
  // Destroyed while registered (no detach message): the key-framer keeps nothing of it.
  frames.clear();
  EXPECT_EQ(keyFramer->GetTrackCount(), 0);
}

// The bytes a key or track writes as an embedded object, and what it gives when read back.
class ChunkCase {
 public:
  virtual ~ChunkCase() = default;
  virtual const char* Section() const = 0;
  // Returns a new default object on each call, so one failed read cannot influence the next.
  virtual std::unique_ptr<CObjQRN> Fresh() const = 0;
};

// Ties a type to the tag of the section it writes, so one loop can run over keys, tracks and paths
// through the base class.
template <class T>
class ChunkCaseOf : public ChunkCase {
 public:
  explicit ChunkCaseOf(const char* section) : m_section(section) {}
  const char* Section() const override { return m_section; }
  std::unique_ptr<CObjQRN> Fresh() const override { return std::make_unique<T>(); }

 private:
  // Not copied, so the text must outlive the case; the callers pass string literals.
  const char* m_section;
};

TEST_F(CQRNTrackTest, KeyFileKeepsTimeAndScaleAndNamesTheKey) {
  for (std::uint32_t ms : {2500u, 0u}) {
    CQRNKey key;
    key.SetName("made");
    key.SetTime(ms);
    key.SetScale(CVect3(2, 3, 4));
    ASSERT_EQ(key.Save(), 0u);
    CQRNKey loaded;
    ASSERT_EQ(loaded.LoadById(key.GetId()), 0u);
    EXPECT_EQ(loaded.GetTime(), ms);
    // The saved name "made" does not survive: a loaded key is named after its time, "Key 2,5" for
    // 2500. Time 0 is tried too, as it must still give a name, "Key 0,0".
    EXPECT_EQ(loaded.GetName(), CQRNKey::NameForTime(ms));
    animation_test::ExpectNear(loaded.GetOwnScale(), CVect3(2, 3, 4));
    EXPECT_EQ(loaded.GetCategory(), 10);
  }
}

TEST_F(CQRNTrackTest, TrackFileKeepsModesAndScale) {
  CQRNTrack track;
  track.SetName("track");
  track.SetBaseMode(1);
  track.SetInterpolation(CQRNTrack::kStep);
  track.SetScale(CVect3(1, 2, 1));
  ASSERT_EQ(track.Save(), 0u);
  CQRNTrack loaded;
  ASSERT_EQ(loaded.LoadById(track.GetId()), 0u);
  // Unlike a key, a track gets back the name it was saved with.
  EXPECT_EQ(loaded.GetName(), "track");
  EXPECT_EQ(loaded.GetBaseMode(), 1);
  EXPECT_EQ(loaded.GetInterpolation(), CQRNTrack::kStep);
  animation_test::ExpectNear(loaded.GetOwnScale(), CVect3(1, 2, 1));
  std::string folder;
  EXPECT_EQ(loaded.GetDirectory(folder), 0u);
  EXPECT_EQ(folder, "atom/Animation/");
}

TEST_F(CQRNTrackTest, WithoutTheAnimationFolderThereIsNoDirectory) {
  // Entry 10 is the category keys report, so removing it leaves them without a folder and saving
  // has to fail as well.
  folders.folders.erase(10);
  CQRNKey key;
  std::string folder;
  EXPECT_EQ(key.GetDirectory(folder), framework::kErrNoCategoryFolder);
  key.SetName("key");
  EXPECT_NE(key.Save(), 0u);
}

TEST_F(CQRNTrackTest, ObjectFilesStartWithTheirRootTag) {
  CQRNKey key;
  key.SetName("key");
  CQRNTrack track;
  track.SetName("track");
  for (CObjGDB* object : {static_cast<CObjGDB*>(&key), static_cast<CObjGDB*>(&track)}) {
    ASSERT_EQ(object->Save(), 0u);
  }
  std::string title;
  for (auto [object, root] : {std::pair<CObjGDB*, const char*>{&key, "KEY "}, {&track, "TRCK"}}) {
    ASSERT_TRUE(CObjGDB::LookupName(object->GetId(), title));
    std::string ext;
    object->GetExtension(ext);
    const auto bytes = platform::fs::ReadWholeFile(Base() / "atom" / "Animation" / (title + ext));
    ASSERT_TRUE(bytes.has_value());
    // Offset 0 means the root tag is the very first thing in the file.
    EXPECT_EQ(FindTag(*bytes, root), 0) << root;
  }
}

TEST_F(CQRNTrackTest, BrokenChunksGiveReadErrorsNeverACrash) {
  const ChunkCaseOf<CQRNKey> keyCase("SKEY");
  const ChunkCaseOf<CQRNTrack> trackCase("STCK");
  // A path is written under the same section tag as a plain track.
  const ChunkCaseOf<CQRNPath> pathCase("STCK");
  for (const ChunkCase* c : {static_cast<const ChunkCase*>(&keyCase), static_cast<const ChunkCase*>(&trackCase),
                             static_cast<const ChunkCase*>(&pathCase)}) {
    std::unique_ptr<CObjQRN> original = c->Fresh();
    original->SetName("original");
    // Starts as a failure value, so the assertion passes only if WrittenChunks really stores 0.
    std::uint32_t result = 1;
    const std::vector<std::uint8_t> whole = WrittenChunks(*original, &result);
    ASSERT_EQ(result, 0u) << c->Section();
    EXPECT_EQ(ReadChunksInto(*c->Fresh(), whole), 0u) << c->Section();

    std::vector<std::uint8_t> wrongTag = whole;
    // Flipping bit 0x20 changes the case of the tag's first letter, S to s, and leaves all sizes
    // intact, so the tag is the only thing wrong.
    wrongTag[static_cast<std::size_t>(FindTag(whole, c->Section()))] ^= 0x20;
    EXPECT_EQ(ReadChunksInto(*c->Fresh(), wrongTag), framework::kErrWrongTag) << c->Section();

    // Tries each proper prefix, from no bytes up to one byte short. The full length is left out
    // because it reads correctly, as checked above.
    for (std::size_t length = 0; length < whole.size(); ++length) {
      const std::vector<std::uint8_t> cut(whole.begin(), whole.begin() + static_cast<long>(length));
      EXPECT_NE(ReadChunksInto(*c->Fresh(), cut), 0u) << c->Section() << " length " << length;
    }
  }
}

TEST_F(CQRNTrackTest, AFailedKeyLoadGivesReadError) {
  CQRNKey key;
  key.SetName("key");
  ASSERT_EQ(key.Save(), 0u);
  std::string title;
  ASSERT_TRUE(CObjGDB::LookupName(key.GetId(), title));
  const auto file = Base() / "atom" / "Animation" / (title + ".qla");
  std::vector<std::uint8_t> bytes = *platform::fs::ReadWholeFile(file);
  bytes[static_cast<std::size_t>(FindTag(bytes, "SKEY"))] ^= 0x20;
  behaviour_test::stdfs::remove(file);
  {
    // The inner block closes the stream, and so flushes it, before LoadById opens the file.
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  CQRNKey loaded;
  // The same damaged tag gives kErrWrongTag when chunks are read directly; loading by id reports
  // it as kErrChunkRead.
  EXPECT_EQ(loaded.LoadById(key.GetId()), framework::kErrChunkRead);
}

TEST_F(CQRNTrackTest, FieldsTooShortForTheirChunkAreRejected) {
  struct Row {
    const char* section;
    const char* field;
    bool isKey;
  };
  for (const Row& row :
       {Row{"SKEY", "KEYT", true}, Row{"SKEY", "KEYS", true}, Row{"STCK", "TCKT", false}, Row{"STCK", "TSCA", false}}) {
    ChunkBuilder bytes;
    bytes.Named("short").Begin("SBHV", 1).Begin("BHVS", 1).U16(0).End().End();
    // The field holds only two bytes, fewer than its value needs; KEYT, for one, is written with
    // four in the test below.
    bytes.Begin(row.section, 1).Begin(row.field, 1).U16(7).End().End();
    std::unique_ptr<CObjQRN> reader;
    if (row.isKey) {
      reader = std::make_unique<CQRNKey>();
    } else {
      reader = std::make_unique<CQRNTrack>();
    }
    EXPECT_EQ(ReadChunksInto(*reader, bytes.Bytes()), framework::kErrChunkRead) << row.field;
  }
}

TEST_F(CQRNTrackTest, UnknownSubChunksAreSkipped) {
  ChunkBuilder bytes;
  bytes.Named("key").Begin("SBHV", 1).Begin("BHVS", 1).U16(0).End().End();
  // The unknown chunk stands before KEYT, so the reader reaches the time of 750 only if it skips
  // XTRA by its full length.
  bytes.Begin("SKEY", 1).Begin("XTRA", 1).U32(9).End().Begin("KEYT", 1).U32(750).End().End();
  CQRNKey key;
  EXPECT_EQ(ReadChunksInto(key, bytes.Bytes()), 0u);
  EXPECT_EQ(key.GetTime(), 750u);
}

}  // namespace
