// CSound: the base of the game's sounds placed in scenes (a game object owning one library sound
// object), its "SND " chunk, the sound registry and the lookups by name that play and stop them.
// Global state: the sound registry (Registry(): made on first use, never destroyed).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "framework/nod/NodRef.h"
#include "framework/objects/CObjQRN.h"
#include "framework/objects/CObjectRegistry.h"

class CBhv;
class CSoundObj;

namespace framework {
class CChunkStream;
struct ChunkHeader;
}  // namespace framework

// A game object that plays one sound file of the base's "data/sound/" folder through its sound
// object, which it holds one reference on and unloads when it goes. The file is found by name
// through the archive manager's data-file lookup (nothing is found while none is installed); a
// name from a scene file is reduced to its title there, and only a path relative to the base
// folder without ".." is ever opened. A plain CSound makes no sound object: the two kinds below
// do. Its file holds the behaviour owner's chunks (no "QRN " chunk), then "SND " with "SNDF" (the
// file name) and "SNDA" (u8: the object carries its start-sound behaviour). Files: category 7
// folder ("atom/Sound/"). Read errors kErrChunkRead (0x10010012) / kErrWrongTag (0x10010013), write errors
// kErrChunkWrite (0x10010011).
class CSound : public CObjQRN {
 public:
  // Subscribes to EMSG_SOUND_EVENT.
  CSound();
  // Unloads and releases the sound object, and leaves the registry.
  ~CSound() override;

  static const CNodClassRecord* ClassRecord();
  const CNodClassRecord* GetClassRecord() const override;

  // Finds the sound file of `name` and opens the sound object on it (a second open keeps the
  // first file): the open's result (0, or 1 when the chain cannot be built); 1 without a sound
  // object; kErrChunkRead (0x10010012) when no file is found. The kinds first make their sound object.
  virtual int OpenSound(const std::string& name, int mode);

  // Joins the registry, then the game object's Init, which opens the sound named `name` (mode 0).
  int Init(const char* name, framework::FrameLink* frame) override;
  // OpenSound(name, 0); its result.
  int OnInit(const char* name, framework::FrameLink* frame) override;
  // The game object's load, then the registry; kErrChunkRead (0x10010012) when either fails.
  std::uint32_t Load(std::string_view name) override;
  std::uint32_t LoadById(std::int32_t id) override;
  // The behaviour owner's chunks and "SND "; then the file is opened and loaded (a file that
  // cannot be found or loaded leaves the sound silent: still 0). 1 without a sound object.
  std::uint32_t ReadChunk() override;
  std::uint32_t WriteChunk() override;
  std::uint32_t GetDirectory(std::string& out) override;
  // 8.
  int GetCategory() const override;
  // EMSG_SOUND_EVENT plays the sound once from the start unless it is playing; then the game
  // object's handling.
  int HandleMessage(std::uint32_t id, std::intptr_t a1, std::intptr_t a2) override;

  // The library sound object (null until a kind opens one); the sound keeps its reference.
  CSoundObj* GetSoundObject() const { return m_soundObject.Get(); }
  // The attached start-sound behaviour named by "SNDA", or null.
  CBhv* GetStartBehaviour() const { return m_startBehaviour; }
  // The sound file name as the chunk stored it.
  const std::string& GetSoundFileName() const { return m_fileName; }
  std::uint8_t GetAutoStart() const { return m_autoStart; }

  // The sound registry: by id, or an automatic key without one. Register re-keys an object that
  // is registered already.
  bool Register();
  bool Unregister();
  static void ClearRegistry();
  static int GetCount();
  // Null past the end; consecutive indices cost one step.
  static CSound* GetByIndex(int index);

 protected:
  // The sound object a kind plays through, made when OpenSound finds none; null here.
  virtual CSoundObj* MakeSoundObject();
  // The kinds' chunks: ReadChunk, then their "SGSN" chunk, each nested chunk of which goes to
  // readSetting (positioned after its version; tags it does not know are skipped); another tag
  // than "SGSN" gives kErrWrongTag (0x10010013), a stream failure kErrChunkRead (0x10010012).
  using SettingReader = std::function<void(framework::ChunkHeader&, framework::CChunkStream&)>;
  std::uint32_t ReadWithSettings(const SettingReader& readSetting);
  // WriteChunk, then "SGSN" around what writeSettings writes (false: kErrChunkWrite (0x10010011)).
  std::uint32_t WriteWithSettings(const std::function<bool(framework::CChunkStream&)>& writeSettings);
  // The kinds' object file: root "GSND", version 1, then WriteChunk's chunks.
  std::uint32_t WriteKindFile();
  // Writes one versioned setting chunk around what writeBody writes; false when the stream failed.
  static bool WriteSetting(framework::CChunkStream& stream, const char* tag, const std::function<bool()>& writeBody);

 private:
  static CObjectRegistry<CSound>& Registry();
  // The file name to store: the sound object's path, else the name read.
  const std::string& StoredFileName() const;

  NodRef<CSoundObj> m_soundObject;
  CBhv* m_startBehaviour = nullptr;
  std::string m_fileName;
  std::uint8_t m_autoStart = 0;
};

// The first registered sound (registry order) whose object name, reduced to the part after its
// last '/' (or, without one, after its last '\'), equals name without regard to case; null when
// none does or name is null.
CSound* FindSoundByName(const char* name);
// Plays the named sound from the start (looping or not) unless it is playing; with force it
// restarts a playing one. False when no sound has that name, else true.
bool PlaySoundByName(const std::string& name, bool loop, bool force);
// Stops the named sound. False when no sound has that name, else true.
bool StopSoundByName(const char* name);
