// SoundFile: libsndfile over a descriptor opened as a regular file.
#include "platform/audio/SoundFile.h"

#include <sndfile.h>
#include <unistd.h>

#include "platform/fs/Fs.h"

namespace platform::audio {

std::unique_ptr<SoundFile> SoundFile::Open(const std::filesystem::path& path) {
  const int descriptor = fs::OpenRegularFile(path);
  if (descriptor < 0) return nullptr;
  SF_INFO info{};
  // The descriptor stays ours: the library closes it on some failures and not on others.
  SNDFILE* file = sf_open_fd(descriptor, SFM_READ, &info, SF_FALSE);
  if (file == nullptr) {
    ::close(descriptor);
    return nullptr;
  }
  if ((info.channels != 1 && info.channels != 2) || info.samplerate <= 0) {
    sf_close(file);
    ::close(descriptor);
    return nullptr;
  }
  const PcmFormat format{static_cast<uint16_t>(info.channels), static_cast<uint32_t>(info.samplerate), 16};
  return std::unique_ptr<SoundFile>(new SoundFile(file, descriptor, format));
}

SoundFile::~SoundFile() {
  sf_close(static_cast<SNDFILE*>(m_file));
  ::close(m_descriptor);
}

size_t SoundFile::Read(std::span<int16_t> out) {
  const sf_count_t frames = static_cast<sf_count_t>(out.size() / m_format.channels);
  if (frames == 0) return 0;
  const sf_count_t read = sf_readf_short(static_cast<SNDFILE*>(m_file), out.data(), frames);
  return read > 0 ? static_cast<size_t>(read) : 0;
}

}  // namespace platform::audio
