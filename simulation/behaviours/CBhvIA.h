// CBhvIA: the AI behaviour of a computer-steered boat: it owns the boat's pilot, attaches and
// starts it at every start and reset, lets it think and steer once per frame, and carries the four
// tuning values the pilot reads; its chunks ("BHIA" root, "SBIA" holding "BIAD").
#pragma once

#include <cstdint>
#include <memory>

#include "framework/objects/CBhv.h"
#include "simulation/behaviours/PilotLink.h"

// Its host must be a boat (class CBateau). The pilot is made with the behaviour by the installed
// pilot maker and lives as long as it; another boat's pilot is reached through that boat's AI
// behaviour. Failures of the pilot (the IAexception family) make Start or Process answer false and
// never stop the game; other exceptions pass. The tuning values mean nothing here; their order
// differs between the fields (param1-4), the file (param1, param4, param3, param2) and the pilot's
// Attach (param1, param4, param2, param3). A new value reaches the pilot at the next Start.
class CBhvIA : public CBhv {
 public:
  // Name "BhvIA", the four values 0, the pilot of the installed maker (none without one).
  CBhvIA();
  ~CBhvIA() override;

  static const CNodClassRecord* ClassRecord();
  const CNodClassRecord* GetClassRecord() const override;

  // False without a pilot, without a host or with a host that is not a boat. Otherwise attaches
  // the pilot to the boat with the values and starts it: true, or false when the pilot throws an
  // IAexception (it stays attached). The base's Start is not run.
  bool Start() override;
  // The same as Start.
  bool Reset() override;
  // False without a pilot, while the race session shows its opening fly-by or while the boat is
  // capsized; else the pilot's frame: 1, or 0 when it throws an IAexception (the next frame tries
  // again). A failure is logged once per boat and text, except the missing racing-rules data of
  // the first frame after a start: the referee reads the boats after the behaviours of a frame, so
  // that frame's pilot always finds none yet.
  int Process() override;
  using CBhv::CopyFrom;
  // The base's copy (1 when it fails), then the four values of another AI behaviour; 0.
  int CopyFrom(CBhv* other) override;

  // Root "BHIA" (another root: kErrChunkRead (0x10010012)), version 1, then WriteChunk.
  std::uint32_t ReadFile() override;
  std::uint32_t WriteFile() override;
  // The base's chunks, then "SBIA" version 1 with "BIAD" version 1: u16 param1, param4, param3,
  // param2 (read back zero-extended). Read kErrChunkRead (0x10010012) / kErrWrongTag
  // (0x10010013), write kErrChunkWrite (0x10010011).
  std::uint32_t ReadChunk() override;
  std::uint32_t WriteChunk() override;

  // The embedded pilot; null without one.
  simulation::PilotLink* GetPilot() const { return m_pilot.get(); }
  std::int32_t GetParam1() const { return m_param1; }
  std::int32_t GetParam2() const { return m_param2; }
  std::int32_t GetParam3() const { return m_param3; }
  std::int32_t GetParam4() const { return m_param4; }
  void SetParam1(std::int32_t value) { m_param1 = value; }
  void SetParam2(std::int32_t value) { m_param2 = value; }
  void SetParam3(std::int32_t value) { m_param3 = value; }
  void SetParam4(std::int32_t value) { m_param4 = value; }

 private:
  std::int32_t m_param1 = 0;
  std::int32_t m_param2 = 0;
  std::int32_t m_param3 = 0;
  std::int32_t m_param4 = 0;
  // Set by a start until the pilot's next frame.
  bool m_firstFrame = false;
  std::unique_ptr<simulation::PilotLink> m_pilot;
};
