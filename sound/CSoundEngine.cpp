// CSoundEngine: device and listener, the sound list and the per-frame step.
#include "sound/CSoundEngine.h"

#include <new>
#include <vector>

#include "framework/nod/CEngineMain.h"
#include "framework/nod/CNodClassRecord.h"
#include "framework/nod/CNodCmdCallEngineRun.h"
#include "framework/nod/ResultCodes.h"
#include "framework/services/NetObjectLink.h"
#include "platform/audio/AudioDevice.h"
#include "sound/CSoundObj3D.h"
#include "sound/CSoundObjSound.h"
#include "sound/CWaveFormat.h"
#include "sound/SoundLibrary.h"
#include "sound/detail/LeftHanded.h"

// Owns the audio device and the listener, and keeps the list whose references hold loaded sounds.
// Init opens the device; without one, AddSound refuses to list anything. Start hooks a command
// into the main engine that leads to Run, which drops finished one-shots and commits the 3-D
// changes gathered since the previous step. Sounds enter the list when their own Load calls back
// into AddSound, and leave it through Unload, Run or their destructor.
DEFINE_CLASS_RECORD(CSoundEngine, CNodContainerEngine)

namespace {

constexpr uint32_t kProcessorKey = 0xd0001;
constexpr const char* kMixFormat = "22050Hz, 16bit, Stereo";

platform::audio::Vec3 ToMixer(const framework::CVect3& v) { return sound::detail::FromLeftHanded(v.x, v.y, v.z); }

bool IsSoundObject(const CSoundObj* sound) { return sound->IsKindOf(framework::ClassIdOf("CSoundObj")) != 0; }

}  // namespace

CSoundEngine::CSoundEngine() = default;

CSoundEngine::~CSoundEngine() {
  ReleaseAllSounds();
  // The objects go while the device their buffers came from is still there.
  m_netObjects.clear();
  m_hasListener = false;
  if (sound::GetLibraryDevice() == m_device.get()) sound::SetLibraryDevice(nullptr);
  m_device.reset();
  m_runCommand.Reset();
  // Cleared last: a sound destroyed during the steps above still finds the engine for ForgetSound,
  // and one destroyed later finds null instead of a dead pointer.
  if (sound::GetLibraryEngine() == this) sound::SetLibraryEngine(nullptr);
}

CSoundEngine* CSoundEngine::Instance() { return sound::GetLibraryEngine(); }

int CSoundEngine::Init() {
  AddKey(kProcessorKey, nullptr);
  sound::SetLibraryEngine(this);
  WaveFormatFields mix;
  // The name parses to 22050 samples a second, 4 bytes a frame and 88200 bytes a second; only the
  // rate goes to the device.
  ParseWaveFormatName(kMixFormat, &mix);
  // One voice for every sound the list can hold, loaded or playing.
  auto device = platform::audio::AudioDevice::Open(mix.samplesPerSec, kMaxSounds);
  // m_device is still null here, so IsInitialised stays false and CheckSoundObject answers 1.
  if (!device->IsOpen()) return 0;
  m_device = std::move(device);
  sound::SetLibraryDevice(m_device.get());
  if (m_outputMode == kMode3D) {
    // Set only once a device exists, so a true flag also means m_device can be dereferenced; Run
    // and the listener setters rely on that.
    m_hasListener = true;
    // Deferred settings wait for the commit in Run. Until a caller moves it, the listener sits at
    // (10000, 10000, 10000), facing +z with +y up in the caller's coordinates.
    m_device->SetListenerPosition(ToMixer({10000, 10000, 10000}), platform::audio::Apply::Deferred);
    m_device->SetListenerOrientation(ToMixer({0, 0, 1}), ToMixer({0, 1, 0}), platform::audio::Apply::Deferred);
  }
  return 0;
}

int CSoundEngine::Start() {
  // A command already held means Start has run, so another Start before Stop does not register it
  // twice.
  if (!m_runCommand) {
    m_runCommand = NodRef<CNodCmdCallEngineRun>::Adopt(new (std::nothrow) CNodCmdCallEngineRun());
    if (!m_runCommand) return 0;
    m_runCommand->SetEngine(this);
    if (CEngineMain* main = CEngineMain::GetMainEngine()) main->AddCommand(kRunCommandKey, m_runCommand.Get(), 1);
  }
  return 0;
}

int CSoundEngine::Run() {
  // Removal waits until the walk is over: taking an entry out in mid-walk, and perhaps destroying
  // its sound, could spoil the position held in pos.
  std::vector<CSoundObj*> finished;
  for (NodPosition pos = m_sounds.GetHeadPosition(); pos != kNoPosition;) {
    auto* sound = static_cast<CSoundObj*>(m_sounds.GetNext(pos));
    if (sound->IsPlaying() == 0 && sound->GetKeep() == 0) finished.push_back(sound);
  }
  for (CSoundObj* sound : finished) m_sounds.Remove(sound);
  if (m_outputMode != kMode3D) return 0;
  if (!m_hasListener) return 1;
  m_device->CommitDeferredSettings();
  return 0;
}

int CSoundEngine::Stop() {
  if (m_runCommand) {
    if (CEngineMain* main = CEngineMain::GetMainEngine()) main->RemoveCommand(kRunCommandKey, m_runCommand.Get());
    m_runCommand.Reset();
  }
  StopAll();
  return 0;
}

int CSoundEngine::CreateObject(uint32_t classId, CNod** out, int) {
  if (out == nullptr) return framework::kErrNullOrNoMemory;
  *out = nullptr;
  CNod* object = nullptr;
  if (classId == framework::ClassIdOf("CSoundObjSound")) {
    object = new (std::nothrow) CSoundObjSound();
  } else if (classId == framework::ClassIdOf("CSoundObj3D")) {
    object = new (std::nothrow) CSoundObj3D();
  } else {
    return framework::kErrNotFound;
  }
  if (object == nullptr) return framework::kErrNullOrNoMemory;
  // This reference belongs to the caller, who must release it; OnNetCreateObject does so by
  // handing it to a NodRef with TakeOver.
  object->AddRef();
  *out = object;
  return 0;
}

int CSoundEngine::OnNetMessage(uint32_t fromPlayer, CNetPacket* packet) {
  return OnNetCreateObject(fromPlayer, packet);
}

int CSoundEngine::OnNetCreateObject(uint32_t sender, const CNetPacket* packet) {
  framework::NetObjectLink* link = framework::GetNetObjectLink();
  framework::NetEngineMessage message;
  // A network id already in the table is ignored, so a repeated create message makes no second
  // object.
  if (link == nullptr || !link->ReadEngineMessage(packet, &message) ||
      message.number != CSoundObjSound::kMessageCreate || link->GetNetObject(message.netId) != nullptr) {
    return 0;
  }
  CNod* object = nullptr;
  if (CreateObject(message.classId, &object, 1) != 0 || object == nullptr) return 0;
  NodRef<CNod> held = NodRef<CNod>::TakeOver(object);
  framework::DropObjectsOffTable(*link, m_netObjects);
  if (link->RegisterPeerObject(object, sender, message.netId) == message.netId) m_netObjects.push_back(std::move(held));
  return 0;
}

int CSoundEngine::PlaySoundFile(const std::string& path, bool loop, int16_t kind, int openMode) {
  if (!IsInitialised()) return kNotInitialised;
  CSoundObj* sound = nullptr;
  if (kind == CSoundObj::kPlain) {
    sound = new (std::nothrow) CSoundObjSound();
  } else if (kind == CSoundObj::kPositioned) {
    sound = new (std::nothrow) CSoundObj3D();
  }
  if (sound == nullptr) return kNotInitialised;
  // Load lists the sound: from then on the list's reference is the only one once this one goes,
  // and Run drops it when the sound has finished.
  const NodRef<CSoundObj> held = NodRef<CSoundObj>::Adopt(sound);
  sound->SetKeep(0);
  int code = sound->Open(path, openMode);
  if (code == 0) code = sound->Load();
  if (code == 0) code = sound->Play(loop, true);
  // Load can fail after listing the sound, so the entry is taken out here; held keeps the object
  // alive until the return.
  if (code != 0) RemoveSound(sound);
  return code;
}

int CSoundEngine::StopAll() {
  for (NodPosition pos = m_sounds.GetHeadPosition(); pos != kNoPosition;) {
    static_cast<CSoundObj*>(m_sounds.GetNext(pos))->Stop();
  }
  return 0;
}

int CSoundEngine::PauseAll(bool pause) {
  if (!IsInitialised()) return kNotInitialised;
  for (NodPosition pos = m_sounds.GetHeadPosition(); pos != kNoPosition;) {
    auto* sound = static_cast<CSoundObj*>(m_sounds.GetNext(pos));
    if (pause && sound->IsPlaying() != 0) sound->Pause();
    // Resuming goes by each sound's own paused flag, so a sound paused individually before
    // PauseAll(true) resumes as well.
    if (!pause && sound->IsPaused() != 0) sound->Resume();
  }
  return 0;
}

void CSoundEngine::ReleaseAllSounds() { m_sounds.RemoveAll(); }

// Gate shared by AddSound, RemoveSound and ForgetSound. The missing device is tested first, so
// even a valid sound gets 1 until Init has opened one.
int CSoundEngine::CheckSoundObject(CSoundObj* sound) const {
  if (!IsInitialised() || sound == nullptr) return kNotInitialised;
  return IsSoundObject(sound) ? 0 : kNotASound;
}

int CSoundEngine::AddSound(CSoundObj* sound) {
  if (const int code = CheckSoundObject(sound); code != 0) return code;
  // A sound whose load failed stays listed; loading it again must not list it twice.
  if (m_sounds.Find(sound) != kNoPosition) return 0;
  // Checked after the duplicate test, so a sound already listed gets 0 even when the list holds
  // 2048.
  if (m_sounds.GetCount() >= kMaxSounds) return kListFull;
  m_sounds.AddTail(sound);
  return 0;
}

int CSoundEngine::RemoveSound(CSoundObj* sound) {
  if (const int code = CheckSoundObject(sound); code != 0) return code;
  m_sounds.Remove(sound);
  return 0;
}

void CSoundEngine::ForgetSound(CSoundObj* sound) {
  if (CheckSoundObject(sound) == 0) m_sounds.Remove(sound);
}

void CSoundEngine::SetListenerPosition(const framework::CVect3& position) {
  if (m_hasListener) m_device->SetListenerPosition(ToMixer(position), platform::audio::Apply::Deferred);
}

int CSoundEngine::SetListenerOrientation(const framework::CVect3& front, const framework::CVect3& top) {
  if (m_hasListener) {
    m_device->SetListenerOrientation(ToMixer(front), ToMixer(top), platform::audio::Apply::Deferred);
  }
  return 0;
}

// Codes beginning 0x8878 are DirectSound's own, with the error number in the low 16 bits:
// 0x88780096 ends in 0x96, number 150. The other failures are general COM results. The returned
// pointer is a string literal, so the caller must not free it.
const char* GetDSErrorName(uint32_t result) {
  switch (result) {
    case 0: return "NO_ERROR";
    case 0x80004001: return "DSERR_UNSUPPORTED";
    case 0x80040110: return "DSERR_NOAGGREGATION";
    case 0x8007000E: return "DSERR_OUTOFMEMORY";
    case 0x80070057: return "DSERR_INVALIDPARAM";
    case 0x8878000A: return "DSERR_ALLOCATED";
    case 0x88780032: return "DSERR_INVALIDCALL";
    case 0x88780046: return "DSERR_PRIOLEVELNEEDED";
    case 0x88780064: return "DSERR_BADFORMAT";
    case 0x88780096: return "DSERR_BUFFERLOST";
    case 0x887800AA: return "DSERR_UNINITIALIZED";
    default: return "UNKNOWN_ERROR";
  }
}
