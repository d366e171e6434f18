// CBhv: the base of every behaviour: the hosts it accepts, its current and default activation,
// the first-start rule, reset, the activation messages and the behaviour file ("BHV " root,
// "SBSM"/"SBHD" chunks).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "framework/objects/CMsg.h"

class CObjBhv;

// One piece of per-frame logic run for its owner (host) while it is active. A behaviour is made
// by class id, loaded or configured, attached with the owner's AddBehaviour and activated by the
// owner, by EMSG_BHV_ACTIVATE, by Reset or by the race start. The first activation runs Start,
// later ones after a deactivation run Reset. The current active flag decides whether Process
// runs each frame; the default flag is what Reset returns to. Each kind lists in its constructor
// the host classes it is meant for (exact class ids); a behaviour accepts only those, or any host
// once its any-host byte is set. Files: category folder 4 ("atom/behavior/"), extension ".qla".
class CBhv : public CMsg {
 public:
  // Name "Bhv"; subscribes to EMSG_NONE, the two activation messages and the position, rotation
  // and scale messages. Active by default, not started, no host.
  CBhv();
  ~CBhv() override;

  static const CNodClassRecord* ClassRecord();
  const CNodClassRecord* GetClassRecord() const override;

  using CNod::CopyFrom;
  // Takes other's name, host, both active flags and reserved value; a fresh id when other has
  // one and this behaviour has none. Not the started byte, start time or any-host byte. 0.
  virtual int CopyFrom(CBhv* other);
  // The per-frame step of an active behaviour; 1.
  virtual int Process();
  // Start time := GameTime; true. A Start returning false is tried again at the next activation.
  virtual bool Start();
  // Snapshot and restore of the host state a kind drives; 1 here.
  virtual int SaveState();
  virtual int RestoreState();

  // True with the any-host byte, else when the host's own class id is one this kind accepts.
  bool CanAttachTo(const CObjBhv* host) const;
  // Records host when CanAttachTo; false with nothing changed otherwise.
  bool AttachTo(CObjBhv* host);
  // Forgets the host (the owner calls it when it lets the behaviour go).
  void DetachFromHost() { m_host = nullptr; }
  // False when already started; else runs Start (the started byte is set when it returns true)
  // and returns true.
  bool StartOnce();
  // Current flag := active, and the default flag too when alsoDefault; returns active.
  std::uint8_t SetActiveFlags(bool active, bool alsoDefault);

  CObjBhv* GetHost() const { return m_host; }
  bool IsStarted() const { return m_started != 0; }
  bool IsActive() const { return m_active != 0; }
  bool IsDefaultActive() const { return m_defaultActive != 0; }
  std::int32_t GetStartTime() const { return m_startTime; }
  // Moves the start time by delta ms (a network race's clock moved the race start by it).
  virtual void ShiftStartTime(std::int32_t delta) {
    m_startTime =
        static_cast<std::int32_t>(static_cast<std::uint32_t>(m_startTime) + static_cast<std::uint32_t>(delta));
  }
  std::uint32_t GetReserved() const { return m_reserved; }
  void SetReserved(std::uint32_t value) { m_reserved = value; }

  // "atom/behavior/" through the archive manager; kErrNoCategoryFolder (0x10010010) without it or the folder.
  std::uint32_t GetDirectory(std::string& out) override;
  std::uint32_t GetExtension(std::string& out) override;
  // Root "BHV " (another root tag: kErrChunkRead (0x10010012)), then ReadChunk.
  std::uint32_t ReadFile() override;
  std::uint32_t WriteFile() override;
  // "OBGD", then "SBSM" holding "SBHD" with the current flag; reading sets both flags from it.
  // Read kErrChunkRead (0x10010012) / kErrWrongTag (0x10010013) (tag), write kErrChunkWrite (0x10010011).
  std::uint32_t ReadChunk() override;
  std::uint32_t WriteChunk() override;
  int GetCategory() const override;
  // Returns to the default activation through the host (deactivating or activating), refreshes
  // the start time; true. Without a host only the flag and the time change.
  bool Reset() override;
  // Activation messages and the host's frame leaving or joining the scene; then CMsg's. 0.
  int HandleMessage(std::uint32_t id, std::intptr_t a1, std::intptr_t a2) override;

 protected:
  // Adds a host class id this kind is meant for (kinds call it from their constructors).
  void AcceptHostClass(std::uint32_t classId);
  void SetAnyHost(bool anyHost) { m_anyHost = anyHost ? 1 : 0; }

 private:
  // True when node is the host, or a frame whose attached object is the host.
  bool IsHostFrame(CNod* node) const;

  CObjBhv* m_host = nullptr;
  std::uint8_t m_started = 0;
  std::uint8_t m_active = 1;
  std::uint32_t m_reserved = 0;
  std::int32_t m_startTime = 0;
  std::uint8_t m_defaultActive = 1;
  std::uint8_t m_anyHost = 0;
  std::vector<std::uint32_t> m_hostClasses;
};
