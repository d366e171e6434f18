// CSoundObj: chain building, loading and the play controls of a library sound object.
#include "sound/CSoundObj.h"

#include <new>

#include "framework/nod/CNodClassRecord.h"
#include "sound/CProcLips.h"
#include "sound/CProcReverse.h"
#include "sound/CProcWaveFile.h"
#include "sound/CSoundEngine.h"
#include "sound/ProcessorFactory.h"
#include "sound/SoundLibrary.h"

// Builds a chain of processors from a file reader to an output, runs it once to load the sound,
// then steers playback through the output alone. The order is Open, Load, Play: m_built lets Load
// proceed and m_loaded lets Play proceed. Load and Unload also enter and leave the engine's list,
// whose reference may be the one keeping the object alive.
DEFINE_CLASS_RECORD(CSoundObj, CNod)

CSoundObj::CSoundObj() : CSoundObj(kPlain) {}

CSoundObj::CSoundObj(Kind kind) : m_kind(kind) {}

CSoundObj::~CSoundObj() {
  if (CSoundEngine* engine = sound::GetLibraryEngine()) engine->ForgetSound(this);
}

// Answers success without setting m_built, so Open on a bare CSoundObj gives 0 but the Load after
// it gives 1.
int CSoundObj::BuildChain(const std::string&, int) { return 1; }

int CSoundObj::BuildChainWith(const std::string& path, int mode, uint16_t outputKind, bool withLips) {
  if (m_built != 0) return 1;
  m_fileName = path;
  m_openMode = static_cast<int16_t>(mode);
  // A chain that cannot be finished is emptied, so a later Open starts afresh.
  const auto fail = [this] {
    // m_output needs no reset, because it is assigned only after the last step that can fail this
    // way.
    m_chain.Clear();
    m_reader = nullptr;
    m_lips = nullptr;
    return 0;
  };
  m_reader = new (std::nothrow) CProcWaveFile();
  if (m_reader == nullptr) return 0;
  m_reader->SetPath(path);
  m_reader->SetName(path + "WAVEPROC");
  m_chain.AddProcessor(m_reader);
  int result = 1;
  if (mode == kModeReversed) result = m_chain.AddProcessor(new (std::nothrow) CProcReverse());
  CProcessor* output = sound::CreateOutputProcessor(outputKind);
  if (output == nullptr) return fail();
  if (withLips && mode == kModeLips) {
    m_lips = new (std::nothrow) CProcLips();
    if (m_lips == nullptr) {
      // The output is not in the chain yet, so clearing the chain would not reach it.
      delete output;
      return fail();
    }
    m_chain.AddProcessor(m_lips);
  }
  m_output = output;
  m_chain.AddProcessor(output);
  m_built = 1;
  return result;
}

int CSoundObj::Open(const std::string& path, int mode) { return BuildChain(path, mode) != 0 ? 0 : 1; }

int CSoundObj::Load() {
  if (m_built == 0) return 1;
  if (m_loaded != 0) return 0;
  CSoundEngine* engine = sound::GetLibraryEngine();
  if (engine == nullptr) return 1;
  if (const int code = engine->AddSound(this); code != 0) return code;
  // Each step needs the one before, and the first zero ends the load with m_loaded still 0. The
  // object is listed by now, and a retry passes AddSound because a listed sound gets 0.
  if (m_chain.SetFormats(nullptr, 0, 0, 0) == 0 || m_chain.Start() == 0 || m_chain.Process() == 0) return 1;
  m_loaded = 1;
  return 0;
}

int CSoundObj::Unload() {
  CSoundEngine* engine = sound::GetLibraryEngine();
  if (engine == nullptr) return 1;
  if (const int code = engine->CheckSoundObject(this); code != 0) return code;
  const int result = m_chain.ReleaseDevice();
  // m_built stays 1, so a later Load can refill the same chain without another Open.
  m_loaded = 0;
  // Last: the engine's list may hold the only reference, and this object may go with it.
  engine->RemoveSound(this);
  return result;
}

int CSoundObj::Play(bool loop, bool fromStart) {
  if (m_loaded == 0) return 1;
  CSoundEngine* engine = sound::GetLibraryEngine();
  if (engine == nullptr) return 1;
  if (const int code = engine->CheckSoundObject(this); code != 0) return code;
  // m_playing is the remembered flag: Stop leaves it set until IsPlaying asks the chain again, so
  // this may stop an output that is already silent.
  if (m_playing != 0 && m_output != nullptr) m_output->Stop();
  if (m_output == nullptr) return 0;
  if (fromStart) m_output->Rewind();
  m_output->Play(loop ? CProcessor::kPlayLooping : 0);
  m_playing = 1;
  return 0;
}

int CSoundObj::Stop() {
  if (m_output == nullptr) return 1;
  m_output->Stop();
  return 0;
}

int CSoundObj::Pause() {
  if (m_output == nullptr) return -1;
  m_paused = 1;
  m_output->Control(CProcessor::kControlPause, 0);
  return 0;
}

int CSoundObj::Resume() {
  if (m_output == nullptr) return -1;
  m_paused = 0;
  m_output->Control(CProcessor::kControlResume, 0);
  return 0;
}

int CSoundObj::SetPlayPosition(float fraction) {
  if (m_output == nullptr) return -1;
  // The argument is the address of this call's own parameter, valid only until the return, so the
  // output must read the fraction during Control.
  m_output->Control(CProcessor::kControlSeek, reinterpret_cast<std::intptr_t>(&fraction));
  return 0;
}

int CSoundObj::IsPlaying() {
  m_playing = m_chain.IsPlaying();
  return m_playing;
}
