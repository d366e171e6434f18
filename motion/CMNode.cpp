// Node of the motion graph: wiring, pull evaluation and the typed accessors.
#include "motion/CMNode.h"

#include "motion/CMNFloat.h"
#include "motion/CMNIPort.h"
#include "motion/CMNInt.h"
#include "motion/CMNKeyList.h"
#include "motion/CMNMat4.h"
#include "motion/CMNOPort.h"
#include "motion/CMNQuat.h"
#include "motion/CMNVect3.h"

namespace {

// Marks a node as being computed for the duration of a scope, so a loop in the graph is seen.
class EvaluatingScope {
 public:
  // Works on the node's own flag by reference; the destructor clears it even when an exception
  // that Evaluate does not catch passes through, so the node can be pulled again afterwards.
  explicit EvaluatingScope(bool& flag) : m_flag(flag) { m_flag = true; }
  ~EvaluatingScope() { m_flag = false; }
  EvaluatingScope(const EvaluatingScope&) = delete;
  EvaluatingScope& operator=(const EvaluatingScope&) = delete;

 private:
  bool& m_flag;
};

}  // namespace

// A std::string cannot be built from null, so an empty one stands in and m_hasName lets GetName
// tell the two apart.
CMNode::CMNode(const char* name)
    : m_name(name ? name : ""), m_hasName(name != nullptr), m_output(NodRef<CMNOPort>::Adopt(new CMNOPort())) {
  m_output->SetOwner(this);
}

CMNode::~CMNode() {
  while (CMNIPort* input = m_inputs.PopBack()) {
    // Links go first, while the node's own reference still keeps the port alive; Release comes
    // last.
    input->DisconnectFully();
    input->SetOwner(nullptr);
    input->Release();
  }
  m_output->DisconnectFully();
  m_output->SetOwner(nullptr);
  m_output.Reset();
}

int CMNode::Evaluate() {
  EvaluatingScope scope(m_evaluating);
  try {
    // The return value of Compute is not used; only an exception gives a nonzero status.
    Compute();
  } catch (const CMNBadCast&) {
    return 1;
  } catch (const CMNIException&) {
    return 2;
  } catch (const CMNOException&) {
    return 2;
  }
  return 0;
}

int CMNode::AddInput(CMNIPort* port) {
  const int before = GetInputCount();
  port->AddRef();
  port->SetOwner(this);
  m_inputs.Append(port);
  // The new port's number is this result plus one: with two inputs present the call returns 2 and
  // the port is input 3.
  return before;
}

int CMNode::NewInput() { return AddInput(new CMNIPort()); }

void CMNode::NewInputs(int count) {
  for (int i = 0; i < count; ++i) NewInput();
}

CMNIPort* CMNode::GetInput(int number) const {
  return number <= 0 ? nullptr : m_inputs.Get(static_cast<uint32_t>(number));
}

CMNData* CMNode::GetInputValue(int number) {
  CMNIPort* input = GetInput(number);
  return input != nullptr ? input->GetValue() : nullptr;
}

CMNData* CMNode::GetOutputValue() const { return m_output->GetHeldValue(); }

int CMNode::ConnectTo(CMNode* target, int input) {
  CMNIPort* port = target != nullptr ? target->GetInput(input) : nullptr;
  if (port == nullptr) return kConnectMissingEnd;
  port->ConnectSource(m_output.Get());
  m_output->InvalidateDownstream();
  // The target must see the new source even when this output was never read.
  port->InvalidateDownstream();
  return 0;
}

int CMNode::ForwardInput(int ownNumber, CMNode* inner, int innerNumber) {
  CMNIPort* own = GetInput(ownNumber);
  CMNIPort* innerPort = inner != nullptr ? inner->GetInput(innerNumber) : nullptr;
  if (own == nullptr || innerPort == nullptr) return kConnectMissingEnd;
  return own->AddForward(innerPort) ? 0 : kConnectMissingEnd;
}

int CMNode::MirrorOutput(CMNode* inner) {
  if (inner == nullptr) return kConnectMissingEnd;
  return m_output->MirrorFrom(inner->GetOutputPort()) ? 0 : kConnectMissingEnd;
}

void CMNode::SetInputValue(int number, CMNData* value) {
  CMNIPort* input = GetInput(number);
  if (input == nullptr) return;
  // On an input that has a source or is forwarded from another, the next pull replaces this value.
  input->SetValue(value);
  input->InvalidateDownstream();
}

CMNData* CMNode::GetOutput() {
  // A failure is remembered as well: with status 2, repeated reads return null without running
  // Compute again.
  if (m_output->GetValidFlag()) return m_status == 0 ? m_output->GetHeldValue() : nullptr;
  // If A reads B and B reads A, the inner read of A ends here with null; a typed accessor in B
  // then throws, B gets status 2, and A in turn sees a null input.
  if (m_evaluating) return nullptr;
  if (CMNOPort* inner = m_output->GetMirroredSource()) {
    CMNData* v;
    {
      // Covers only the pull, so a path from the inner node back to this output meets the check
      // above instead of recursing without end.
      EvaluatingScope scope(m_evaluating);
      CMNode* innerNode = inner->GetOwner();
      v = innerNode != nullptr ? innerNode->GetOutput() : inner->GetHeldValue();
    }
    m_output->SetValue(v);
    m_output->Validate();
    m_status = 0;
    return m_output->GetHeldValue();
  }
  const int status = Evaluate();
  // Marked valid only after the evaluation, since an earlier mark would let a loop read the
  // previous result as current. It is set on failure too, which lets a later change upstream pass
  // through this port and clear the stored failure.
  m_output->Validate();
  m_status = status;
  return status == 0 ? m_output->GetHeldValue() : nullptr;
}

void CMNode::DisconnectInput(int number) {
  if (CMNIPort* input = GetInput(number)) input->Disconnect();
}

void CMNode::DisconnectInputs() {
  for (int i = GetInputCount(); i > 0; --i) DisconnectInput(i);
}

void CMNode::DisconnectOutput() {
  // The link to an inner output that this node repeats is kept; only DisconnectFully drops it.
  if (m_output->GetTargetCount() > 0 || m_output->GetMirror() != nullptr) m_output->Disconnect();
}

// Leaves the valid flag alone, so the first GetOutput still computes.
void CMNode::SetOutputValue(CMNData* value) { m_output->SetValue(value); }

// Pulls the input, so a call may evaluate nodes upstream. Asking for a float on input 3 that holds
// a CMNInt throws CMNIException(2, 3), which Evaluate turns into status 2.
template <class T>
T& CMNode::InputAs(int number, int kind) {
  CMNIPort* input = GetInput(number);
  if (input == nullptr) throw CMNBadCast(number);
  auto* value = dynamic_cast<T*>(input->GetValue());
  if (value == nullptr) throw CMNIException(kind, number);
  return *value;
}

// Reads the held object without a pull, because GetOutput would return null while Compute runs.
// Connected inputs that were read share this object, so writes show in their held values at once.
template <class T>
T& CMNode::OutputAs(int kind) {
  auto* value = dynamic_cast<T*>(m_output->GetHeldValue());
  if (value == nullptr) throw CMNOException(kind);
  return *value;
}

// The template type does the check and the kind code only fills the exception, so the two must be
// kept in step by hand.
CMNInt& CMNode::GetInputInt(int number) { return InputAs<CMNInt>(number, kMNKindInt); }
CMNFloat& CMNode::GetInputFloat(int number) { return InputAs<CMNFloat>(number, kMNKindFloat); }
CMNVect3& CMNode::GetInputVect3(int number) { return InputAs<CMNVect3>(number, kMNKindVect3); }
CMNQuat& CMNode::GetInputQuat(int number) { return InputAs<CMNQuat>(number, kMNKindQuat); }
CMNMat4& CMNode::GetInputMat4(int number) { return InputAs<CMNMat4>(number, kMNKindMat4); }
CMNKeyList& CMNode::GetInputKeyList(int number) { return InputAs<CMNKeyList>(number, kMNKindKeyList); }
CMNFloat& CMNode::GetOutputFloat() { return OutputAs<CMNFloat>(kMNKindFloat); }
CMNVect3& CMNode::GetOutputVect3() { return OutputAs<CMNVect3>(kMNKindVect3); }
CMNQuat& CMNode::GetOutputQuat() { return OutputAs<CMNQuat>(kMNKindQuat); }
CMNMat4& CMNode::GetOutputMat4() { return OutputAs<CMNMat4>(kMNKindMat4); }
CMNKeyList& CMNode::GetOutputKeyList() { return OutputAs<CMNKeyList>(kMNKindKeyList); }
