// CProcessor: the base of every stage of a sound object's processor chain, with its input and
// output queues of sample blocks, its formats and size parameters.
#pragma once

#include <cstdint>
#include <string>

#include "framework/nod/CNod.h"
#include "framework/nod/CNodList.h"
#include "sound/CWaveFormat.h"

class CSampleBuffer;

// A processor takes sample blocks from its input queue, works on them and puts blocks on its
// output queue; a chain (CProcChain) runs processors in order and carries each one's output to
// the next. SetFormats is the configuration step: it receives the format and size coming from the
// previous processor and sets the processor's own output format and size. Both queues hold
// references on their blocks, oldest first. Flags say whether the processor accepts input blocks
// and whether it produces output blocks. Results: 1 success, 0 failure, unless a member says
// otherwise.
class CProcessor : public CNod {
 public:
  static constexpr uint16_t kAcceptsInput = 1;
  static constexpr uint16_t kProducesOutput = 2;
  // Play flag: loop until stopped.
  static constexpr uint32_t kPlayLooping = 1;
  // Control codes of output processors; the argument of each is given with it.
  static constexpr uint16_t kControlPlay = 1;       // play flags
  static constexpr uint16_t kControlStop = 2;       // none
  static constexpr uint16_t kControlFrequency = 4;  // frequency in Hz
  static constexpr uint16_t kControlPause = 5;      // none
  static constexpr uint16_t kControlResume = 6;     // none
  static constexpr uint16_t kControlSeek = 7;       // address of a float fraction 0..1

  CProcessor();
  ~CProcessor() override;

  static const CNodClassRecord* ClassRecord();
  const CNodClassRecord* GetClassRecord() const override;

  // Base: format into both formats, param into both sizes (bytes of sound data); returns 1.
  // The two unnamed words are passed along a chain untouched.
  virtual int SetFormats(const CWaveFormat* format, int a, int param, int c);
  // Base: 1. Output processors create their device buffer here.
  virtual int Start();
  // Base: drops the head of the input queue; 1.
  virtual int Process();
  // Base: 1. Frees device resources.
  virtual int ReleaseDevice();
  virtual void Stop();
  // Base: nothing, 0. Output processors start playing with kPlayLooping or 0.
  virtual int Play(uint32_t playFlags);
  virtual void Rewind();
  virtual void SetInFormat(const CWaveFormat* format);
  virtual const CWaveFormat* GetInFormat() const;
  virtual void SetOutFormat(const CWaveFormat* format);
  virtual const CWaveFormat* GetOutFormat() const;
  virtual int GetInParam() const;
  virtual void SetInParam(int value);
  virtual int GetOutParam() const;
  virtual void SetOutParam(int value);
  // Base: nothing, 0. Codes above; integer arguments travel in the word itself.
  virtual int Control(uint16_t code, std::intptr_t arg);
  // Base: 0.
  virtual int IsPlaying();
  // Appends the block (the queue retains it) when the processor accepts input and the block is
  // not null: 1; else 0 and the block is not queued.
  virtual int PushInput(CSampleBuffer* block);
  // Head of the output queue when the processor produces output (null when empty), else null.
  // The queue keeps its reference.
  virtual CSampleBuffer* PeekOutput();
  // Removes (and releases) the head of the output queue.
  virtual void DropOutput();
  virtual void SetName(const std::string& name);
  virtual std::string GetName() const;
  virtual void DisconnectAll();
  virtual void ClearInputQueue();
  virtual void ClearOutputQueue();

  uint16_t GetFlags() const { return m_flags; }

 protected:
  // The head of the input queue, or null; the queue keeps its reference.
  CSampleBuffer* InputHead() const;
  // Drops the head of the input queue (releasing it) when there is one.
  void DropInput();

  CWaveFormat m_inFormat;
  CWaveFormat m_outFormat;
  int32_t m_inParam = 0;
  int32_t m_outParam = 0;
  std::string m_name;
  CNodList m_inputQueue;
  CNodList m_outputQueue;
  uint16_t m_flags = 0;
};
