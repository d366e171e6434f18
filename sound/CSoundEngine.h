// CSoundEngine: the game's one sound engine: the audio device and the listener, the list of
// loaded sound objects, one-shot sounds for the menus, and the per-frame step.
// Global state: the one instance (Instance), set by the constructor and cleared by the destructor.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/math/CVect3.h"
#include "framework/nod/CNodContainerEngine.h"
#include "framework/nod/CNodList.h"
#include "framework/nod/NodRef.h"

class CNodCmdCallEngineRun;
class CSoundObj;

namespace platform::audio {
class AudioDevice;
}

// Created by the main engine's factory (which sets 3-D mode before Init) and registered with the
// main engine; Run is reached every frame through a command under key 0xd0014. Results: 0
// success; 1 not initialised (no audio device) or a null object; 2 not a sound object; 3 the list
// of 2048 sound objects is full. The list holds one reference on each listed object: Load enters
// an object, Unload and the per-frame drop of finished one-shots take it out, ReleaseAllSounds empties
// the list. Listener positions and orientations are in the sound card's left-handed coordinates
// (the caller negates z, as for the 3-D outputs); every 3-D change waits for the next Run.
class CSoundEngine : public CNodContainerEngine {
 public:
  static constexpr uint32_t kRunCommandKey = 0xd0014;
  static constexpr int16_t kModePlain = 1;
  static constexpr int16_t kMode3D = 2;
  static constexpr int kMaxSounds = 2048;
  static constexpr int kNotInitialised = 1;
  static constexpr int kNotASound = 2;
  static constexpr int kListFull = 3;

  CSoundEngine();
  ~CSoundEngine() override;

  static const CNodClassRecord* ClassRecord();
  const CNodClassRecord* GetClassRecord() const override;

  // The engine the sound library works for (the last one whose Init ran, until it goes), or null.
  static CSoundEngine* Instance();

  // Opens the audio device and, in 3-D mode, places the listener. 0 also when no device can be
  // opened: the engine then stays not initialised and the game runs silent (the device says so).
  int Init() override;
  // Registers the per-frame command with the main engine (when there is one); 0.
  int Start() override;
  // Drops finished one-shot sounds and commits the frame's 3-D changes: 0, or 1 in 3-D mode
  // without a listener. A second Run in a frame changes nothing more.
  int Run() override;
  // Unregisters the per-frame command and stops every sound; 0.
  int Stop() override;
  // 0xd000f makes a CSoundObjSound, 0xd0010 a CSoundObj3D, retained for the caller: 0. Any other
  // id: *out null and kErrNotFound (8192).
  int CreateObject(uint32_t classId, CNod** out, int retain) override;
  // Engine messages of the sound library's ids: OnNetCreateObject.
  int OnNetMessage(uint32_t fromPlayer, CNetPacket* packet) override;
  // Engine message 5 (through the installed network link): when no object is registered under
  // the message's network id, the engine creates one of its class and registers it there as the
  // sender's (flags 0); the engine keeps it until it goes. Other messages, classes it does not
  // make, and a sender that may make no more objects change nothing. 0.
  int OnNetCreateObject(uint32_t sender, const CNetPacket* packet);

  // Plays a file once as a sound the engine owns until it has finished (kind 1 plain, 2
  // positioned). 0, 1 when not initialised or for another kind, or the sound object's code.
  int PlaySoundFile(const std::string& path, bool loop, int16_t kind, int openMode);
  int StopAll();
  // Pauses every playing sound, or resumes every paused one; 1 when not initialised.
  int PauseAll(bool pause);
  // Empties the list, releasing its references.
  // Named apart from CNodGroup::ReleaseAll, which releases the engine's own container elements.
  void ReleaseAllSounds();
  int CheckSoundObject(CSoundObj* sound) const;
  // Lists the sound once: 0 when it is listed already.
  int AddSound(CSoundObj* sound);
  int RemoveSound(CSoundObj* sound);
  void ForgetSound(CSoundObj* sound);
  void SetListenerPosition(const framework::CVect3& position);
  int SetListenerOrientation(const framework::CVect3& front, const framework::CVect3& top);

  int16_t GetOutputMode() const { return m_outputMode; }
  void SetOutputMode(int16_t mode) { m_outputMode = mode; }
  bool IsInitialised() const { return m_device != nullptr; }
  // The audio device the sounds play on (the music and the intro movie stream on it too); null
  // when not initialised. The engine keeps it until its destruction.
  platform::audio::AudioDevice* GetDevice() const { return m_device.get(); }
  bool HasListener() const { return m_hasListener; }
  int GetSoundCount() const { return m_sounds.GetCount(); }
  CNodList& GetSounds() { return m_sounds; }

 private:
  std::unique_ptr<platform::audio::AudioDevice> m_device;
  bool m_hasListener = false;
  int16_t m_outputMode = kModePlain;
  CNodList m_sounds;
  // The objects made for other players' engine messages, while they are in the network table.
  std::vector<NodRef<CNod>> m_netObjects;
  NodRef<CNodCmdCallEngineRun> m_runCommand;
};

// The name of a sound card result code ("NO_ERROR", "DSERR_INVALIDPARAM", ...; "UNKNOWN_ERROR"
// for any other), for logs.
const char* GetDSErrorName(uint32_t result);
