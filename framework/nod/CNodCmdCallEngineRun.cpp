// CNodCmdCallEngineRun: an engine's tick as a command.
#include "framework/nod/CNodCmdCallEngineRun.h"

#include "framework/nod/CNodClassRecord.h"
#include "framework/nod/CNodContainerEngine.h"

// Hands a command's execution on to another engine's Run through a plain pointer that SetEngine
// stores; the pointer is never reference-counted here.
DEFINE_CLASS_RECORD(CNodCmdCallEngineRun, CNodCmd)

CNodCmdCallEngineRun::CNodCmdCallEngineRun() = default;

void CNodCmdCallEngineRun::SetEngine(CNodContainerEngine* engine) { m_engine = engine; }

CNodContainerEngine* CNodCmdCallEngineRun::GetEngine() const { return m_engine; }

int CNodCmdCallEngineRun::Execute() { return IsActive() == 1 && m_engine ? m_engine->Run() : 0; }

void CNodCmdCallEngineRun::CopyFrom(const CNod& other) {
  CNodCmd::CopyFrom(other);
  // The kind check makes the cast below valid; any other kind of node leaves the present target in
  // place.
  if (other.IsKindOf(ClassRecord()->classId)) {
    m_engine = static_cast<const CNodCmdCallEngineRun&>(other).m_engine;
  }
}
