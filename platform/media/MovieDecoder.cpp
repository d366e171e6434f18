// MovieDecoder: libavformat demuxing, libavcodec decoding, libswscale scaling of the pictures and
// libswresample conversion of the sound to 16-bit PCM.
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
#include <string>

#include "platform/fs/Fs.h"

namespace platform::media {

namespace {

// The intro movie is an AVI file on the disk: no other container (some read further files or
// URLs named inside them) and no protocol but plain files.
constexpr const char* kAllowedFormats = "avi";
constexpr const char* kAllowedProtocols = "file";
// Pictures without a time are shown at this rate.
constexpr double kFallbackFramesPerSecond = 25.0;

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
  int soundChannels = 0;

  ~Codecs() {
    sws_freeContext(scaler);
    swr_free(&resampler);
    av_frame_free(&scratch);
    av_frame_free(&picture);
    av_packet_free(&packet);
    avcodec_free_context(&sound);
    avcodec_free_context(&video);
    avformat_close_input(&format);
  }

  bool OpenFile(const std::filesystem::path& path);
  // The sound decoder and its conversion to 16-bit mono or stereo; without them, no sound.
  void OpenSound();
};

bool MovieDecoder::Codecs::OpenFile(const std::filesystem::path& path) {
  // libavformat opens by name and would wait on a pipe: only a regular file gets that far.
  const int descriptor = fs::OpenRegularFile(path);
  if (descriptor < 0) return false;
  ::close(descriptor);
  AVDictionary* options = nullptr;
  av_dict_set(&options, "format_whitelist", kAllowedFormats, 0);
  av_dict_set(&options, "protocol_whitelist", kAllowedProtocols, 0);
  const int opened = avformat_open_input(&format, path.c_str(), nullptr, &options);
  av_dict_free(&options);
  if (opened < 0 || avformat_find_stream_info(format, nullptr) < 0) return false;
  video = OpenDecoder(format, AVMEDIA_TYPE_VIDEO, &videoStream);
  return video != nullptr && packet != nullptr && picture != nullptr && scratch != nullptr;
}

void MovieDecoder::Codecs::OpenSound() {
  sound = OpenDecoder(format, AVMEDIA_TYPE_AUDIO, &soundStream);
  if (sound == nullptr) return;
  AVChannelLayout in{};
  if (av_channel_layout_check(&sound->ch_layout) && sound->ch_layout.order != AV_CHANNEL_ORDER_UNSPEC) {
    av_channel_layout_copy(&in, &sound->ch_layout);
  } else {
    av_channel_layout_default(&in, sound->ch_layout.nb_channels);
  }
  soundChannels = std::min(in.nb_channels, 2);
  AVChannelLayout out{};
  av_channel_layout_default(&out, soundChannels);
  if (soundChannels < 1 || sound->sample_rate <= 0 ||
      swr_alloc_set_opts2(&resampler, &out, AV_SAMPLE_FMT_S16, sound->sample_rate, &in, sound->sample_fmt,
                          sound->sample_rate, 0, nullptr) < 0 ||
      swr_init(resampler) < 0) {
    swr_free(&resampler);
    avcodec_free_context(&sound);
  }
  av_channel_layout_uninit(&in);
  av_channel_layout_uninit(&out);
}

std::unique_ptr<MovieDecoder> MovieDecoder::Open(const std::filesystem::path& path) {
  // Broken files are expected here and answered with "no movie": the libraries stay quiet.
  av_log_set_level(AV_LOG_QUIET);
  auto codecs = std::make_unique<Codecs>();
  if (!codecs->OpenFile(path)) return nullptr;
  codecs->OpenSound();
  return std::unique_ptr<MovieDecoder>(new MovieDecoder(std::move(codecs)));
}

MovieDecoder::MovieDecoder(std::unique_ptr<Codecs> codecs) : m_codecs(std::move(codecs)) {}

MovieDecoder::~MovieDecoder() = default;

std::optional<audio::PcmFormat> MovieDecoder::SoundFormat() const {
  if (m_codecs->resampler == nullptr) return std::nullopt;
  return audio::PcmFormat{static_cast<uint16_t>(m_codecs->soundChannels),
                          static_cast<uint32_t>(m_codecs->sound->sample_rate), 16};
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
  if (stamp == AV_NOPTS_VALUE) {
    m_lastTime += 1.0 / kFallbackFramesPerSecond;
  } else {
    const int64_t start = stream->start_time == AV_NOPTS_VALUE ? 0 : stream->start_time;
    m_lastTime = std::max(0.0, static_cast<double>(stamp - start) * av_q2d(stream->time_base));
  }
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
  while (avcodec_receive_frame(c.sound, c.scratch) == 0) {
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
