// CEngineMain: the nested containers, the sub-engine start and stop walks, the command tick and
// the global main-engine pointer.
#include "framework/nod/CEngineMain.h"

#include <functional>
#include <new>

#include "framework/nod/CNodClassRecord.h"
#include "framework/nod/CNodContainerElt.h"
#include "framework/nod/CNodMFCmd.h"
#include "framework/nod/NodRef.h"
#include "framework/nod/ResultCodes.h"

// Keeps sub-engines, object groups and tick commands in three nested containers and routes calls
// to them by key. Init has to come first, because until then the lookups through Nested find no
// container and give kErrNotFound or null. Start and Stop share one walk over the sub-engines,
// while Run walks the command tree recursively. In both walks a key with a current member stands
// for that member alone, and otherwise for its whole group. Adding goes through one helper that
// makes missing keys, and changes to sub-engines are also announced to them through Notify.
DEFINE_CLASS_RECORD(CEngineMain, CNodContainerEngine)

namespace {

// A plain pointer that owns nothing: it does not keep the engine alive, so the destructor has to
// reset it.
CEngineMain* g_mainEngine = nullptr;

// Checks the class id before the downcast, so null or a node of another class comes back as null.
CNodContainerElt* AsElement(CNod* node) {
  return node && node->IsKindOf(CNodContainerElt::ClassRecord()->classId) ? static_cast<CNodContainerElt*>(node)
                                                                          : nullptr;
}

// Declared ahead because the two functions call each other: RunNode walks a container through
// RunElement, which hands each key's content back to RunNode.
int RunElement(CNod* node);

// One node of the command tree: a container's elements and a group's members are walked, a
// command executed. Anything else (or null) has no place there: kErrNotFound (8192).
int RunNode(CNod* node) {
  if (!node) {
    return framework::kErrNotFound;
  }
  // Has to be tested before CNodGroup, from which CNodContainer derives. Walked as a plain group,
  // a container would pass its key elements to RunNode instead of RunElement, and their current
  // members would not be looked up.
  if (node->IsKindOf(CNodContainer::ClassRecord()->classId)) {
    int error = framework::kOk;
    static_cast<CNodContainer*>(node)->ForEach(RunElement, &error);
    return error;
  }
  if (node->IsKindOf(CNodGroup::ClassRecord()->classId)) {
    int error = framework::kOk;
    static_cast<CNodGroup*>(node)->ForEach(RunNode, &error);
    return error;
  }
  if (node->IsKindOf(CNodMFCmd::ClassRecord()->classId)) {
    return static_cast<CNodMFCmd*>(node)->Execute();
  }
  return framework::kErrNotFound;
}

// What a container's key stands for: onCurrent on its current member when it has one, else
// onGroup on its group; kErrNotFound (8192) for a node that is no key or a key with neither.
int OnElement(CNod* node, const std::function<int(CNod*)>& onCurrent, const std::function<int(CNodGroup*)>& onGroup) {
  // The current member hides the rest of its group: with commands A, B and C under a key and B
  // current, only B is passed on. With no current member the whole group goes to onGroup.
  CNodContainerElt* element = AsElement(node);
  if (!element) {
    return framework::kErrNotFound;
  }
  if (CNod* current = element->GetCurrent()) {
    return onCurrent(current);
  }
  CNodGroup* group = element->GetGroup();
  return group ? onGroup(group) : framework::kErrNotFound;
}

// A key of the command container: its current member, else its group.
int RunElement(CNod* node) {
  return OnElement(node, RunNode, [](CNodGroup* group) { return RunNode(group); });
}

CNodContainerEngine* AsEngine(CNod* node) {
  return node && node->IsKindOf(CNodContainerEngine::ClassRecord()->classId) ? static_cast<CNodContainerEngine*>(node)
                                                                             : nullptr;
}

}  // namespace

CEngineMain::CEngineMain() {
  // Only the first instance registers itself; one built while another is registered leaves the
  // pointer alone.
  if (!g_mainEngine) {
    g_mainEngine = this;
  }
}

CEngineMain::~CEngineMain() {
  // Done while the global pointer is still set, so members freed here can still reach this engine
  // through GetMainEngine.
  RemoveAll();
  // An instance that never registered must not clear the pointer of the one that did.
  if (g_mainEngine == this) {
    g_mainEngine = nullptr;
  }
}

CEngineMain* CEngineMain::GetMainEngine() { return g_mainEngine; }

// The class check makes the downcast valid: a key holding a plain group gives null, just like a
// missing key.
CNodContainer* CEngineMain::Nested(std::uint32_t key) const {
  CNodGroup* group = FindKey(key);
  return group && group->IsKindOf(CNodContainer::ClassRecord()->classId) ? static_cast<CNodContainer*>(group) : nullptr;
}

int CEngineMain::AddNestedKey(std::uint32_t containerKey, std::uint32_t key, CNodGroup* group) {
  CNodContainer* container = Nested(containerKey);
  return container ? container->AddKey(key, group) : framework::kErrNotFound;
}

int CEngineMain::RemoveNestedKey(std::uint32_t containerKey, std::uint32_t key) {
  CNodContainer* container = Nested(containerKey);
  return container ? container->RemoveKey(key) : framework::kErrNotFound;
}

// Null covers both a missing nested container and a missing key; callers cannot tell the two
// apart.
CNodGroup* CEngineMain::NestedGroup(std::uint32_t containerKey, std::uint32_t key) const {
  CNodContainer* container = Nested(containerKey);
  return container ? container->FindKey(key) : nullptr;
}

int CEngineMain::Init() {
  for (std::uint32_t key : {kCommandsKey, kObjectsKey, kEnginesKey}) {
    // Skipping keys already present makes a repeated Init harmless to what the containers hold.
    if (FindKey(key)) {
      continue;
    }
    // The container then belongs to the key; a failed AddKey leaves nobody holding it.
    const NodRef<CNodContainer> container = NodRef<CNodContainer>::Adopt(new (std::nothrow) CNodContainer);
    if (container) AddKey(key, container.Get());
  }
  return framework::kOk;
}

// Takes the step as a member pointer so that Start and Stop visit engines by the same rules and in
// the same order.
int CEngineMain::WalkEngines(int (CNodContainerEngine::*step)()) {
  CNodContainer* engines = Nested(kEnginesKey);
  if (!engines) {
    return framework::kErrNotFound;
  }
  auto stepEngine = [step](CNod* node) {
    CNodContainerEngine* engine = AsEngine(node);
    // A member that is not an engine yields kErrNotFound, which counts as an error of the walk.
    return engine ? (engine->*step)() : framework::kErrNotFound;
  };
  auto stepGroup = [&stepEngine](CNodGroup* group) {
    int error = framework::kOk;
    group->ForEach(stepEngine, &error);
    return error;
  };
  auto stepKey = [&stepEngine, &stepGroup](CNod* node) { return OnElement(node, stepEngine, stepGroup); };
  int error = framework::kOk;
  engines->ForEach(stepKey, &error);
  return error;
}

int CEngineMain::Start() {
  // The flag changes before any sub-engine is called and is not rolled back when the walk returns
  // an error.
  SetRunning(1);
  // Calling a virtual method through a member pointer still dispatches, so each engine runs its
  // own override.
  return WalkEngines(&CNodContainerEngine::Start);
}

int CEngineMain::Stop() {
  SetRunning(0);
  return WalkEngines(&CNodContainerEngine::Stop);
}

int CEngineMain::Run() {
  CNodContainer* commands = Nested(kCommandsKey);
  if (!commands) {
    return framework::kErrNotFound;
  }
  int error = framework::kOk;
  commands->ForEach(RunElement, &error);
  return error;
}

// Shared by engines, objects and commands. The null check comes first, so a null member never
// creates a key.
int CEngineMain::AddToNested(std::uint32_t containerKey, std::uint32_t key, CNod* member) {
  if (!member) {
    return framework::kErrNullOrNoMemory;
  }
  CNodContainer* container = Nested(containerKey);
  if (!container) {
    return framework::kErrNotFound;
  }
  if (!container->FindKey(key)) {
    container->AddKey(key, nullptr);
  }
  // Looked up again because the key may just have been made; if AddKey failed, the group is still
  // null and the caller gets kErrNotFound.
  CNodGroup* group = container->FindKey(key);
  return group ? group->Add(member) : framework::kErrNotFound;
}

int CEngineMain::AddEngineKey(std::uint32_t key) { return AddNestedKey(kEnginesKey, key, nullptr); }

int CEngineMain::RemoveEngineKey(std::uint32_t key) { return RemoveNestedKey(kEnginesKey, key); }

CNodGroup* CEngineMain::GetEngineGroup(std::uint32_t key) { return NestedGroup(kEnginesKey, key); }

int CEngineMain::AttachEngine(std::uint32_t key, CNodContainerEngine* engine, int flag) {
  if (!engine) {
    return framework::kErrNullOrNoMemory;
  }
  const int result = AddToNested(kEnginesKey, key, engine);
  if (result != framework::kOk) {
    return result;
  }
  // Sent only after the group has accepted the engine, so a failed attach is never announced.
  engine->Notify(kNotifyAttached, this, 0);
  return framework::kOk;
}

int CEngineMain::DetachEngine(std::uint32_t key, CNodContainerEngine* engine) {
  if (!engine) {
    return framework::kErrNullOrNoMemory;
  }
  CNodContainer* engines = Nested(kEnginesKey);
  CNodGroup* group = engines ? engines->FindKey(key) : nullptr;
  if (!group) {
    return framework::kErrNotFound;
  }
  // The current mark is cleared first, while the engine is still in its group, so it hears 4099
  // before 4097.
  if (engines->GetCurrent(key) == engine) {
    SetCurrentEngine(key, nullptr);
  }
  // Must precede Remove, which may drop the last reference and leave the pointer dangling.
  engine->Notify(kNotifyDetached, this, 0);
  return group->Remove(engine);
}

// Switching from A to B sends 4099 to A while A is still recorded, then 4098 to B once B is. A
// null engine just clears the mark, and setting the same engine again sends it both messages.
int CEngineMain::SetCurrentEngine(std::uint32_t key, CNodContainerEngine* engine) {
  CNodContainer* engines = Nested(kEnginesKey);
  if (!engines) {
    return framework::kErrNotFound;
  }
  if (CNod* previous = engines->GetCurrent(key)) {
    previous->Notify(kNotifyNoLongerCurrent, this, 0);
  }
  const int result = engines->SetCurrent(key, engine);
  if (result != framework::kOk) {
    return result;
  }
  if (engine) {
    engine->Notify(kNotifyMadeCurrent, this, 0);
  }
  return framework::kOk;
}

CNodContainerEngine* CEngineMain::GetCurrentEngine(std::uint32_t key) {
  CNodContainer* engines = Nested(kEnginesKey);
  return engines ? AsEngine(engines->GetCurrent(key)) : nullptr;
}

int CEngineMain::AddObjectKey(std::uint32_t key, CNodGroup* group) { return AddNestedKey(kObjectsKey, key, group); }

CNodGroup* CEngineMain::GetObjectGroup(std::uint32_t key) { return NestedGroup(kObjectsKey, key); }

int CEngineMain::RemoveObjectKey(std::uint32_t key) { return RemoveNestedKey(kObjectsKey, key); }

int CEngineMain::AddObject(std::uint32_t key, CNod* object, int flag) { return AddToNested(kObjectsKey, key, object); }

int CEngineMain::RemoveObject(std::uint32_t key, CNod* object) {
  CNodContainer* objects = Nested(kObjectsKey);
  if (!objects) {
    return framework::kErrNotFound;
  }
  // The current object is not retained: it must not outlive its place in the group.
  if (object && objects->GetCurrent(key) == object) {
    objects->SetCurrent(key, nullptr);
  }
  return objects->RemoveFromKey(key, object);
}

// Unlike SetCurrentEngine, this sends no Notify to the old or the new object.
int CEngineMain::SetCurrentObject(std::uint32_t key, CNod* object) {
  CNodContainer* objects = Nested(kObjectsKey);
  return objects ? objects->SetCurrent(key, object) : framework::kErrNotFound;
}

CNod* CEngineMain::GetCurrentObject(std::uint32_t key) {
  CNodContainer* objects = Nested(kObjectsKey);
  return objects ? objects->GetCurrent(key) : nullptr;
}

int CEngineMain::AddCommandKey(std::uint32_t key) { return AddNestedKey(kCommandsKey, key, nullptr); }

int CEngineMain::RemoveCommandKey(std::uint32_t key) { return RemoveNestedKey(kCommandsKey, key); }

int CEngineMain::AddCommand(std::uint32_t key, CNod* command, int flag) {
  return AddToNested(kCommandsKey, key, command);
}

int CEngineMain::RemoveCommand(std::uint32_t key, CNod* command) {
  CNodContainer* commands = Nested(kCommandsKey);
  return commands ? commands->RemoveFromKey(key, command) : framework::kErrNotFound;
}
