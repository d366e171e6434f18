// CProcessor: the base behaviour of every processor and its two queues.
#include "sound/CProcessor.h"

#include "framework/nod/CNodClassRecord.h"
#include "sound/CSampleBuffer.h"

// Supplies the defaults a stage inherits and the handling of its two block queues. Blocks enter
// through PushInput; a stage's Process works on InputHead, appends its result to m_outputQueue and
// calls DropInput; the consumer then uses PeekOutput followed by DropOutput. The queues hold
// references, so a stage passing on the same block must queue it before dropping its input.
DEFINE_CLASS_RECORD(CProcessor, CNod)

CProcessor::CProcessor() = default;

// Inside a destructor the virtual clears resolve to this class's own versions, whatever a derived
// class overrides.
CProcessor::~CProcessor() { DisconnectAll(); }

int CProcessor::SetFormats(const CWaveFormat* format, int, int param, int) {
  // A null format keeps both formats as they were, while the sizes below still change.
  if (format != nullptr) {
    m_inFormat = *format;
    m_outFormat = *format;
  }
  m_inParam = param;
  m_outParam = param;
  return 1;
}

int CProcessor::Start() { return 1; }

int CProcessor::Process() {
  // The block is discarded, not forwarded; a stage that produces output must override this.
  DropInput();
  return 1;
}

int CProcessor::ReleaseDevice() { return 1; }
void CProcessor::Stop() {}
int CProcessor::Play(uint32_t) { return 0; }
void CProcessor::Rewind() {}

void CProcessor::SetInFormat(const CWaveFormat* format) {
  if (format != nullptr) m_inFormat = *format;
}
const CWaveFormat* CProcessor::GetInFormat() const { return &m_inFormat; }
void CProcessor::SetOutFormat(const CWaveFormat* format) {
  if (format != nullptr) m_outFormat = *format;
}
const CWaveFormat* CProcessor::GetOutFormat() const { return &m_outFormat; }
int CProcessor::GetInParam() const { return m_inParam; }
void CProcessor::SetInParam(int value) { m_inParam = value; }
int CProcessor::GetOutParam() const { return m_outParam; }
void CProcessor::SetOutParam(int value) { m_outParam = value; }
int CProcessor::Control(uint16_t, std::intptr_t) { return 0; }
int CProcessor::IsPlaying() { return 0; }

int CProcessor::PushInput(CSampleBuffer* block) {
  // On 0 no reference was taken, so the block stays the caller's to release.
  if ((m_flags & kAcceptsInput) == 0 || block == nullptr) return 0;
  m_inputQueue.AddTail(block);
  return 1;
}

CSampleBuffer* CProcessor::PeekOutput() {
  if ((m_flags & kProducesOutput) == 0) return nullptr;
  return static_cast<CSampleBuffer*>(m_outputQueue.GetHead());
}

void CProcessor::DropOutput() {
  if (m_outputQueue.GetCount() > 0) m_outputQueue.RemoveHead();
}

void CProcessor::SetName(const std::string& name) { m_name = name; }
std::string CProcessor::GetName() const { return m_name; }

void CProcessor::DisconnectAll() {
  ClearInputQueue();
  ClearOutputQueue();
}

void CProcessor::ClearInputQueue() { m_inputQueue.RemoveAll(); }
void CProcessor::ClearOutputQueue() { m_outputQueue.RemoveAll(); }

CSampleBuffer* CProcessor::InputHead() const { return static_cast<CSampleBuffer*>(m_inputQueue.GetHead()); }

void CProcessor::DropInput() {
  if (m_inputQueue.GetCount() > 0) m_inputQueue.RemoveHead();
}
