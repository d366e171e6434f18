// CMNode: node of the motion graph: numbered inputs, one output, lazy pull evaluation.
#pragma once

#include <cstdint>
#include <string>

#include "framework/nod/NodRef.h"
#include "motion/CLinkList.h"
#include "motion/CMNBase.h"
#include "motion/CMNData.h"

class CMNFloat;
class CMNIPort;
class CMNInt;
class CMNKeyList;
class CMNMat4;
class CMNOPort;
class CMNQuat;
class CMNVect3;

// CMNode has inputs numbered from 1 and one output. Reading the output (GetOutput) computes it
// only when it is out of date; computing pulls the inputs, which pull the nodes they are
// connected to. Writing an input marks everything downstream out of date, stopping at ports
// already out of date. Kinds override Compute, read inputs through the typed accessors and
// write into the output's value object in place; the accessors' exceptions become the statuses
// of Evaluate: 1 for a missing input, 2 for a missing or mistyped value.
class CMNode : public CMNBase {
 public:
  // Input number asked for but not present (status 1).
  class CMNBadCast {
   public:
    explicit CMNBadCast(int32_t input) : input(input) {}
    int32_t input;
  };
  // Input value null or not of the requested kind (status 2).
  class CMNIException {
   public:
    CMNIException(int32_t kind, int32_t input) : kind(kind), input(input) {}
    int32_t kind;
    int32_t input;
  };
  // Output value null or not of the requested kind (status 2).
  class CMNOException {
   public:
    explicit CMNOException(int32_t kind) : kind(kind) {}
    int32_t kind;
  };

  // Result of ConnectTo when an end is missing.
  static constexpr int kConnectMissingEnd = 4;

  // `name` may be null; it is copied.
  explicit CMNode(const char* name);
  // Disconnects and releases the inputs (last first), then the output.
  ~CMNode() override;

  // Runs Compute: 0 when it finished, 1 for CMNBadCast, 2 for CMNIException/CMNOException.
  // Other exceptions pass through.
  virtual int Evaluate();
  // The kind's computation; the plain node does nothing.
  virtual int Compute() { return 0; }

  // Null when the node was made without a name.
  const char* GetName() const { return m_hasName ? m_name.c_str() : nullptr; }

  // Adopts `port` (one reference); returns the number of inputs before the call.
  int AddInput(CMNIPort* port);
  int NewInput();
  int GetInputCount() const { return static_cast<int>(m_inputs.GetCount()); }
  // 1-based; null for 0 or a number above the count.
  CMNIPort* GetInput(int number) const;
  // The input's value, pulled; null when there is no such input.
  CMNData* GetInputValue(int number);
  CMNOPort* GetOutputPort() const { return m_output.Get(); }
  // The output's held value, no evaluation.
  CMNData* GetOutputValue() const;

  // Connects this node's output to `target`'s input. An input has one source: connecting it
  // again first leaves the old one. Returns 0, or kConnectMissingEnd with nothing changed.
  int ConnectTo(CMNode* target, int input);
  // Makes inner input `innerNumber` take the value of own input `ownNumber` (compound nodes).
  // Returns 0, or kConnectMissingEnd when a port is missing or the link is refused (the inner
  // input already takes another value, or the link would loop).
  int ForwardInput(int ownNumber, CMNode* inner, int innerNumber);
  // Makes this node's output repeat `inner`'s output. Returns 0, or kConnectMissingEnd when a
  // port is missing or the link is refused (this output already repeats another, inner's output
  // is already repeated, or the link would loop).
  int MirrorOutput(CMNode* inner);
  // Stores `value` in the input and invalidates downstream; nothing for a missing input.
  void SetInputValue(int number, CMNData* value);
  // The output, computed when out of date. Null when the evaluation failed, and it stays null
  // until something upstream changes; null also when the node is pulled again while it is
  // being computed (a loop in the graph), which its reader sees as a missing value.
  CMNData* GetOutput();
  // Status of the last evaluation made by GetOutput (0 when none failed).
  int GetLastStatus() const { return m_status; }

  void DisconnectInput(int number);
  // Every input, from the last to the first.
  void DisconnectInputs();
  // Drops the output's targets and mirror, when it has any.
  void DisconnectOutput();

 protected:
  CMNInt& GetInputInt(int number);
  CMNFloat& GetInputFloat(int number);
  CMNVect3& GetInputVect3(int number);
  CMNQuat& GetInputQuat(int number);
  CMNMat4& GetInputMat4(int number);
  CMNKeyList& GetInputKeyList(int number);
  CMNFloat& GetOutputFloat();
  CMNVect3& GetOutputVect3();
  CMNQuat& GetOutputQuat();
  CMNMat4& GetOutputMat4();
  CMNKeyList& GetOutputKeyList();

  // Gives the output its value object (kinds do this once, in their constructor).
  void SetOutputValue(CMNData* value);
  // Adds `count` fresh inputs.
  void NewInputs(int count);

 private:
  template <class T>
  T& InputAs(int number, int kind);
  template <class T>
  T& OutputAs(int kind);

  std::string m_name;
  bool m_hasName;
  CLinkList<CMNIPort> m_inputs;
  NodRef<CMNOPort> m_output;
  int m_status = 0;
  bool m_evaluating = false;
};
