// CMNOPort: output port of a motion node: its targets and the mirror links of compound nodes.
#pragma once

#include "motion/CLinkList.h"
#include "motion/CMNPort.h"

class CMNIPort;

// CMNOPort lists the inputs connected to it, one reference on each. A compound node's output
// repeats an inner node's output: the outer port holds the inner one as its mirrored source and
// the inner one holds the outer as its mirror (references both ways), so invalidation climbs
// from the inner output to the outer one.
class CMNOPort : public CMNPort {
 public:
  CMNOPort() = default;
  ~CMNOPort() override;

  CMNOPort* GetMirroredSource() const { return m_mirroredSource; }
  CMNOPort* GetMirror() const { return m_mirror; }
  uint32_t GetTargetCount() const { return m_targets.GetCount(); }
  // 1-based; null for 0 or a number above the count.
  CMNIPort* GetTarget(uint32_t number) const { return m_targets.Get(number); }

  // Drops every target (from the last) and the mirror.
  void Disconnect();
  // Disconnect, then drops the mirrored source.
  void DisconnectFully();
  // Marks this output, its targets' downstream and its mirror chain out of date, stopping at
  // ports already out of date.
  void InvalidateDownstream();
  // Links this output to repeat `inner`. False, nothing changed, when either side is already
  // mirrored, `inner` is this port or the link would close a loop of mirrors.
  bool MirrorFrom(CMNOPort* inner);

 private:
  friend class CMNIPort;

  CMNOPort* m_mirroredSource = nullptr;
  CLinkList<CMNIPort> m_targets;
  CMNOPort* m_mirror = nullptr;
};
