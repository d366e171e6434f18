// CNodCmdCallEngineRun: the command that runs one tick of another engine: how sub-engines get their tick from the
// main engine.
#pragma once

#include "framework/nod/CNodCmd.h"

class CNodContainerEngine;

// Executes its target engine's Run while active. The target is not retained: the engine that
// registers this command for itself (sound, network) removes it from the main engine before it
// goes. Registering a tick: create one, AddRef it, SetEngine(engine), then
// CEngineMain::AddCommand(key, command, 1); on stopping, RemoveCommand(key, command).
class CNodCmdCallEngineRun : public CNodCmd {
 public:
  CNodCmdCallEngineRun();

  static const CNodClassRecord* ClassRecord();
  const CNodClassRecord* GetClassRecord() const override;

  void SetEngine(CNodContainerEngine* engine);
  CNodContainerEngine* GetEngine() const;

  // The target's Run when active and a target is set, else 0.
  int Execute() override;
  // Copies the inactive flag and, from another CNodCmdCallEngineRun, the target.
  void CopyFrom(const CNod& other) override;

 private:
  CNodContainerEngine* m_engine = nullptr;
};
