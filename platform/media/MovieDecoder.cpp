// MovieDecoder: libavformat demuxing through our own reader (an open regular file or bytes in
// memory), libavcodec decoding, libswscale scaling of the pictures and libswresample conversion of
// the sound to 16-bit PCM.
#include "platform/media/MovieDecoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/log.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>

#include "platform/fs/Fs.h"
#include "platform/os/FileDescriptor.h"

namespace platform::media {

namespace {

// The intro movie is an AVI file: no other container (some read further files or URLs named
// inside them), and no protocol at all, since the one file is read through MovieSource.
constexpr const char* kAllowedFormats = "avi";
constexpr const char* kNoProtocol = "none";
// libavformat reads through a buffer of this size.
constexpr int kReadBufferBytes = 32768;
// Pictures without a usable time are shown at this rate.
constexpr double kFallbackFramesPerSecond = 25.0;

// The bytes of the movie file: an open regular file, or bytes in memory when no file is held.
struct MovieSource {
  os::FileDescriptor file;
  std::span<const uint8_t> memory;
  int64_t size = 0;
  int64_t position = 0;

  // Up to `wanted` bytes from the position: their count, AVERROR_EOF at the end, or an error.
  int Read(uint8_t* out, int wanted);
  // SEEK_SET, SEEK_CUR, SEEK_END or AVSEEK_SIZE: the new position (the size) or an error.
  int64_t Seek(int64_t offset, int whence);
};

int MovieSource::Read(uint8_t* out, int wanted) {
  if (wanted <= 0 || position >= size) return AVERROR_EOF;
  const auto count = static_cast<size_t>(std::min<int64_t>(wanted, size - position));
  ssize_t read = 0;
  if (!file.IsOpen()) {
    std::memcpy(out, memory.data() + position, count);
    read = static_cast<ssize_t>(count);
  } else {
    do {
      read = ::pread(file.Get(), out, count, position);
    } while (read < 0 && errno == EINTR);
  }
  if (read < 0) return AVERROR(EIO);
  if (read == 0) return AVERROR_EOF;
  position += read;
  return static_cast<int>(read);
}

int64_t MovieSource::Seek(int64_t offset, int whence) {
  if ((whence & AVSEEK_SIZE) != 0) return size;
  int64_t base = 0;
  switch (whence & ~AVSEEK_FORCE) {
    case SEEK_SET: base = 0; break;
    case SEEK_CUR: base = position; break;
    case SEEK_END: base = size; break;
    default: return AVERROR(EINVAL);
  }
  int64_t target = 0;
  if (__builtin_add_overflow(base, offset, &target) || target < 0) return AVERROR(EINVAL);
  position = target;
  return target;
}

int ReadSource(void* source, uint8_t* out, int wanted) { return static_cast<MovieSource*>(source)->Read(out, wanted); }

int64_t SeekSource(void* source, int64_t offset, int whence) {
  return static_cast<MovieSource*>(source)->Seek(offset, whence);
}

// A decoder for one stream of the file, opened; null when there is none it can use.
AVCodecContext* OpenDecoder(AVFormatContext* format, AVMediaType type, int* streamIndex) {
  const AVCodec* codec = nullptr;
  *streamIndex = av_find_best_stream(format, type, -1, -1, &codec, 0);
  if (*streamIndex < 0 || codec == nullptr) return nullptr;
  AVCodecContext* context = avcodec_alloc_context3(codec);
  if (context == nullptr || avcodec_parameters_to_context(context, format->streams[*streamIndex]->codecpar) < 0 ||
      avcodec_open2(context, codec, nullptr) < 0) {
    avcodec_free_context(&context);
    return nullptr;
  }
  return context;
}

}  // namespace

struct MovieDecoder::Codecs {
  MovieSource source;
  AVIOContext* io = nullptr;
  AVFormatContext* format = nullptr;
  AVCodecContext* video = nullptr;
  AVCodecContext* sound = nullptr;
  int videoStream = -1;
  int soundStream = -1;
  AVPacket* packet = av_packet_alloc();
  AVFrame* picture = av_frame_alloc();
  AVFrame* scratch = av_frame_alloc();
  SwsContext* scaler = nullptr;
  SwrContext* resampler = nullptr;
  // The sound as the converter takes it in, as the decoder gave it.
  AVChannelLayout resamplerLayout{};
  int resamplerFormat = AV_SAMPLE_FMT_NONE;
  int resamplerRate = 0;
  // The sound as it comes out, fixed when the movie opens: 16-bit, 1 or 2 channels, this rate.
  int soundChannels = 0;
  int soundRate = 0;

  ~Codecs() {
    sws_freeContext(scaler);
    swr_free(&resampler);
    av_channel_layout_uninit(&resamplerLayout);
    av_frame_free(&scratch);
    av_frame_free(&picture);
    av_packet_free(&packet);
    avcodec_free_context(&sound);
    avcodec_free_context(&video);
    avformat_close_input(&format);
    // libavformat may have replaced the buffer it was given: the context's own is freed.
    if (io != nullptr) av_freep(&io->buffer);
    avio_context_free(&io);
  }

  // The container read from the source, and its picture decoder.
  bool OpenInput();
  // The sound decoder and its conversion to 16-bit mono or stereo; without them, no sound.
  void OpenSound();
  // True when the converter takes the decoded sound `frame` as it is.
  bool ConverterTakes(const AVFrame& frame) const;
  // A converter from sound in this layout, sample format and rate to the format fixed at the
  // open; false (and no converter) when there can be none.
  bool SetUpConverter(const AVChannelLayout& layout, int sampleFormat, int rate);
  // The rest of the movie plays without sound.
  void DropSound() {
    swr_free(&resampler);
    avcodec_free_context(&sound);
  }
};

bool MovieDecoder::Codecs::OpenInput() {
  auto* buffer = static_cast<uint8_t*>(av_malloc(kReadBufferBytes));
  if (buffer == nullptr) return false;
  io = avio_alloc_context(buffer, kReadBufferBytes, 0, &source, &ReadSource, nullptr, &SeekSource);
  if (io == nullptr) {
    av_free(buffer);
    return false;
  }
  format = avformat_alloc_context();
  if (format == nullptr) return false;
  format->pb = io;
  AVDictionary* options = nullptr;
  av_dict_set(&options, "format_whitelist", kAllowedFormats, 0);
  av_dict_set(&options, "protocol_whitelist", kNoProtocol, 0);
  // On failure the format context is freed (and nulled); the reader stays ours.
  const int opened = avformat_open_input(&format, nullptr, nullptr, &options);
  av_dict_free(&options);
  if (opened < 0 || avformat_find_stream_info(format, nullptr) < 0) return false;
  video = OpenDecoder(format, AVMEDIA_TYPE_VIDEO, &videoStream);
  return video != nullptr && packet != nullptr && picture != nullptr && scratch != nullptr;
}

void MovieDecoder::Codecs::OpenSound() {
  sound = OpenDecoder(format, AVMEDIA_TYPE_AUDIO, &soundStream);
  if (sound == nullptr) return;
  soundChannels = std::min(sound->ch_layout.nb_channels, 2);
  soundRate = sound->sample_rate;
  if (soundChannels < 1 || soundRate <= 0 || !SetUpConverter(sound->ch_layout, sound->sample_fmt, sound->sample_rate)) {
    DropSound();
  }
}

bool MovieDecoder::Codecs::ConverterTakes(const AVFrame& frame) const {
  return resampler != nullptr && frame.format == resamplerFormat && frame.sample_rate == resamplerRate &&
         av_channel_layout_compare(&frame.ch_layout, &resamplerLayout) == 0;
}

bool MovieDecoder::Codecs::SetUpConverter(const AVChannelLayout& layout, int sampleFormat, int rate) {
  swr_free(&resampler);
  av_channel_layout_uninit(&resamplerLayout);
  if (sampleFormat <= AV_SAMPLE_FMT_NONE || sampleFormat >= AV_SAMPLE_FMT_NB || rate <= 0) return false;
  AVChannelLayout in{};
  if (av_channel_layout_check(&layout) && layout.order != AV_CHANNEL_ORDER_UNSPEC) {
    if (av_channel_layout_copy(&in, &layout) < 0) return false;
  } else {
    av_channel_layout_default(&in, layout.nb_channels);
  }
  AVChannelLayout out{};
  av_channel_layout_default(&out, soundChannels);
  const bool ready = in.nb_channels >= 1 &&
                     swr_alloc_set_opts2(&resampler, &out, AV_SAMPLE_FMT_S16, soundRate, &in,
                                         static_cast<AVSampleFormat>(sampleFormat), rate, 0, nullptr) >= 0 &&
                     swr_init(resampler) >= 0 && av_channel_layout_copy(&resamplerLayout, &layout) >= 0;
  av_channel_layout_uninit(&in);
  av_channel_layout_uninit(&out);
  if (!ready) {
    swr_free(&resampler);
    return false;
  }
  resamplerFormat = sampleFormat;
  resamplerRate = rate;
  return true;
}

std::unique_ptr<MovieDecoder> MovieDecoder::Open(const std::filesystem::path& path) {
  auto codecs = std::make_unique<Codecs>();
  uint64_t length = 0;
  // A pipe or a device would make libavformat wait: only a regular file is read.
  codecs->source.file = os::FileDescriptor(fs::OpenRegularFile(path, &length));
  if (!codecs->source.file.IsOpen()) return nullptr;
  codecs->source.size = static_cast<int64_t>(length);
  return Start(std::move(codecs));
}

std::unique_ptr<MovieDecoder> MovieDecoder::OpenBytes(std::span<const uint8_t> bytes) {
  auto codecs = std::make_unique<Codecs>();
  codecs->source.memory = bytes;
  codecs->source.size = static_cast<int64_t>(bytes.size());
  return Start(std::move(codecs));
}

std::unique_ptr<MovieDecoder> MovieDecoder::Start(std::unique_ptr<Codecs> codecs) {
  // Broken files are expected here and answered with "no movie": the libraries stay quiet.
  av_log_set_level(AV_LOG_QUIET);
  if (!codecs->OpenInput()) return nullptr;
  codecs->OpenSound();
  return std::unique_ptr<MovieDecoder>(new MovieDecoder(std::move(codecs)));
}

MovieDecoder::MovieDecoder(std::unique_ptr<Codecs> codecs) : m_codecs(std::move(codecs)) {}

MovieDecoder::~MovieDecoder() = default;

std::optional<audio::PcmFormat> MovieDecoder::SoundFormat() const {
  if (m_codecs->resampler == nullptr) return std::nullopt;
  return audio::PcmFormat{static_cast<uint16_t>(m_codecs->soundChannels), static_cast<uint32_t>(m_codecs->soundRate),
                          16};
}

bool MovieDecoder::NextPicture(double* seconds) {
  Codecs& c = *m_codecs;
  for (;;) {
    const int received = avcodec_receive_frame(c.video, c.scratch);
    if (received == 0) break;
    if (received != AVERROR(EAGAIN) || !ReadPacket()) return false;
  }
  av_frame_unref(c.picture);
  av_frame_move_ref(c.picture, c.scratch);
  const AVStream* stream = c.format->streams[c.videoStream];
  const int64_t stamp = c.picture->best_effort_timestamp;
  double time = NAN;
  if (stamp != AV_NOPTS_VALUE) {
    const int64_t start = stream->start_time == AV_NOPTS_VALUE ? 0 : stream->start_time;
    time = (static_cast<double>(stamp) - static_cast<double>(start)) * av_q2d(stream->time_base);
  }
  m_lastTime = std::isfinite(time) && time <= kLatestPicture
                   ? std::max(0.0, time)
                   : std::min(m_lastTime + 1.0 / kFallbackFramesPerSecond, kLatestPicture);
  *seconds = m_lastTime;
  return true;
}

bool MovieDecoder::ReadPacket() {
  Codecs& c = *m_codecs;
  if (m_endOfFile) return false;
  if (av_read_frame(c.format, c.packet) < 0) {
    // The end: the decoders give up what they still hold.
    m_endOfFile = true;
    avcodec_send_packet(c.video, nullptr);
    if (c.resampler != nullptr) {
      avcodec_send_packet(c.sound, nullptr);
      DrainSound();
    }
    return true;
  }
  // A packet a decoder refuses is broken: it is skipped and the movie goes on.
  if (c.packet->stream_index == c.videoStream) {
    avcodec_send_packet(c.video, c.packet);
  } else if (c.resampler != nullptr && c.packet->stream_index == c.soundStream) {
    avcodec_send_packet(c.sound, c.packet);
    DrainSound();
  }
  av_packet_unref(c.packet);
  return true;
}

void MovieDecoder::DrainSound() {
  Codecs& c = *m_codecs;
  std::vector<int16_t> converted;
  while (c.sound != nullptr && avcodec_receive_frame(c.sound, c.scratch) == 0) {
    // The decoder may change the sound's form from one frame to the next.
    if (!c.ConverterTakes(*c.scratch) &&
        !c.SetUpConverter(c.scratch->ch_layout, c.scratch->format, c.scratch->sample_rate)) {
      av_frame_unref(c.scratch);
      c.DropSound();
      return;
    }
    const int room = swr_get_out_samples(c.resampler, c.scratch->nb_samples);
    converted.resize(static_cast<size_t>(std::max(room, 0)) * c.soundChannels);
    auto* out = reinterpret_cast<uint8_t*>(converted.data());
    const int frames = room > 0
                           ? swr_convert(c.resampler, &out, room, const_cast<const uint8_t**>(c.scratch->extended_data),
                                         c.scratch->nb_samples)
                           : 0;
    av_frame_unref(c.scratch);
    for (size_t i = 0; i < static_cast<size_t>(std::max(frames, 0)) * c.soundChannels; ++i) {
      m_sound.push_back(static_cast<uint8_t>(converted[i] & 0xff));
      m_sound.push_back(static_cast<uint8_t>((converted[i] >> 8) & 0xff));
    }
  }
}

std::vector<uint8_t> MovieDecoder::ScaledPicture(int width, int height) {
  Codecs& c = *m_codecs;
  const AVFrame* picture = c.picture;
  if (picture->data[0] == nullptr || width < 1 || height < 1) return {};
  c.scaler =
      sws_getCachedContext(c.scaler, picture->width, picture->height, static_cast<AVPixelFormat>(picture->format),
                           width, height, AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr);
  if (c.scaler == nullptr) return {};
  const int rowBytes = width * 4;
  std::vector<uint8_t> rgba(static_cast<size_t>(rowBytes) * static_cast<size_t>(height));
  // Written from the last row up, so the rows come out bottom-up.
  uint8_t* planes[4] = {rgba.data() + static_cast<size_t>(rowBytes) * (height - 1), nullptr, nullptr, nullptr};
  const int strides[4] = {-rowBytes, 0, 0, 0};
  if (sws_scale(c.scaler, picture->data, picture->linesize, 0, picture->height, planes, strides) <= 0) return {};
  return rgba;
}

}  // namespace platform::media
