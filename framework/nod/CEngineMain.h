// CEngineMain: the main engine's framework part: its sub-engines, object groups and tick commands, and the
// global pointer to the one main engine of a run.
#pragma once

#include <cstdint>

#include "framework/nod/CNodContainerEngine.h"

// Keeps three nested containers under its own keys: kCommandsKey (tick commands, run once per
// Run), kObjectsKey (object groups, each with a current object) and kEnginesKey (sub-engines,
// each key with a current engine). Start and Stop walk the sub-engines; Run walks the commands.
// Results: 0; kErrNullOrNoMemory (256) for a null engine, object or command; kErrNotFound (8192) when Init has not made
// the nested container or the key is missing.
//
// Global state: the main-engine pointer (GetMainEngine), set by the constructor of the first
// main engine and cleared by its destructor. One main engine exists per run; the game creates it
// at start-up and its last Release ends it.
class CEngineMain : public CNodContainerEngine {
 public:
  static constexpr std::uint32_t kCommandsKey = 4;
  static constexpr std::uint32_t kObjectsKey = 1;
  static constexpr std::uint32_t kEnginesKey = 14;

  CEngineMain();
  // Releases the nested containers and all they hold, then clears the global pointer.
  ~CEngineMain() override;

  static const CNodClassRecord* ClassRecord();
  const CNodClassRecord* GetClassRecord() const override;

  // The main engine of the run, or null before it exists and after it is gone.
  static CEngineMain* GetMainEngine();

  // Makes the three nested containers (those already there are kept). 0.
  int Init() override;
  // Sets the running flag, then starts, key by key, the key's current engine or, without one,
  // every engine of the key's group. The first non-zero result ends the walk and is returned.
  int Start() override;
  // Runs every tick command once, key by key in the order the keys were added; a command whose
  // Execute returns non-zero ends this tick for the commands after it.
  int Run() override;
  // Clears the running flag, then stops the engines as Start starts them.
  int Stop() override;

  int AddEngineKey(std::uint32_t key);
  int RemoveEngineKey(std::uint32_t key);
  CNodGroup* GetEngineGroup(std::uint32_t key);
  // Adds the engine (retained) under the key, made when missing, and tells it Notify(4096).
  int AttachEngine(std::uint32_t key, CNodContainerEngine* engine, int flag);
  // Tells the engine Notify(4097), after un-making it current (Notify(4099)) when it was, then
  // removes it from the key's group, which may free it.
  int DetachEngine(std::uint32_t key, CNodContainerEngine* engine);
  // The old current engine gets Notify(4099), the new one (not retained) Notify(4098).
  int SetCurrentEngine(std::uint32_t key, CNodContainerEngine* engine);
  CNodContainerEngine* GetCurrentEngine(std::uint32_t key);

  // Adds the key with the group (retained), or with a new empty list when group is null.
  int AddObjectKey(std::uint32_t key, CNodGroup* group);
  CNodGroup* GetObjectGroup(std::uint32_t key);
  int RemoveObjectKey(std::uint32_t key);
  // Adds the object (retained) under the key, made when missing.
  int AddObject(std::uint32_t key, CNod* object, int flag);
  // Removes the object from the key's group; when it was the key's current object, the key has
  // none afterwards.
  int RemoveObject(std::uint32_t key, CNod* object);
  // The current object is not retained: its holder clears it before letting it go.
  int SetCurrentObject(std::uint32_t key, CNod* object);
  CNod* GetCurrentObject(std::uint32_t key);

  int AddCommandKey(std::uint32_t key);
  int RemoveCommandKey(std::uint32_t key);
  // Adds the command (retained) under the key, made when missing.
  int AddCommand(std::uint32_t key, CNod* command, int flag);
  int RemoveCommand(std::uint32_t key, CNod* command);

 private:
  // The nested container under key, or null before Init.
  CNodContainer* Nested(std::uint32_t key) const;
  // AddKey, RemoveKey and FindKey on a nested container; kErrNotFound (8192) (null) when it is missing.
  int AddNestedKey(std::uint32_t containerKey, std::uint32_t key, CNodGroup* group);
  int RemoveNestedKey(std::uint32_t containerKey, std::uint32_t key);
  CNodGroup* NestedGroup(std::uint32_t containerKey, std::uint32_t key) const;
  // Adds member (retained) to the key's group in the nested container, making the key with a new
  // empty list first when it is missing.
  int AddToNested(std::uint32_t containerKey, std::uint32_t key, CNod* member);
  // Calls step (Start or Stop) on the engines of every key of the engine container.
  int WalkEngines(int (CNodContainerEngine::*step)());
};
