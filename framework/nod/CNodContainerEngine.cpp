// CNodContainerEngine: the default life cycle and factory of an engine.
#include "framework/nod/CNodContainerEngine.h"

#include "framework/nod/CNodClassRecord.h"
#include "framework/nod/ResultCodes.h"

// Supplies life-cycle steps that do nothing and report success, so a subclass overrides just those
// it needs; none of them touches the running flag.
DEFINE_CLASS_RECORD(CNodContainerEngine, CNodContainer)

CNodContainerEngine::CNodContainerEngine() = default;

int CNodContainerEngine::Init() { return framework::kOk; }

int CNodContainerEngine::Start() { return framework::kOk; }

int CNodContainerEngine::Run() { return framework::kOk; }

int CNodContainerEngine::Stop() { return framework::kOk; }

int CNodContainerEngine::CreateObject(std::uint32_t classId, CNod** out, int retain) { return framework::kOk; }

int CNodContainerEngine::IsRunning() const { return m_running; }

// Stored as given, so IsRunning reports 1 only if the subclass passes 1 here.
void CNodContainerEngine::SetRunning(int running) { m_running = running; }
