// CSound: opening the sound file through the data-file lookup, the "SND " chunk, the sound
// registry and the lookups by name.
#include "sound/CSound.h"

#include <strings.h>

#include "framework/io/CChunkStream.h"
#include "framework/io/StreamResultCodes.h"
#include "framework/nod/CNodClassRecord.h"
#include "framework/nod/ClassIds.h"
#include "framework/objects/CBhv.h"
#include "framework/objects/ChunkSteps.h"
#include "framework/services/ApplicationLinks.h"
#include "sound/CSoundObj.h"
#include "sound/detail/SoundPaths.h"

// Ties a game object to one sound file: it finds the file, opens the sound object on it, reads and
// writes the object's chunks and keeps a registry searched by name. Init and ReadChunk both go
// through OnInit to OpenSound, which makes the sound object if needed and resolves the path;
// ReadChunk then loads the sound. The registry is shared by all sounds, so the play and stop
// functions find just those registered at that moment.
DEFINE_CLASS_RECORD(CSound, CObjQRN)

using framework::CChunkStream;
using framework::ChunkHeader;

namespace {

constexpr char kSectionTag[] = "SND ";
constexpr char kFileTag[] = "SNDF";
constexpr char kAutoStartTag[] = "SNDA";
constexpr char kSettingsTag[] = "SGSN";
constexpr char kKindRootTag[] = "GSND";
constexpr std::uint16_t kChunkVersion = 1;
constexpr int kSoundFolder = 7;
constexpr int kSoundCategory = 8;
constexpr int kSoundFileKind = 4;
constexpr std::uint32_t kStartSoundClass = framework::ClassIdOf("CBhvStartSound");

// The sound file's path relative to the base folder, through the archive manager. A path that
// would leave the base is taken as not found.
bool FindSoundFile(const std::string& name, std::string& path) {
  framework::DataFileLink* files = framework::GetDataFiles();
  if (files == nullptr) {
    return false;
  }
  std::string title = name;
  int kind = kSoundFileKind;
  return files->FindResource(title, &kind, path, nullptr) && sound::detail::IsSafeSoundPath(path);
}

// The part of an object name after its last '/', or without one after its last '\'.
std::string_view BareName(std::string_view name) {
  // A '\' counts only when there is no '/': 'a\b/c' gives 'c', and 'a/b\c' gives 'b\c'.
  std::size_t cut = name.rfind('/');
  if (cut == std::string_view::npos) {
    cut = name.rfind('\\');
  }
  return cut == std::string_view::npos ? name : name.substr(cut + 1);
}

}  // namespace

CSound::CSound() { Subscribe(EMSG_SOUND_EVENT); }

CSound::~CSound() {
  if (m_soundObject) {
    // Out of the sound engine's list first, which holds a reference of its own.
    m_soundObject->Unload();
    m_soundObject.Reset();
  }
  // Keeps the lookups by name from reaching a destroyed sound.
  Unregister();
}

CSoundObj* CSound::MakeSoundObject() { return nullptr; }

int CSound::OpenSound(const std::string& name, int mode) {
  // Made once, and before the lookup, so a sound whose file is missing still has its object and
  // ReadChunk can return 0 for it.
  if (!m_soundObject) m_soundObject = NodRef<CSoundObj>::Adopt(MakeSoundObject());
  std::string path;
  if (!FindSoundFile(name, path)) {
    return static_cast<int>(framework::kErrChunkRead);
  }
  return m_soundObject ? m_soundObject->Open(path, mode) : 1;
}

int CSound::Init(const char* name, framework::FrameLink* frame) {
  Register();
  return CObjQRN::Init(name, frame);
}

int CSound::OnInit(const char* name, framework::FrameLink*) {
  return OpenSound(name != nullptr ? name : "", CSoundObj::kModePlain);
}

std::uint32_t CSound::Load(std::string_view name) {
  // Register runs only after a load that returned 0, so a failed load does not enter the registry
  // here.
  return CObjQRN::Load(name) != 0 || !Register() ? framework::kErrChunkRead : 0;
}

std::uint32_t CSound::LoadById(std::int32_t id) {
  return CObjQRN::LoadById(id) != 0 || !Register() ? framework::kErrChunkRead : 0;
}

std::uint32_t CSound::ReadChunk() {
  // A sound's file has no "QRN " chunk: its own follows the behaviour owner's.
  if (CObjBhv::ReadChunk() != 0) {
    return framework::kErrChunkRead;
  }
  CChunkStream& stream = *GetStream();
  const std::uint32_t result =
      framework::detail::ReadSection(stream, kSectionTag, [&](ChunkHeader& child) -> std::uint32_t {
        if (child.HasTag(kFileTag)) {
          stream.ReadString(m_fileName);
        } else if (child.HasTag(kAutoStartTag) && stream.ReadU8(m_autoStart) && m_autoStart != 0) {
          // The search has to come after CObjBhv::ReadChunk, which reads the behaviour owner's
          // part; a stored 0 leaves the pointer as it was.
          m_startBehaviour = FindBehaviour(kStartSoundClass);
        }
        return 0;
      });
  if (result != 0) {
    return result;
  }
  // The result is not passed on: a file that is not found leaves a silent sound, and only the test
  // below can still fail.
  OnInit(m_fileName.c_str(), nullptr);
  if (!m_soundObject) {
    return 1;
  }
  m_soundObject->Load();
  return 0;
}

const std::string& CSound::StoredFileName() const {
  // With no object or no opened file, the name read earlier is written back, so saving does not
  // lose it.
  return m_soundObject && !m_soundObject->GetFileName().empty() ? m_soundObject->GetFileName() : m_fileName;
}

std::uint32_t CSound::WriteChunk() {
  if (CObjBhv::WriteChunk() != 0) {
    return framework::kErrChunkWrite;
  }
  CChunkStream& stream = *GetStream();
  return framework::detail::WriteSection(stream, kSectionTag, kChunkVersion, [&] {
    const std::uint32_t result = framework::detail::WriteSection(stream, kFileTag, kChunkVersion, [&] {
      return stream.WriteString(StoredFileName()) ? 0u : framework::kErrChunkWrite;
    });
    if (result != 0) {
      return result;
    }
    return framework::detail::WriteSection(stream, kAutoStartTag, kChunkVersion, [&] {
      return stream.WriteU8(m_autoStart) ? 0u : framework::kErrChunkWrite;
    });
  });
}

std::uint32_t CSound::ReadWithSettings(const SettingReader& readSetting) {
  // The qualified name bypasses virtual dispatch; a kind whose ReadChunk override calls this
  // method would otherwise call itself without end.
  if (const std::uint32_t result = CSound::ReadChunk(); result != 0) {
    return result;
  }
  CChunkStream& stream = *GetStream();
  return framework::detail::ReadSection(stream, kSettingsTag, [&](ChunkHeader& child) -> std::uint32_t {
    readSetting(child, stream);
    return 0;
  });
}

std::uint32_t CSound::WriteWithSettings(const std::function<bool(CChunkStream&)>& writeSettings) {
  // Qualified for the same reason as the call in ReadWithSettings.
  if (const std::uint32_t result = CSound::WriteChunk(); result != 0) {
    return result;
  }
  CChunkStream& stream = *GetStream();
  return framework::detail::WriteSection(stream, kSettingsTag, kChunkVersion,
                                         [&] { return writeSettings(stream) ? 0u : framework::kErrChunkWrite; });
}

std::uint32_t CSound::WriteKindFile() { return framework::detail::WriteRootChunk(*this, kKindRootTag); }

bool CSound::WriteSetting(CChunkStream& stream, const char* tag, const std::function<bool()>& writeBody) {
  return framework::detail::WriteSection(stream, tag, kChunkVersion,
                                         [&] { return writeBody() ? 0u : framework::kErrChunkWrite; }) == 0;
}

std::uint32_t CSound::GetDirectory(std::string& out) { return framework::GetAtomDirectory(kSoundFolder, out); }

int CSound::GetCategory() const { return kSoundCategory; }

int CSound::HandleMessage(std::uint32_t id, std::intptr_t a1, std::intptr_t a2) {
  // An event during playback does not restart the sound, and the base class gets the message
  // either way.
  if (id == EMSG_SOUND_EVENT && m_soundObject && m_soundObject->IsPlaying() == 0) {
    m_soundObject->Play(false, true);
  }
  return CObjQRN::HandleMessage(id, a1, a2);
}

CObjectRegistry<CSound>& CSound::Registry() {
  // A plain static object could be destroyed at exit before the last sound, whose destructor still
  // calls Unregister.
  static auto* registry = new CObjectRegistry<CSound>();
  return *registry;
}

bool CSound::Register() {
  // Removing first lets an object whose id has changed take its new key; the result is ignored
  // because the object may not be registered yet.
  Registry().Unregister(this);
  return Registry().Register(this);
}

bool CSound::Unregister() { return Registry().Unregister(this); }

void CSound::ClearRegistry() { Registry().Clear(); }

int CSound::GetCount() { return static_cast<int>(Registry().GetCount()); }

CSound* CSound::GetByIndex(int index) { return Registry().GetByIndex(index); }

CSound* FindSoundByName(const char* name) {
  if (name == nullptr) {
    return nullptr;
  }
  for (int i = 0; i < CSound::GetCount(); ++i) {
    CSound* sound = CSound::GetByIndex(i);
    // strcasecmp needs a terminated string, which a string_view does not promise. Only the
    // registered name is shortened, so 'dir/Horn' is found by 'horn', but a searched name
    // containing '/' matches nothing.
    const std::string bare(BareName(sound->GetName()));
    if (strcasecmp(bare.c_str(), name) == 0) {
      return sound;
    }
  }
  return nullptr;
}

bool PlaySoundByName(const std::string& name, bool loop, bool force) {
  CSound* sound = FindSoundByName(name.c_str());
  if (sound == nullptr) {
    return false;
  }
  CSoundObj* object = sound->GetSoundObject();
  // Without force a playing sound goes on with its current looping, and the call still returns
  // true.
  if (object != nullptr && (object->IsPlaying() == 0 || force)) {
    object->Play(loop, true);
  }
  return true;
}

bool StopSoundByName(const char* name) {
  CSound* sound = FindSoundByName(name);
  if (sound == nullptr) {
    // Also the result for a null name, which FindSoundByName answers with null.
    return false;
  }
  if (CSoundObj* object = sound->GetSoundObject()) {
    object->Stop();
  }
  return true;
}
