// CMNIPort: input port of a motion node: its source output, forwarding for compound nodes, pulling.
#pragma once

#include <memory>

#include "motion/CLinkList.h"
#include "motion/CMNPort.h"

class CMNOPort;

// CMNIPort reads its value from a source output (pulling that node), or from the outer input it
// was forwarded from, or holds a value set directly. Every link is referenced on both sides, so
// a port that is still linked cannot be destroyed; disconnecting drops both references.
class CMNIPort : public CMNPort {
 public:
  CMNIPort() = default;
  ~CMNIPort() override;

  // Holds the value, then passes it to every forwarded inner input, in order.
  void SetValue(CMNData* value) override;
  // Pulls from the source or the forwarded-from port when there is one; then valid.
  CMNData* GetValue() override;
  // Valid, and every forwarded inner input too.
  void Validate() override;

  CMNOPort* GetSource() const { return m_source; }
  CMNIPort* GetForwardedFrom() const { return m_forwardedFrom; }
  uint32_t GetForwardCount() const { return m_forwards ? m_forwards->GetCount() : 0; }

  // Drops the source link and the forwarded-from link.
  void Disconnect();
  // Disconnect, then drops every forward to inner inputs and the forward list.
  void DisconnectFully();
  // Marks this input out of date and everything downstream of it, stopping at ports that are
  // already out of date.
  void InvalidateDownstream();

  // Makes `source` this input's source, after leaving any previous source.
  void ConnectSource(CMNOPort* source);
  // Forwards this input to `inner`, which takes its value from here. False, nothing changed,
  // when `inner` is this port, already takes another input's value or would close a loop.
  bool AddForward(CMNIPort* inner);

 private:
  friend class CMNOPort;

  CMNOPort* m_source = nullptr;
  CMNIPort* m_forwardedFrom = nullptr;
  std::unique_ptr<CLinkList<CMNIPort>> m_forwards;
};
