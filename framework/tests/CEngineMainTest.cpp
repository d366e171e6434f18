// The main engine: nested containers, the command tick, sub-engine start and stop, the Notify
// sequences of attaching and making current, objects by key, and the global main-engine pointer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/nod/CEngineMain.h"
#include "framework/nod/CNodCmdCallEngineRun.h"
#include "framework/nod/CNodContainer.h"
#include "framework/nod/CNodList.h"
#include "framework/nod/ResultCodes.h"
#include "framework/tests/EngineTestProbes.h"

namespace {

using Log = std::vector<std::string>;

// Each test gets a new, initialised engine and a log that the probes append to. TearDown compares
// the live object count with the one taken before the engine existed, so a test that keeps a
// reference too many on a command or sub-engine fails there even when its own expectations hold.
class CEngineMainTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A new node holds no reference: in CommandKeys one AddRef and one AddCommand give a count of
    // 2. This is the reference that TearDown gives back.
    m_engine->AddRef();
    m_engine->Init();
  }
  void TearDown() override {
    m_engine->Release();
    // The engine releases its containers and everything they hold.
    EXPECT_EQ(CMWBase::LiveObjectCount(), m_live);
  }
  // The returned probe carries no reference of its own. Adding it to the engine makes the engine
  // its holder, so a test that still needs the pointer after removing it must call AddRef first.
  ProbeCommand* NewCommand(const std::string& name) { return new ProbeCommand(name, &m_log); }
  ProbeEngine* NewEngine(const std::string& name) { return new ProbeEngine(name, &m_log); }

  // Counted before the fixture's own node is made.
  int m_live = CMWBase::LiveObjectCount();
  Log m_log;
  // Members are initialised in declaration order, so this must stay below m_live. Placed above it,
  // the engine would be counted in m_live and the check in TearDown would be off by one.
  CEngineMain* m_engine = new CEngineMain;
};

// Before Init there are no containers to look in, so Run, Start and AddCommand answer
// kErrNotFound. The refused command is not kept, which is why it can live on the stack here.
TEST(CEngineMainLifecycle, RunBeforeInitAndEmptyRun) {
  CEngineMain engine;
  CNodCmd command;
  EXPECT_EQ(engine.Run(), framework::kErrNotFound);
  EXPECT_EQ(engine.Start(), framework::kErrNotFound);
  EXPECT_EQ(engine.AddCommand(1, &command, 0), framework::kErrNotFound);
  EXPECT_EQ(engine.Init(), framework::kOk);
  EXPECT_EQ(engine.Run(), framework::kOk);
  EXPECT_EQ(engine.Start(), framework::kOk);
  EXPECT_EQ(engine.IsRunning(), 1);
  EXPECT_EQ(engine.Stop(), framework::kOk);
  EXPECT_EQ(engine.IsRunning(), 0);
  // A second Init keeps the containers it made.
  CNodGroup* commands = engine.FindKey(CEngineMain::kCommandsKey);
  EXPECT_EQ(engine.Init(), framework::kOk);
  EXPECT_EQ(engine.FindKey(CEngineMain::kCommandsKey), commands);
  // Still three keys after two calls of Init, so the second one added nothing.
  EXPECT_EQ(engine.GetCount(), 3);
}

// Expects no other main engine to be alive when it starts; the fixture's tests meet this by
// releasing theirs in TearDown.
TEST(CEngineMainLifecycle, GlobalPointerNamesTheMainEngine) {
  EXPECT_EQ(CEngineMain::GetMainEngine(), nullptr);
  {
    CEngineMain engine;
    EXPECT_EQ(CEngineMain::GetMainEngine(), &engine);
    {
      // Another instance (one read from an archive, say) does not take over.
      CEngineMain other;
      EXPECT_EQ(CEngineMain::GetMainEngine(), &engine);
    }
    // The destructor of `other` has run by now. It must leave the pointer alone, since the pointer
    // names a different instance.
    EXPECT_EQ(CEngineMain::GetMainEngine(), &engine);
  }
  EXPECT_EQ(CEngineMain::GetMainEngine(), nullptr);
}

TEST_F(CEngineMainTest, TickRunsCommandsInOrderAndStopsAtTheFirstNonZero) {
  ProbeCommand* second = NewCommand("b");
  ASSERT_EQ(m_engine->AddCommand(10, NewCommand("a1"), 1), framework::kOk);
  ASSERT_EQ(m_engine->AddCommand(10, NewCommand("a2"), 1), framework::kOk);
  ASSERT_EQ(m_engine->AddCommand(11, second, 1), framework::kOk);
  ASSERT_EQ(m_engine->AddCommand(12, NewCommand("c"), 1), framework::kOk);

  // The result of "b" becomes the result of the whole tick, and key 12 is not reached.
  second->result = 1;
  EXPECT_EQ(m_engine->Run(), 1);
  EXPECT_EQ(m_log, (Log{"a1", "a2", "b"}));
  // Only that tick: once the command returns 0 the later ones run again.
  m_log.clear();
  second->result = 0;
  EXPECT_EQ(m_engine->Run(), framework::kOk);
  EXPECT_EQ(m_log, (Log{"a1", "a2", "b", "c"}));
}

TEST_F(CEngineMainTest, TickWalksNestedContainersAndCurrentMembers) {
  // Key 20 holds a nested container whose key has two commands, one of them current: only the
  // current one runs. Key 21 holds a group of two commands.
  auto* nested = new CNodContainer;
  nested->AddKey(1, nullptr);
  ProbeCommand* current = NewCommand("current");
  nested->AddToKey(1, NewCommand("skipped"), nullptr);
  nested->AddToKey(1, current, nullptr);
  nested->SetCurrent(1, current);
  // FindKey returns a CNodGroup pointer, while AddKey and AddToKey are called on the CNodContainer
  // that holds the commands, hence the cast.
  auto* commands = static_cast<CNodContainer*>(m_engine->FindKey(CEngineMain::kCommandsKey));
  commands->AddKey(20, nullptr);
  commands->AddToKey(20, nested, nullptr);
  m_engine->AddCommand(21, NewCommand("g1"), 1);
  m_engine->AddCommand(21, NewCommand("g2"), 1);
  EXPECT_EQ(m_engine->Run(), framework::kOk);
  EXPECT_EQ(m_log, (Log{"current", "g1", "g2"}));
  // A member that is no command has no place in the tick.
  m_log.clear();
  commands->AddKey(22, nullptr);
  commands->AddToKey(22, new CNod, nullptr);
  EXPECT_EQ(m_engine->Run(), framework::kErrNotFound);
}

TEST_F(CEngineMainTest, CommandKeys) {
  ProbeCommand* command = NewCommand("a");
  // Keeps the command alive after RemoveCommand has dropped the engine's reference, so its count
  // can still be read: 1 here, 2 once added, 1 again after removal.
  command->AddRef();
  EXPECT_EQ(m_engine->RemoveCommand(7, command), framework::kErrNotFound);
  EXPECT_EQ(m_engine->AddCommand(7, command, 1), framework::kOk);
  EXPECT_EQ(command->GetRefCount(), 2);
  EXPECT_EQ(m_engine->AddCommand(7, nullptr, 1), framework::kErrNullOrNoMemory);
  m_engine->Run();
  EXPECT_EQ(m_engine->RemoveCommand(7, command), framework::kOk);
  // The command is gone from the key, so this tick adds nothing and the log keeps the single "a"
  // of the first Run.
  m_engine->Run();
  EXPECT_EQ(m_log, (Log{"a"}));
  EXPECT_EQ(command->GetRefCount(), 1);
  EXPECT_EQ(m_engine->AddCommandKey(8), framework::kOk);
  EXPECT_EQ(m_engine->RemoveCommandKey(8), framework::kOk);
  EXPECT_EQ(m_engine->RemoveCommandKey(8), framework::kErrNotFound);
  command->Release();
}

enum class EngineStep { kAttach, kMakeCurrent, kDetach };

struct NotifyCase {
  const char* name;
  std::vector<EngineStep> steps;
  std::vector<std::string> expected;
  bool currentAfter;
};

// Each row drives one new engine through its steps under key 3. The rows show the codes: 4096 on
// attaching, 4098 on becoming current, 4099 on ceasing to be current and 4097 on detaching. Making
// the current engine current again still sends 4099 and then 4098, and detaching it sends 4099
// before 4097.
TEST_F(CEngineMainTest, AttachAndCurrentNotifySequences) {
  using enum EngineStep;
  const std::vector<NotifyCase> cases = {
      {"attach", {kAttach}, {"e:4096"}, false},
      {"attach, make current", {kAttach, kMakeCurrent}, {"e:4096", "e:4098"}, true},
      {"make current twice", {kAttach, kMakeCurrent, kMakeCurrent}, {"e:4096", "e:4098", "e:4099", "e:4098"}, true},
      {"detach the current engine", {kAttach, kMakeCurrent, kDetach}, {"e:4096", "e:4098", "e:4099", "e:4097"}, false},
      {"detach another engine", {kAttach, kDetach}, {"e:4096", "e:4097"}, false},
  };
  for (const NotifyCase& c : cases) {
    SCOPED_TRACE(c.name);
    m_log.clear();
    ProbeEngine* engine = NewEngine("e");
    // The test's own reference keeps the engine valid after a kDetach step, until the Release at
    // the end of the row.
    engine->AddRef();
    for (EngineStep step : c.steps) {
      // kDetach is the fall-through of this chain, so a new EngineStep needs a branch of its own
      // or it would detach.
      const int result = step == kAttach        ? m_engine->AttachEngine(3, engine, 0)
                         : step == kMakeCurrent ? m_engine->SetCurrentEngine(3, engine)
                                                : m_engine->DetachEngine(3, engine);
      EXPECT_EQ(result, framework::kOk);
    }
    EXPECT_EQ(m_log, c.expected);
    EXPECT_EQ(m_engine->GetCurrentEngine(3) == engine, c.currentAfter);
    // Some rows leave the engine attached or current. Key 3 is emptied so that the next row starts
    // without either.
    m_engine->SetCurrentEngine(3, nullptr);
    m_engine->RemoveEngineKey(3);
    engine->Release();
  }
}

TEST_F(CEngineMainTest, EngineArgumentsAndMissingKeys) {
  EXPECT_EQ(m_engine->AttachEngine(1, nullptr, 0), framework::kErrNullOrNoMemory);
  // Key 1 does not exist yet either, so this result shows that the null check comes before the key
  // lookup.
  EXPECT_EQ(m_engine->DetachEngine(1, nullptr), framework::kErrNullOrNoMemory);
  ProbeEngine probe("p", &m_log);
  EXPECT_EQ(m_engine->DetachEngine(1, &probe), framework::kErrNotFound);
  EXPECT_EQ(m_engine->SetCurrentEngine(1, &probe), framework::kErrNotFound);
  EXPECT_EQ(m_engine->GetCurrentEngine(1), nullptr);
  // The refused attach of a null engine above has not created the key.
  EXPECT_EQ(m_engine->GetEngineGroup(1), nullptr);
  EXPECT_EQ(m_engine->AddEngineKey(1), framework::kOk);
  EXPECT_NE(m_engine->GetEngineGroup(1), nullptr);
  EXPECT_EQ(m_engine->RemoveEngineKey(1), framework::kOk);
  EXPECT_EQ(m_engine->RemoveEngineKey(1), framework::kErrNotFound);
}

TEST_F(CEngineMainTest, StartAndStopWalkTheEngines) {
  ProbeEngine* a = NewEngine("a");
  ProbeEngine* b = NewEngine("b");
  ProbeEngine* c = NewEngine("c");
  m_engine->AttachEngine(1, a, 0);
  m_engine->AttachEngine(1, b, 0);
  m_engine->AttachEngine(2, c, 0);
  // Attaching has already logged a Notify entry for each engine; these are dropped so that the log
  // holds just the Start calls.
  m_log.clear();
  EXPECT_EQ(m_engine->Start(), framework::kOk);
  EXPECT_EQ(m_log, (Log{"a:Start", "b:Start", "c:Start"}));

  // With a current engine only that one of its key starts.
  m_engine->SetCurrentEngine(1, b);
  m_log.clear();
  EXPECT_EQ(m_engine->Start(), framework::kOk);
  EXPECT_EQ(m_log, (Log{"b:Start", "c:Start"}));
  m_log.clear();
  EXPECT_EQ(m_engine->Stop(), framework::kOk);
  EXPECT_EQ(m_engine->IsRunning(), 0);
  EXPECT_EQ(m_log, (Log{"b:Stop", "c:Stop"}));

  // The first failure ends the walk and is the result.
  b->result = 5;
  m_log.clear();
  EXPECT_EQ(m_engine->Start(), 5);
  // A failed Start still sets the running flag, so the flag does not prove that the engines
  // started: here "b" failed and "c" was never reached.
  EXPECT_EQ(m_engine->IsRunning(), 1);
  EXPECT_EQ(m_log, (Log{"b:Start"}));
  m_engine->SetCurrentEngine(1, nullptr);
}

TEST_F(CEngineMainTest, ObjectsByKey) {
  auto* given = new CNodList;
  EXPECT_EQ(m_engine->AddObjectKey(5, given), framework::kOk);
  EXPECT_EQ(m_engine->GetObjectGroup(5), given);
  auto* object = new CNod;
  EXPECT_EQ(m_engine->AddObject(5, object, 0), framework::kOk);
  // Key 6 was never added; AddObject creates it together with its group.
  EXPECT_EQ(m_engine->AddObject(6, new CNod, 0), framework::kOk);
  EXPECT_NE(m_engine->GetObjectGroup(6), nullptr);
  EXPECT_EQ(m_engine->SetCurrentObject(5, object), framework::kOk);
  EXPECT_EQ(m_engine->GetCurrentObject(5), object);
  // Removing the current object leaves the key without one rather than with a freed pointer.
  EXPECT_EQ(m_engine->RemoveObject(5, object), framework::kOk);
  EXPECT_EQ(m_engine->GetCurrentObject(5), nullptr);
  // The list is still held by key 5, so the pointer remains valid after its member has gone.
  EXPECT_EQ(given->GetCount(), 0);
  EXPECT_EQ(m_engine->RemoveObject(9, object), framework::kErrNotFound);
  EXPECT_EQ(m_engine->SetCurrentObject(9, nullptr), framework::kErrNotFound);
  EXPECT_EQ(m_engine->RemoveObjectKey(6), framework::kOk);
  EXPECT_EQ(m_engine->RemoveObjectKey(6), framework::kErrNotFound);
}

// Run walks the commands and not the attached engines, so a sub-engine gets its tick through a
// CNodCmdCallEngineRun that points at it.
TEST_F(CEngineMainTest, EngineTickRegisteredAsACommand) {
  ProbeEngine* sound = NewEngine("sound");
  m_engine->AttachEngine(0xd0000, sound, 0);
  auto* tick = new CNodCmdCallEngineRun;
  tick->AddRef();
  tick->SetEngine(sound);
  ASSERT_EQ(m_engine->AddCommand(0xd0014, tick, 1), framework::kOk);
  m_log.clear();
  m_engine->Run();
  EXPECT_EQ(m_log, (Log{"sound:Run"}));
  // An engine tick that fails ends the main tick with its code.
  sound->result = 3;
  EXPECT_EQ(m_engine->Run(), 3);
  EXPECT_EQ(m_engine->RemoveCommand(0xd0014, tick), framework::kOk);
  m_log.clear();
  // The engine is still attached and its result is still 3, yet the tick succeeds with an empty
  // log: without the command nothing calls its Run.
  EXPECT_EQ(m_engine->Run(), framework::kOk);
  EXPECT_TRUE(m_log.empty());
  tick->Release();
}

}  // namespace
