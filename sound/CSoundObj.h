// CSoundObj: one playable sound of the sound library, with its processor chain built for a WAVE
// file, and the base of the plain and positioned kinds.
#pragma once

#include <cstdint>
#include <string>

#include "framework/nod/CNod.h"
#include "sound/CProcChain.h"

class CProcWaveFile;
class CProcLips;

// A sound object builds its chain with Open (reader, optional effect, output), loads the whole
// file into the output's buffer with Load (which also enters it in the sound engine's list), and
// is played, stopped, paused, resumed and seeked through its output. Results: 0 success; 1 not
// built, not loaded or no engine; the engine's codes 1-3 (see CSoundEngine); -1 for a control
// operation without an output. keep (1 by default) keeps the object in the engine's list after it
// stops; the engine drops a stopped one-shot (keep 0) at its next Run.
class CSoundObj : public CNod {
 public:
  enum Kind : int16_t { kPlain = 1, kPositioned = 2 };
  // Open modes: the plain chain, the reversed sound, the chain with a lip envelope.
  static constexpr int kModePlain = 0;
  static constexpr int kModeReversed = 1;
  static constexpr int kModeLips = 2;

  CSoundObj();
  ~CSoundObj() override;

  static const CNodClassRecord* ClassRecord();
  const CNodClassRecord* GetClassRecord() const override;

  // Plays from the cursor, or from the start with fromStart; a playing sound is stopped first.
  virtual int Play(bool loop, bool fromStart);
  // 1 without an output, else 0.
  virtual int Stop();
  virtual int Pause();
  virtual int Resume();
  // Moves the cursor to the fraction 0..1 of the sound.
  virtual int SetPlayPosition(float fraction);
  // Builds the chain for the file (a second Open keeps the first chain): 0, or 1 when it failed.
  virtual int Open(const std::string& path, int mode);
  // Enters the object in the engine's list, configures, starts and runs the chain once: 0; 0
  // again when already loaded; 1 when not built, without an engine, or when the file or the
  // chain fails, the device's refusal of a buffer included (the object then stays listed); the
  // engine's code when it refuses the object.
  virtual int Load();
  // Leaves the engine's list and frees the output's buffer: the chain's result (1), 1 without an
  // engine, or the engine's code.
  virtual int Unload();
  // Any member of the chain playing; remembered as the playing flag.
  int IsPlaying();

  Kind GetKind() const { return m_kind; }
  const std::string& GetFileName() const { return m_fileName; }
  int32_t IsLoaded() const { return m_loaded; }
  int32_t IsBuilt() const { return m_built; }
  int32_t IsPaused() const { return m_paused; }
  int32_t GetKeep() const { return m_keep; }
  void SetKeep(int32_t keep) { m_keep = keep; }
  int16_t GetOpenMode() const { return m_openMode; }
  CProcChain& GetChain() { return m_chain; }
  CProcessor* GetOutput() const { return m_output; }
  CProcWaveFile* GetReader() const { return m_reader; }
  CProcLips* GetLips() const { return m_lips; }

 protected:
  explicit CSoundObj(Kind kind);
  // Base: builds nothing; 1.
  virtual int BuildChain(const std::string& path, int mode);
  // The chain of both kinds: reader, the reversing processor for mode 1, the lip envelope for
  // mode 2 when withLips, then the output of the factory kind. 1 (or the reversing processor's
  // append result), 0 when something cannot be made.
  int BuildChainWith(const std::string& path, int mode, uint16_t outputKind, bool withLips);

 private:
  Kind m_kind;
  std::string m_fileName;
  int32_t m_loaded = 0;
  int32_t m_built = 0;
  int32_t m_playing = 0;
  int32_t m_keep = 1;
  int16_t m_openMode = 0;
  int32_t m_paused = 0;
  CProcChain m_chain;
  CProcessor* m_output = nullptr;  // held by the chain
  CProcWaveFile* m_reader = nullptr;
  CProcLips* m_lips = nullptr;
};
