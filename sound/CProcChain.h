// CProcChain: the ordered processors of one sound object, configured, started and run as one.
#pragma once

#include "framework/nod/CNodList.h"
#include "sound/CProcessor.h"

// A processor made of processors. Its configuration pass runs SetFormats down the members, each
// receiving the previous one's output format and size; its processing pass runs Process down the
// members, carrying each one's head output block to the next member's input, and stops after a
// CProcessorAsynch, which runs the rest through ContinueFrom. Input-side operations go to the
// first member, output-side ones to the last; Control goes to every member. The member list
// holds references. It reports CProcessor's class record.
class CProcChain : public CProcessor {
 public:
  CProcChain();
  ~CProcChain() override;

  // Configuration pass: 1, or 0 at the first member that refuses (later members stay
  // unconfigured). A null format stands for an empty one.
  int SetFormats(const CWaveFormat* format, int a, int param, int c) override;
  // Start of every member (their results do not count); 1.
  int Start() override;
  // Processing pass: 1, or 0 at the first member that fails.
  int Process() override;
  int ReleaseDevice() override;
  void SetInFormat(const CWaveFormat* format) override;
  const CWaveFormat* GetInFormat() const override;
  int GetInParam() const override;
  void SetInParam(int value) override;
  int PushInput(CSampleBuffer* block) override;
  void SetOutFormat(const CWaveFormat* format) override;
  const CWaveFormat* GetOutFormat() const override;
  int GetOutParam() const override;
  void SetOutParam(int value) override;
  CSampleBuffer* PeekOutput() override;
  void DropOutput() override;
  // Control of every member; 0.
  int Control(uint16_t code, std::intptr_t arg) override;
  // 1 when any member plays.
  int IsPlaying() override;

  // Appends a processor (retained): 1; null: 0.
  virtual int AddProcessor(CProcessor* processor);

  // Runs the members after `from` as the processing pass does, from an empty carried block, each
  // Process inside the library lock; stops after the next CProcessorAsynch. 1, or 0 when a member
  // fails. Called by an asynchronous processor once it has handled its block.
  int ContinueFrom(CProcessor* from);

  // Empties the chain (releasing the processors).
  void Clear() { m_members.RemoveAll(); }
  int GetProcessorCount() const { return m_members.GetCount(); }
  CProcessor* GetProcessorAt(int index) const;

 private:
  CProcessor* First() const;
  CProcessor* Last() const;
  // Runs members from position `pos` on; `locked` holds the library lock around each Process.
  int RunFrom(NodPosition pos, CProcessor* previous, bool locked);

  CNodList m_members;
};
