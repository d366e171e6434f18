// Behaviour owners and the behaviour base: attaching, activation and the first-start rule, the
// per-frame step, scene messages, and the owner's behaviour list and the behaviour file on disk.
#include "framework/objects/CObjBhv.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "framework/io/StreamResultCodes.h"
#include "framework/nod/CMWBase.h"
#include "framework/objects/CBhv.h"
#include "platform/fs/Fs.h"
#include "tests/support/BehaviourFixture.h"
#include "tests/support/ChunkBuilder.h"
#include "tests/support/FileBytes.h"
#include "tests/support/LogCapture.h"

namespace {

using namespace behaviour_test;
using framework::kErrChunkRead;

// The class id stored beside each behaviour's id in an owner's list, and the key under which the
// factory finds the maker on loading.
constexpr std::uint32_t kBhvClass = 0x80000001;

using test_support::FileBytes;

// The frame's walk: ProcessBehaviours on every member of the owner list.
void RunFrame() {
  CObjBhv::BehaviourOwners().ForEach([](CNod* owner) {
    static_cast<CObjBhv*>(owner)->ProcessBehaviours();
    return 0;
  });
}

class CObjBhvTest : public BehaviourFixture {
 protected:
  void SetUp() override {
    BehaviourFixture::SetUp();
    // Reading a list creates each behaviour from its stored class id, so the maker has to be
    // registered before any owner is loaded.
    factory.makers[kBhvClass] = [] { return new CountingBhv(); };
  }

  // Attaches a new counting behaviour named name to owner.
  CountingBhv* Attach(CObjBhv& owner, const char* name) {
    auto* b = MadeWithReference<CountingBhv>();
    b->SetName(name);
    EXPECT_TRUE(owner.AddBehaviour(b));
    return b;
  }

  // Saves a counting behaviour of that name on its own; its id.
  std::int32_t SaveBehaviour(const char* name) {
    // The local behaviour is gone on return; only its file and its id remain, which is all a later
    // load needs.
    CountingBhv b;
    b.SetName(name);
    EXPECT_EQ(b.Save(), 0u);
    return b.GetId();
  }
};

TEST_F(CObjBhvTest, SavesTheBehavioursNotMarkedNoSaveAndReloadsThemAttachedButInactive) {
  std::int32_t ownerId = 0;
  std::int32_t firstId = 0;
  std::int32_t thirdId = 0;
  {
    // The inner scope destroys this owner and its behaviours before the load, so what is checked
    // afterwards comes from disk.
    CObjBhv owner;
    owner.SetName("owner");
    CountingBhv* first = Attach(owner, "first");
    CountingBhv* second = Attach(owner, "second");
    second->SetNoSave(true);
    CountingBhv* third = Attach(owner, "third");
    ASSERT_EQ(owner.Save(), 0u);
    ownerId = owner.GetId();
    firstId = first->GetId();
    thirdId = third->GetId();
    EXPECT_EQ(second->GetId(), 0) << "a behaviour left out gets no id";

    std::string title;
    owner.GetFileName(title);
    const std::vector<std::uint8_t> bytes = FileBytes(Base() / (title + ".qla"));
    ASSERT_EQ(FindTag(bytes, "BHVR"), 0);
    const long list = FindTag(bytes, "BHVS");
    ASSERT_GT(list, 0);
    // The chunk size counts its own 8-byte header: 8 + 2 + 2 + 16 = 28. The pairs follow the count
    // at offset 12, each a 4-byte class and a 4-byte id, so the second pair starts at offset 20.
    EXPECT_EQ(U32At(bytes, list + 4), 8u + 2 + 2 + 2 * 8) << "header, version, count, two pairs";
    EXPECT_EQ(U16At(bytes, list + 8), 1);
    EXPECT_EQ(U16At(bytes, list + 10), 2);
    EXPECT_EQ(U32At(bytes, list + 12), kBhvClass);
    EXPECT_EQ(U32At(bytes, list + 16), static_cast<std::uint32_t>(firstId));
    EXPECT_EQ(U32At(bytes, list + 20), kBhvClass);
    EXPECT_EQ(U32At(bytes, list + 24), static_cast<std::uint32_t>(thirdId));
    // Each saved behaviour has its own file in the behaviour folder; the one left out has none.
    char firstFile[64];
    // The id is padded to five hex digits: an id of 0x12 gives first_0x00012.qla.
    std::snprintf(firstFile, sizeof firstFile, "first_0x%05x.qla", static_cast<unsigned>(firstId));
    EXPECT_TRUE(stdfs::is_regular_file(Base() / "atom" / "behavior" / firstFile));
    EXPECT_EQ(platform::fs::ListFolder(Base() / "atom" / "behavior").size(), 2u);
  }

  CObjBhv loaded;
  ASSERT_EQ(loaded.LoadById(ownerId), 0u);
  ASSERT_EQ(loaded.GetBehaviourCount(), 2);
  auto* first = static_cast<CountingBhv*>(loaded.GetFirstBehaviour());
  // The owner remembers the position of the walk, so GetFirstBehaviour has to come before it, and
  // the two calls must stay in this order.
  auto* third = static_cast<CountingBhv*>(loaded.GetNextBehaviour());
  EXPECT_EQ(loaded.GetNextBehaviour(), nullptr);
  EXPECT_EQ(first->GetName(), "first");
  EXPECT_EQ(third->GetName(), "third");
  EXPECT_EQ(first->GetId(), firstId);
  EXPECT_EQ(third->GetId(), thirdId);
  for (CountingBhv* b : {first, third}) {
    EXPECT_EQ(b->GetHost(), &loaded);
    EXPECT_FALSE(b->IsStarted());
    EXPECT_EQ(b->starts, 0);
    EXPECT_EQ(CObjBhv::ActiveBehaviours().Find(b), kNoPosition);
  }

  // Activating twice starts once; after a deactivation the next activation resets instead.
  loaded.ActivateBehaviour(first);
  // The behaviour is already active, so this call neither starts nor resets it.
  loaded.ActivateBehaviour(first);
  EXPECT_EQ(first->starts, 1);
  EXPECT_EQ(first->resets, 0);
  EXPECT_TRUE(first->IsActive());
  loaded.DeactivateBehaviour(first);
  EXPECT_FALSE(first->IsActive());
  // The behaviour still counts as started after the deactivation, which is why Reset runs here and
  // Start does not.
  loaded.ActivateBehaviour(first);
  EXPECT_EQ(first->starts, 1);
  EXPECT_EQ(first->resets, 1);
  EXPECT_TRUE(first->IsActive());
}

TEST_F(CObjBhvTest, BehaviourFilesLiveInTheBehaviourFolderUnderTheirOwnRoot) {
  const std::int32_t id = SaveBehaviour("wind");
  char title[64];
  std::snprintf(title, sizeof title, "wind_0x%05x.qla", static_cast<unsigned>(id));
  const std::vector<std::uint8_t> bytes = FileBytes(Base() / "atom" / "behavior" / title);
  ASSERT_FALSE(bytes.empty());
  EXPECT_EQ(FindTag(bytes, "BHV "), 0);
  const long flag = FindTag(bytes, "SBHD");
  ASSERT_GT(flag, FindTag(bytes, "SBSM"));
  // 8 bytes of header, 2 of version and 1 of flag make 11, which puts the flag at offset 10.
  EXPECT_EQ(U32At(bytes, flag + 4), 11u);
  EXPECT_EQ(bytes.at(flag + 10), 1) << "the current active flag";

  // Without the behaviour folder the save is refused before anything is written.
  folders.folders.erase(4);
  CountingBhv orphan;
  orphan.SetName("orphan");
  EXPECT_EQ(orphan.Save(), framework::kErrNoCategoryFolder);
}

TEST_F(CObjBhvTest, BehaviourFileWithAnotherRootTagIsAReadError) {
  // The same behaviour file under its own root and under the owners' root.
  for (const char* root : {"BHV ", "BHVR"}) {
    // The stored flag is 0 while a new behaviour is active by default, so the default flag read
    // back later tells whether the body of the file was reached.
    const std::vector<std::uint8_t> bytes =
        ChunkBuilder().Begin(root, 1).Named("bhv").Begin("SBSM", 1).Begin("SBHD", 1).U8(0).End().End().End().Bytes();
    ASSERT_TRUE(platform::fs::WriteFileAtomic(Base() / "atom" / "behavior" / "bhv_0x00777.qla",
                                              std::span<const std::uint8_t>(bytes)));
    // LoadById finds the file through the name recorded for the id, so the name must match the
    // file written above, without its extension.
    framework::SetMainCatalogName(0x777, "bhv_0x00777");
    CountingBhv loaded;
    const bool ownRoot = std::string(root) == "BHV ";
    EXPECT_EQ(loaded.LoadById(0x777), ownRoot ? 0u : kErrChunkRead) << root;
    // Under its own root the stored 0 replaces the default; under the other root the load stops
    // first and the default stays true.
    EXPECT_EQ(loaded.IsDefaultActive(), !ownRoot) << root;
  }
}

TEST_F(CObjBhvTest, StoredInactiveFlagIsTheDefaultThatResetReturnsTo) {
  CObjBhv owner;
  const std::vector<std::uint8_t> bytes =
      ChunkBuilder().Named("sleeper").Begin("SBSM", 1).Begin("SBHD", 1).U8(0).End().End().Bytes();
  auto* b = MadeWithReference<CountingBhv>();
  // Read before attaching: the stored flag sets both the current and the default state, and
  // attaching does not activate the behaviour.
  ASSERT_EQ(ReadChunksInto(*b, bytes), 0u);
  EXPECT_FALSE(b->IsActive());
  EXPECT_FALSE(b->IsDefaultActive());
  ASSERT_TRUE(owner.AddBehaviour(b));

  // Activation by message takes the same first-start path as the owner's call: Start runs once and
  // the behaviour joins the active list.
  SendMsg(b, EMSG_BHV_ACTIVATE, 0, 0);
  EXPECT_TRUE(b->IsActive());
  EXPECT_EQ(b->starts, 1);
  EXPECT_NE(CObjBhv::ActiveBehaviours().Find(b), kNoPosition);

  // The stored default is inactive, so Reset also takes the behaviour off the active list.
  b->Reset();
  EXPECT_FALSE(b->IsActive());
  EXPECT_EQ(CObjBhv::ActiveBehaviours().Find(b), kNoPosition);

  // Deactivating a behaviour that is already inactive changes nothing.
  SendMsg(b, EMSG_BHV_DEACTIVATE, 0, 0);
  EXPECT_FALSE(b->IsActive());
}

TEST_F(CObjBhvTest, AStartThatFailsIsTriedAgainAtTheNextActivation) {
  CObjBhv owner;
  CountingBhv* b = Attach(owner, "late");
  // A Start that returns false leaves the behaviour unstarted. The next activation therefore calls
  // Start again, giving 2 starts and 0 resets; had the failure counted as a start, it would be 1
  // and 1.
  b->startResult = false;
  owner.ActivateBehaviour(b);
  owner.DeactivateBehaviour(b);
  b->startResult = true;
  owner.ActivateBehaviour(b);
  EXPECT_EQ(b->starts, 2);
  EXPECT_EQ(b->resets, 0);
  EXPECT_TRUE(b->IsStarted());
}

TEST_F(CObjBhvTest, TheFrameStepRunsEveryAttachedBehaviourWhoseFlagIsSet) {
  CObjBhv owner;
  CountingBhv* listed = Attach(owner, "listed");
  CountingBhv* flagged = Attach(owner, "flagged");
  CountingBhv* cleared = Attach(owner, "cleared");
  owner.ActivateBehaviour(listed);
  owner.DeactivateBehaviour(cleared);  // not active: still clears the flag
  EXPECT_FALSE(cleared->IsActive());
  RunFrame();
  // The step goes by the flag, not by the active list: a new behaviour has its flag set from the
  // beginning, so attaching is enough for it to run.
  EXPECT_EQ(listed->steps, 1);
  EXPECT_EQ(flagged->steps, 1) << "attached with its flag set, though never activated";
  EXPECT_EQ(cleared->steps, 0);

  // Leaving the scene takes the owner out of the frame's walk; rejoining brings it back.
  owner.HandleMessage(EMSG_GROUP_LEAVE, 0, 0);
  RunFrame();
  EXPECT_EQ(listed->steps, 1);
  EXPECT_TRUE(listed->IsActive()) << "the flags are kept";
  owner.HandleMessage(EMSG_GROUP_JOIN, 0, 0);
  RunFrame();
  EXPECT_EQ(listed->steps, 2);

  // An owner without behaviours does not rejoin.
  CObjBhv empty;
  // Joining adds an owner to the frame's list only if it has behaviours to step.
  empty.HandleMessage(EMSG_GROUP_JOIN, 0, 0);
  EXPECT_EQ(CObjBhv::BehaviourOwners().Find(&empty), kNoPosition);
}

TEST_F(CObjBhvTest, FindAndWalkFollowAttachOrder) {
  CObjBhv owner;
  EXPECT_EQ(owner.GetFirstBehaviour(), nullptr);
  // With nothing attached the walk is empty, even without a preceding GetFirstBehaviour.
  EXPECT_EQ(owner.GetNextBehaviour(), nullptr);
  CountingBhv* a = Attach(owner, "a");
  CountingBhv* b = Attach(owner, "b");
  EXPECT_EQ(owner.FindBehaviour(kBhvClass), a) << "two share the class: the first attached";
  EXPECT_EQ(owner.FindBehaviour(0x8000000f), nullptr);
  EXPECT_EQ(owner.GetFirstBehaviour(), a);
  EXPECT_EQ(owner.GetNextBehaviour(), b);
  EXPECT_EQ(owner.GetNextBehaviour(), nullptr);
  EXPECT_TRUE(owner.HasBehaviour(b));
  EXPECT_NE(CObjBhv::AllBehaviours().Find(a), kNoPosition);
}

TEST_F(CObjBhvTest, AKindAcceptsOnlyTheHostClassesItNames) {
  CObjBhv plainOwner;
  CObjQRN gameObject;
  // The accepted host class is given to the constructor, so this behaviour refuses a plain owner
  // and fits only the other object.
  auto* picky = MadeWithReference<PickyBhv>(CObjQRN::ClassRecord()->classId);
  EXPECT_FALSE(picky->CanAttachTo(&plainOwner));
  // A refusal leaves the behaviour without a host and the owner's list unchanged, so the same
  // object can still be attached elsewhere below.
  EXPECT_FALSE(plainOwner.AddBehaviour(picky));
  EXPECT_EQ(picky->GetHost(), nullptr);
  EXPECT_EQ(plainOwner.GetBehaviourCount(), 0);
  EXPECT_TRUE(gameObject.AddBehaviour(picky));
  EXPECT_EQ(picky->GetHost(), &gameObject);

  // Another kind meant for plain owners does not widen what this kind accepts.
  PickyBhv other(CObjBhv::ClassRecord()->classId);
  // Made after the behaviour for plain owners, so accepted classes shared between the two objects
  // would show up here.
  auto* second = MadeWithReference<PickyBhv>(CObjQRN::ClassRecord()->classId);
  EXPECT_FALSE(second->CanAttachTo(&plainOwner));
  // Never attached, so no owner will release it and the test gives back the reference itself.
  second->Release();
}

TEST_F(CObjBhvTest, ClearReleasesBothReferencesAndForgetsTheOwner) {
  const int before = CMWBase::LiveObjectCount();
  auto* owner = new CObjBhv();
  CountingBhv* kept = Attach(*owner, "kept");
  Attach(*owner, "dropped");
  kept->AddRef();  // someone else still holds this one
  // Puts both behaviours on the active list, so that Clear has to take them off that list as well
  // as off the owner's.
  owner->ActivateAllBehaviours();
  EXPECT_EQ(CObjBhv::ActiveBehaviours().GetCount(), 2);
  owner->Clear();
  EXPECT_EQ(owner->GetBehaviourCount(), 0);
  EXPECT_EQ(CObjBhv::ActiveBehaviours().GetCount(), 0);
  EXPECT_EQ(CObjBhv::AllBehaviours().GetCount(), 0);
  EXPECT_EQ(CObjBhv::BehaviourOwners().Find(owner), kNoPosition);
  EXPECT_EQ(kept->GetHost(), nullptr) << "a behaviour let go no longer calls its old owner";
  // Nobody took a reference to this owner, so it is deleted directly. The surviving behaviour must
  // already have forgotten it, or the Reset below would reach a freed host.
  delete owner;
  kept->Reset();
  // Reaching zero here proves that Clear gave up every reference except the extra one taken above.
  EXPECT_EQ(kept->Release(), 0);
  EXPECT_EQ(CMWBase::LiveObjectCount(), before);
}

TEST_F(CObjBhvTest, CopyGetsAFreshIdAndTheSettingsButNotTheStart) {
  CObjBhv owner;
  CountingBhv* original = Attach(owner, "source");
  // A fixed id on the original lets the checks below tell a fresh id from a copied one.
  original->SetId(5);
  original->SetReserved(42);
  owner.ActivateBehaviour(original);
  // A new behaviour has both flags set, so finding both false in the copy shows they were taken
  // over.
  original->SetActiveFlags(false, true);
  CountingBhv copy;
  EXPECT_EQ(copy.CopyFrom(original), 0);
  EXPECT_EQ(copy.GetName(), "source");
  EXPECT_EQ(copy.GetHost(), &owner);
  EXPECT_FALSE(copy.IsActive());
  EXPECT_FALSE(copy.IsDefaultActive());
  EXPECT_EQ(copy.GetReserved(), 42u);
  EXPECT_NE(copy.GetId(), 0);
  EXPECT_NE(copy.GetId(), 5);
  // The original was started by its activation; the copy is not, so its own first activation would
  // still call Start.
  EXPECT_FALSE(copy.IsStarted());
}

// A behaviour that writes its name on every step, and runs each action set below once: on its
// next step, start or EMSG_ATTACH. An action may clear or delete the owner, which lets this
// behaviour go: nothing of it is touched once the action has run.
class ActingBhv : public CBhv {
 public:
  // Accepting any host lets it attach to the plain owner of the scene. The trace is held by
  // reference and has to outlive the behaviour.
  ActingBhv(std::string& trace, char name) : m_trace(trace), m_name(name) { SetAnyHost(true); }
  int Process() override {
    // The name is written before the action runs, because the action may free this object; the
    // comma expression then returns a constant without touching a member.
    m_trace += m_name;
    return RunOnce(onProcess), 1;
  }
  bool Start() override {
    // The base start runs first, while the object surely exists; its result is dropped, and the
    // constant true is returned after the action.
    CBhv::Start();
    return RunOnce(onStart), true;
  }
  int HandleMessage(std::uint32_t id, std::intptr_t a1, std::intptr_t a2) override {
    // The base handles the message first and its result is kept in a local, which stays valid even
    // if the action deletes this behaviour.
    const int result = CBhv::HandleMessage(id, a1, a2);
    if (id == EMSG_ATTACH) {
      RunOnce(onMessage);
    }
    return result;
  }

  std::function<void()> onProcess;
  std::function<void()> onStart;
  std::function<void()> onMessage;

 private:
  // Static, so it needs no live object. The action is moved into a local because running it may
  // destroy the member it came from.
  static void RunOnce(std::function<void()>& action) {
    if (action) {
      const std::function<void()> once = std::move(action);
      // A moved-from function has an unspecified state, so it is emptied explicitly. This must
      // happen before the call: afterwards the reference may dangle, and a nested step would
      // otherwise find the action again.
      action = nullptr;
      once();
    }
  }

  std::string& m_trace;
  char m_name;
};

// An owner (held by the scene alone) with the acting behaviours a, b and c.
class OwnerScene {
 public:
  OwnerScene() {
    // Brings the count to one, so that a single Release deletes the owner.
    owner->AddRef();
    for (char name : std::string("abc")) {
      Attach(name);
    }
  }
  ~OwnerScene() {
    // Null when a case has already deleted the owner through DeleteOwner.
    if (owner != nullptr) {
      owner->Release();
    }
  }
  // A copy would hold the same owner pointer and release it a second time.
  OwnerScene(const OwnerScene&) = delete;
  OwnerScene& operator=(const OwnerScene&) = delete;

  // Also called from inside a step to add a behaviour while the owner is being processed.
  ActingBhv* Attach(char name) {
    auto* b = MadeWithReference<ActingBhv>(trace, name);
    EXPECT_TRUE(owner->AddBehaviour(b));
    behaviours[name] = b;
    return b;
  }
  void DeleteOwner() {
    CObjBhv* gone = owner;
    // Cleared before the release, so the destructor does not release the owner again and the test
    // can see that it is gone.
    owner = nullptr;
    gone->Release();
  }

  CObjBhv* owner = new CObjBhv();
  // Plain pointers without references: they dangle once the owner has let its behaviours go.
  std::map<char, ActingBhv*> behaviours;
  std::string trace;
};

struct StepCase {
  const char* name;
  char actor;  // the behaviour whose step acts
  std::function<void(OwnerScene&)> act;
  // The names written during the one call to ProcessBehaviours, in step order.
  const char* stepped;
  int left;  // behaviours left; -1 when the owner is gone
};

// Each trace shows what a change does to the rest of the same pass. After a clears the owner, b
// and c are not stepped. A behaviour attached and activated by a still gets its turn, giving abcd.
// A deactivated b is passed over, giving ac, but stays attached, so 3 are left.
const StepCase kStepCases[] = {
    {"a step clears its owner, removing itself and the next ones", 'a', [](OwnerScene& s) { s.owner->Clear(); }, "a",
     0},
    {"a step deletes its owner", 'b', [](OwnerScene& s) { s.DeleteOwner(); }, "ab", -1},
    {"a step attaches and activates a new behaviour", 'a',
     [](OwnerScene& s) { s.owner->ActivateBehaviour(s.Attach('d')); }, "abcd", 4},
    {"a step deactivates the next behaviour", 'a',
     [](OwnerScene& s) { s.owner->DeactivateBehaviour(s.behaviours['b']); }, "ac", 3},
};

TEST_F(CObjBhvTest, TheFrameStepSurvivesStepsThatChangeTheBehaviourList) {
  for (const StepCase& c : kStepCases) {
    SCOPED_TRACE(c.name);
    OwnerScene scene;
    scene.owner->ActivateAllBehaviours();
    // The captured scene and case both outlive the call, and the action is dropped after its first
    // run, so it changes the list only once.
    scene.behaviours[c.actor]->onProcess = [&scene, &c] { c.act(scene); };
    // In the deleting case the owner is freed while this very call is running on it.
    scene.owner->ProcessBehaviours();
    EXPECT_EQ(scene.trace, c.stepped);
    EXPECT_EQ(scene.owner == nullptr ? -1 : scene.owner->GetBehaviourCount(), c.left);
  }
}

TEST_F(CObjBhvTest, ActivationAndSceneMessagesSurviveABehaviourThatClearsItsOwner) {
  {
    OwnerScene scene;
    scene.behaviours['a']->onStart = [&scene] { scene.owner->Clear(); };
    scene.owner->ActivateAllBehaviours();
    EXPECT_EQ(scene.owner->GetBehaviourCount(), 0);
    // Zero means that b and c were not activated after being let go, and that a was not put on the
    // active list after its start had cleared the owner.
    EXPECT_EQ(CObjBhv::ActiveBehaviours().GetCount(), 0);
  }
  {
    OwnerScene scene;
    scene.behaviours['a']->onMessage = [&scene] { scene.owner->Clear(); };
    scene.owner->HandleMessage(EMSG_ATTACH, 0, 0);
    EXPECT_EQ(scene.owner->GetBehaviourCount(), 0);
  }
}

// Behaviour lists that cannot be loaded whole: the owner stays usable with what could be read.
struct BrokenListCase {
  const char* name;
  // The count written into the list, which may be larger than the number of pairs that follow.
  std::uint16_t count;
  bool unknownClassFirst;
  bool missingIdFirst;
  std::uint32_t result;
  int attached;
  const char* logged;
};

// The plain parameter interface is used because CObjBhvTest already brings in the test base class;
// TestWithParam would add a second one.
class BrokenBehaviourListTest : public CObjBhvTest, public ::testing::WithParamInterface<BrokenListCase> {};

TEST_P(BrokenBehaviourListTest, LoadsWhatItCanAndReportsTheRest) {
  const BrokenListCase& c = GetParam();
  // Saved for real, so its id leads to a file that loads.
  const std::int32_t good = SaveBehaviour("good");
  ChunkBuilder builder;
  builder.Named("owner").Begin("SBHV", 1).Begin("BHVS", 1).U16(c.count);
  if (c.unknownClassFirst) {
    builder.U32(0x8000fff0).U32(static_cast<std::uint32_t>(good));
  }
  if (c.missingIdFirst) {
    // No behaviour was saved under this id, so the class can be made but its file cannot be found.
    builder.U32(kBhvClass).U32(0x7654);
  }
  // The good pair is written last, so it is attached only if the reader gets past a bad entry
  // before it.
  builder.U32(kBhvClass).U32(static_cast<std::uint32_t>(good));
  const std::vector<std::uint8_t> bytes = builder.End().End().Bytes();

  CObjBhv owner;
  std::optional<test_support::LogCapture> capture(std::in_place);
  EXPECT_EQ(ReadChunksInto(owner, bytes), c.result);
  const std::string log = capture->Text();
  // Ends the capture before the checks, once the text has been copied, so that their own output is
  // not caught by it.
  capture.reset();
  EXPECT_NE(log.find(c.logged), std::string::npos) << log;
  EXPECT_EQ(owner.GetBehaviourCount(), c.attached);
  if (c.attached > 0) {
    EXPECT_EQ(owner.GetFirstBehaviour()->GetName(), "good");
  }
  // Usable afterwards: a new behaviour attaches and runs.
  CountingBhv* extra = Attach(owner, "extra");
  // The new behaviour steps without being activated, since its flag is set from the beginning.
  owner.ProcessBehaviours();
  EXPECT_EQ(extra->steps, 1);
}

// An unknown class makes the result a read error, yet the pair after it is still attached. An id
// that cannot be loaded is only logged and the result stays 0. In the third case the list
// announces 3 pairs but holds 1, so the good one is attached before the data runs out.
INSTANTIATE_TEST_SUITE_P(Cases, BrokenBehaviourListTest,
                         ::testing::Values(BrokenListCase{"UnknownClass", 2, true, false, kErrChunkRead, 1,
                                                          "class 0x8000fff0"},
                                           BrokenListCase{"IdNotIndexed", 2, false, true, 0u, 1,
                                                          "Je ne peux pas charger le behavior Bhv de l'objet owner"},
                                           BrokenListCase{"CutShort", 3, false, false, kErrChunkRead, 1, ""}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
