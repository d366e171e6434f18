// CProcChain: configuration and processing passes over the member processors.
#include "sound/CProcChain.h"

#include <mutex>

#include "framework/nod/ClassIds.h"
#include "sound/CProcessorAsynch.h"
#include "sound/CSampleBuffer.h"
#include "sound/SoundLibrary.h"

namespace {

// Drives a list of processors as one. SetFormats feeds each member's output format and size to the
// next and tells asynchronous members, recognised by their class record, which chain owns them; it
// has to come before processing, as they need that chain to continue. Process and ContinueFrom
// share RunFrom, which moves blocks from member to member and stops after an asynchronous one.
// Calls for the input side go to the first member, those for the output side to the last.
bool IsAsynch(const CProcessor* p) { return p->IsKindOf(framework::ClassIdOf("CProcessorAsynch")) != 0; }

}  // namespace

CProcChain::CProcChain() = default;

CProcChain::~CProcChain() {
  // Asynchronous members go first: they may still hand blocks to the members after them.
  for (NodPosition pos = m_members.GetHeadPosition(); pos != kNoPosition;) {
    // GetNext moves pos on before the member is removed, so the walk does not stand on a removed
    // entry.
    CNod* member = m_members.GetNext(pos);
    if (IsAsynch(static_cast<CProcessor*>(member))) m_members.Remove(member);
  }
  m_members.RemoveAll();
}

CProcessor* CProcChain::First() const { return static_cast<CProcessor*>(m_members.GetHead()); }
CProcessor* CProcChain::Last() const { return static_cast<CProcessor*>(m_members.GetTail()); }

CProcessor* CProcChain::GetProcessorAt(int index) const {
  return static_cast<CProcessor*>(m_members.GetAtIndex(index));
}

int CProcChain::AddProcessor(CProcessor* processor) {
  if (processor == nullptr) return 0;
  m_members.AddTail(processor);
  return 1;
}

int CProcChain::SetFormats(const CWaveFormat* format, int a, int param, int c) {
  // A working copy, so the caller's format stays untouched while each member's output format
  // replaces it.
  CWaveFormat working;
  if (format != nullptr) working = *format;
  for (NodPosition pos = m_members.GetHeadPosition(); pos != kNoPosition;) {
    auto* member = static_cast<CProcessor*>(m_members.GetNext(pos));
    // On refusal the members before this one keep their new configuration, while the chain's own
    // format copies stay as they were.
    if (member->SetFormats(&working, a, param, c) == 0) return 0;
    // An asynchronous member calls ContinueFrom on this chain; without an owner, CProcPlayer would
    // leave the members after it unrun.
    if (IsAsynch(member)) static_cast<CProcessorAsynch*>(member)->SetOwnerChain(this);
    working = *member->GetOutFormat();
    param = member->GetOutParam();
  }
  // GetInFormat and GetOutFormat fall back to these copies once the chain is empty, for example
  // after Clear; the two size getters return 0 then.
  if (CProcessor* first = First()) {
    m_inFormat = *first->GetInFormat();
    m_inParam = first->GetInParam();
  }
  if (CProcessor* last = Last()) {
    m_outFormat = *last->GetOutFormat();
    m_outParam = last->GetOutParam();
  }
  return 1;
}

int CProcChain::Start() {
  for (NodPosition pos = m_members.GetHeadPosition(); pos != kNoPosition;) {
    static_cast<CProcessor*>(m_members.GetNext(pos))->Start();
  }
  return 1;
}

// With members A, B and C, A's head output is pushed to B just before B runs, and B's to C. C's
// output stays in its own queue, where the chain's PeekOutput finds it.
int CProcChain::RunFrom(NodPosition pos, CProcessor* previous, bool locked) {
  CSampleBuffer* carried = nullptr;
  while (pos != kNoPosition) {
    auto* member = static_cast<CProcessor*>(m_members.GetNext(pos));
    // carried and previous are set together, so previous is not null here even when the pass began
    // with null. With nothing carried, the member still runs on whatever its queue holds.
    if (carried != nullptr) {
      // The block changes queues: the next member takes its reference before the previous one
      // lets go, so it lives throughout.
      member->PushInput(carried);
      previous->DropOutput();
    }
    int result = 0;
    if (locked) {
      // Taken anew for each member, and recursive, so a thread that already holds the library lock
      // can get here without blocking itself.
      std::lock_guard<std::recursive_mutex> guard(sound::LibraryLock());
      result = member->Process();
    } else {
      result = member->Process();
    }
    if (result == 0) return 0;
    carried = member->PeekOutput();
    previous = member;
    // The asynchronous member runs the rest itself through ContinueFrom; going on here would
    // process the later members a second time.
    if (IsAsynch(member)) break;
  }
  return 1;
}

int CProcChain::Process() { return RunFrom(m_members.GetHeadPosition(), nullptr, false); }

int CProcChain::ContinueFrom(CProcessor* from) {
  const NodPosition at = m_members.Find(from);
  // A processor that is not in the chain has nothing after it to run, which counts as success.
  if (at == kNoPosition) return 1;
  NodPosition next = at;
  // Steps past `from` itself. If it was the last member, RunFrom gets no position and returns 1 at
  // once.
  m_members.GetNext(next);
  return RunFrom(next, from, true);
}

int CProcChain::ReleaseDevice() {
  for (NodPosition pos = m_members.GetHeadPosition(); pos != kNoPosition;) {
    static_cast<CProcessor*>(m_members.GetNext(pos))->ReleaseDevice();
  }
  return 1;
}

void CProcChain::SetInFormat(const CWaveFormat* format) {
  // On an empty chain the value is dropped; m_inFormat does not take it.
  if (CProcessor* first = First()) first->SetInFormat(format);
}
const CWaveFormat* CProcChain::GetInFormat() const {
  const CProcessor* first = First();
  return first != nullptr ? first->GetInFormat() : &m_inFormat;
}
int CProcChain::GetInParam() const {
  const CProcessor* first = First();
  return first != nullptr ? first->GetInParam() : 0;
}
void CProcChain::SetInParam(int value) {
  if (CProcessor* first = First()) first->SetInParam(value);
}
int CProcChain::PushInput(CSampleBuffer* block) {
  CProcessor* first = First();
  return first != nullptr ? first->PushInput(block) : 0;
}
void CProcChain::SetOutFormat(const CWaveFormat* format) {
  if (CProcessor* last = Last()) last->SetOutFormat(format);
}
const CWaveFormat* CProcChain::GetOutFormat() const {
  const CProcessor* last = Last();
  return last != nullptr ? last->GetOutFormat() : &m_outFormat;
}
int CProcChain::GetOutParam() const {
  const CProcessor* last = Last();
  return last != nullptr ? last->GetOutParam() : 0;
}
void CProcChain::SetOutParam(int value) {
  if (CProcessor* last = Last()) last->SetOutParam(value);
}
CSampleBuffer* CProcChain::PeekOutput() {
  CProcessor* last = Last();
  return last != nullptr ? last->PeekOutput() : nullptr;
}
void CProcChain::DropOutput() {
  if (CProcessor* last = Last()) last->DropOutput();
}

int CProcChain::Control(uint16_t code, std::intptr_t arg) {
  for (NodPosition pos = m_members.GetHeadPosition(); pos != kNoPosition;) {
    static_cast<CProcessor*>(m_members.GetNext(pos))->Control(code, arg);
  }
  return 0;
}

int CProcChain::IsPlaying() {
  for (NodPosition pos = m_members.GetHeadPosition(); pos != kNoPosition;) {
    if (static_cast<CProcessor*>(m_members.GetNext(pos))->IsPlaying() != 0) return 1;
  }
  return 0;
}
