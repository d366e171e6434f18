// Fuzz target for the intro movie's decoder, fed the bytes of a movie file from memory through the
// same container and codecs the game allows: any bytes open as a movie or not; an opened one gives
// its pictures with times from 0 to the latest allowed, each scaled to exactly the size asked, and
// its sound in whole frames of the format announced at the open, whatever the track changes to.
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "platform/media/MovieDecoder.h"

namespace {

constexpr int kWidth = 24;
constexpr int kHeight = 16;
// Enough pictures to reach every part of a seed; a longer movie adds nothing but time.
constexpr int kMaxPictures = 500;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using platform::media::MovieDecoder;
  const auto decoder = MovieDecoder::OpenBytes({data, size});
  if (!decoder) return 0;
  const auto format = decoder->SoundFormat();
  if (format && (format->channels < 1 || format->channels > 2 || format->samplesPerSecond == 0)) std::abort();
  double seconds = 0.0;
  for (int pictures = 0; pictures < kMaxPictures && decoder->NextPicture(&seconds); ++pictures) {
    if (!std::isfinite(seconds) || seconds < 0.0 || seconds > MovieDecoder::kLatestPicture) std::abort();
    const auto rgba = decoder->ScaledPicture(kWidth, kHeight);
    if (!rgba.empty() && rgba.size() != static_cast<size_t>(kWidth * kHeight * 4)) std::abort();
    if (decoder->Sound().size() % (format ? format->BytesPerFrame() : 1) != 0) std::abort();
    if (!format && !decoder->Sound().empty()) std::abort();
    decoder->Sound().clear();
  }
  return 0;
}
