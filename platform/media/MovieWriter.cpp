// MovieWriter: libavcodec's Motion JPEG and PCM or MPEG audio encoders into libavformat's AVI
// muxer.
#include "platform/media/MovieWriter.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/log.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cmath>
#include <system_error>

namespace platform::media {

namespace {

// Quantiser of the pictures: 2 keeps them close to the source (1 best, 31 worst).
constexpr int kPictureQuantiser = 2;
// MPEG audio parts are encoded at this bit rate, which every channel count and rate allows.
constexpr int64_t kSoundPartBitRate = 64000;

// Everything one write holds, freed whatever happens.
struct Encoders {
  AVFormatContext* out = nullptr;
  AVCodecContext* video = nullptr;
  AVCodecContext* sound = nullptr;
  AVStream* videoStream = nullptr;
  AVStream* soundStream = nullptr;
  AVFrame* frame = av_frame_alloc();
  AVPacket* packet = av_packet_alloc();
  SwsContext* converter = nullptr;

  ~Encoders() {
    sws_freeContext(converter);
    av_packet_free(&packet);
    av_frame_free(&frame);
    avcodec_free_context(&sound);
    avcodec_free_context(&video);
    if (out != nullptr && out->pb != nullptr) avio_closep(&out->pb);
    avformat_free_context(out);
  }
};

// The sound track to write: its codec and its parts, each with its own encoder.
struct SoundTrack {
  AVCodecID codec = AV_CODEC_ID_PCM_S16LE;
  std::span<const SoundPart> parts;
};

// Opens an encoder for the file; null on failure.
AVCodecContext* OpenEncoder(const Encoders& e, AVCodecID id, const std::function<void(AVCodecContext*)>& setUp) {
  const AVCodec* codec = avcodec_find_encoder(id);
  AVCodecContext* context = codec != nullptr ? avcodec_alloc_context3(codec) : nullptr;
  if (context == nullptr) return nullptr;
  setUp(context);
  if (e.out->oformat->flags & AVFMT_GLOBALHEADER) context->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  if (avcodec_open2(context, codec, nullptr) < 0) avcodec_free_context(&context);
  return context;
}

AVCodecContext* OpenSoundEncoder(const Encoders& e, AVCodecID codec, const SoundPart& part) {
  return OpenEncoder(e, codec, [&](AVCodecContext* c) {
    c->sample_fmt = AV_SAMPLE_FMT_S16;
    c->sample_rate = static_cast<int>(part.sampleRate);
    if (codec != AV_CODEC_ID_PCM_S16LE) c->bit_rate = kSoundPartBitRate;
    av_channel_layout_default(&c->ch_layout, part.channels);
    c->time_base = {1, static_cast<int>(part.sampleRate)};
  });
}

// A stream of the file for what the encoder writes.
bool AddStream(Encoders& e, const AVCodecContext* context, AVStream** stream) {
  *stream = avformat_new_stream(e.out, nullptr);
  if (*stream == nullptr || avcodec_parameters_from_context((*stream)->codecpar, context) < 0) return false;
  (*stream)->time_base = context->time_base;
  return true;
}

// Sends one frame (null: the end) and writes every packet that comes out. Sound packets are
// stamped with `soundSeconds`, the time of the next one, moved on by each packet's length, since
// each part's encoder starts its own times from 0.
bool Encode(Encoders& e, AVCodecContext* context, AVStream* stream, AVFrame* frame, double* soundSeconds = nullptr) {
  if (avcodec_send_frame(context, frame) < 0) return false;
  for (;;) {
    const int received = avcodec_receive_packet(context, e.packet);
    if (received == AVERROR(EAGAIN) || received == AVERROR_EOF) return true;
    if (received < 0) return false;
    if (soundSeconds != nullptr) {
      e.packet->pts = e.packet->dts = std::llround(*soundSeconds / av_q2d(stream->time_base));
      *soundSeconds += static_cast<double>(e.packet->duration) * av_q2d(context->time_base);
      e.packet->duration = 0;
    } else {
      av_packet_rescale_ts(e.packet, context->time_base, stream->time_base);
    }
    e.packet->stream_index = stream->index;
    if (av_interleaved_write_frame(e.out, e.packet) < 0) return false;
  }
}

bool OpenFile(Encoders& e, const std::filesystem::path& path, const MovieFormat& format, const SoundTrack& sound) {
  if (avformat_alloc_output_context2(&e.out, nullptr, "avi", path.c_str()) < 0) return false;
  e.video = OpenEncoder(e, AV_CODEC_ID_MJPEG, [&](AVCodecContext* c) {
    c->width = format.width;
    c->height = format.height;
    c->time_base = {1, format.framesPerSecond};
    c->pix_fmt = AV_PIX_FMT_YUVJ420P;
    c->flags |= AV_CODEC_FLAG_QSCALE;
    c->global_quality = FF_QP2LAMBDA * kPictureQuantiser;
  });
  e.sound = OpenSoundEncoder(e, sound.codec, sound.parts.front());
  e.converter = sws_getContext(format.width, format.height, AV_PIX_FMT_RGBA, format.width, format.height,
                               AV_PIX_FMT_YUVJ420P, SWS_BICUBIC, nullptr, nullptr, nullptr);
  if (e.video == nullptr || e.sound == nullptr || e.converter == nullptr || e.frame == nullptr ||
      e.packet == nullptr || !AddStream(e, e.video, &e.videoStream) || !AddStream(e, e.sound, &e.soundStream) ||
      avio_open(&e.out->pb, path.c_str(), AVIO_FLAG_WRITE) < 0) {
    return false;
  }
  // The least room for a long movie's index: these movies are short, and their files stay small.
  AVDictionary* options = nullptr;
  av_dict_set(&options, "reserve_index_space", "1", 0);
  const bool written = avformat_write_header(e.out, &options) >= 0;
  av_dict_free(&options);
  return written;
}

bool WritePicture(Encoders& e, const MovieFormat& format, int index, std::span<const uint8_t> rgba) {
  av_frame_unref(e.frame);
  e.frame->format = AV_PIX_FMT_YUVJ420P;
  e.frame->width = format.width;
  e.frame->height = format.height;
  if (av_frame_get_buffer(e.frame, 0) < 0) return false;
  const uint8_t* source[1] = {rgba.data()};
  const int stride[1] = {format.width * 4};
  sws_scale(e.converter, source, stride, 0, format.height, e.frame->data, e.frame->linesize);
  e.frame->pts = index;
  e.frame->quality = e.video->global_quality;
  return Encode(e, e.video, e.videoStream, e.frame);
}

bool WritePictures(Encoders& e, const MovieFormat& format, const PictureMaker& picture) {
  std::vector<uint8_t> rgba(static_cast<size_t>(format.width) * static_cast<size_t>(format.height) * 4);
  for (int i = 0; i < format.frameCount; ++i) {
    picture(i, rgba);
    if (!WritePicture(e, format, i, rgba)) return false;
  }
  return Encode(e, e.video, e.videoStream, nullptr);
}

// One frame of sound: `count` samples of each channel from the part's value `first` (inside it) on,
// silence past its end.
bool WriteSoundFrame(Encoders& e, const SoundPart& part, size_t first, int count, double* seconds) {
  av_frame_unref(e.frame);
  e.frame->format = AV_SAMPLE_FMT_S16;
  e.frame->sample_rate = e.sound->sample_rate;
  e.frame->nb_samples = count;
  if (av_channel_layout_copy(&e.frame->ch_layout, &e.sound->ch_layout) < 0 || av_frame_get_buffer(e.frame, 0) < 0) {
    return false;
  }
  auto* out = reinterpret_cast<int16_t*>(e.frame->data[0]);
  const size_t wanted = static_cast<size_t>(count) * static_cast<size_t>(part.channels);
  const size_t there = std::min(wanted, part.samples.size() - first);
  std::copy_n(part.samples.data() + first, there, out);
  std::fill(out + there, out + wanted, int16_t{0});
  return Encode(e, e.sound, e.soundStream, e.frame, seconds);
}

// The parts in order, each from its own encoder, in frames of the encoder's size (`pcmFrame`
// samples where it has none).
bool WriteSound(Encoders& e, const SoundTrack& sound, int pcmFrame) {
  double seconds = 0.0;
  for (size_t p = 0; p < sound.parts.size(); ++p) {
    const SoundPart& part = sound.parts[p];
    if (p > 0) {
      avcodec_free_context(&e.sound);
      e.sound = OpenSoundEncoder(e, sound.codec, part);
      if (e.sound == nullptr) return false;
    }
    const int frame = e.sound->frame_size > 0 ? e.sound->frame_size : pcmFrame;
    const size_t frameValues = static_cast<size_t>(frame) * static_cast<size_t>(part.channels);
    for (size_t first = 0; first < part.samples.size(); first += frameValues) {
      // Fixed-size frames are padded with silence; others end with the samples.
      const size_t left = (part.samples.size() - first) / static_cast<size_t>(part.channels);
      const int count = e.sound->frame_size > 0 ? frame : static_cast<int>(std::min<size_t>(frame, left));
      if (count > 0 && !WriteSoundFrame(e, part, first, count, &seconds)) return false;
    }
    if (!Encode(e, e.sound, e.soundStream, nullptr, &seconds)) return false;
  }
  return true;
}

bool Usable(const MovieFormat& format) {
  return format.width >= 2 && format.height >= 2 && format.width % 2 == 0 && format.height % 2 == 0 &&
         format.framesPerSecond >= 1 && format.frameCount >= 1;
}

// Writes through a temporary file renamed over `path` once whole.
bool WriteFile(const std::filesystem::path& path, const MovieFormat& format, const PictureMaker& picture,
               const SoundTrack& sound, int pcmFrame, std::string* error) {
  av_log_set_level(AV_LOG_QUIET);
  std::filesystem::path temporary = path;
  temporary += ".tmp";
  bool written = false;
  {
    Encoders e;
    written = OpenFile(e, temporary, format, sound) && WritePictures(e, format, picture) &&
              WriteSound(e, sound, pcmFrame) && av_write_trailer(e.out) >= 0 && avio_closep(&e.out->pb) >= 0;
  }
  std::error_code ec;
  if (written) std::filesystem::rename(temporary, path, ec);
  if (!written || ec) {
    std::filesystem::remove(temporary, ec);
    *error = "cannot write the movie " + path.string();
    return false;
  }
  return true;
}

}  // namespace

bool WriteMovie(const std::filesystem::path& path, const MovieFormat& format, const PictureMaker& picture,
                std::span<const int16_t> sound, std::string* error) {
  if (!Usable(format) || format.sampleRate < 1) {
    *error = "unusable movie size, rate or length";
    return false;
  }
  // The track is as long as the pictures, in packets of one picture's time.
  SoundPart track{1, format.sampleRate, {}};
  track.samples.resize(static_cast<size_t>(int64_t{format.frameCount} * format.sampleRate / format.framesPerSecond));
  std::copy_n(sound.begin(), std::min(sound.size(), track.samples.size()), track.samples.begin());
  const int pcmFrame = std::max(1, static_cast<int>(format.sampleRate / static_cast<uint32_t>(format.framesPerSecond)));
  return WriteFile(path, format, picture, {AV_CODEC_ID_PCM_S16LE, std::span(&track, 1)}, pcmFrame, error);
}

bool WriteMovieInParts(const std::filesystem::path& path, const MovieFormat& format, const PictureMaker& picture,
                       std::span<const SoundPart> parts, std::string* error) {
  const auto unusable = [](const SoundPart& part) {
    return part.channels < 1 || part.channels > 2 || part.sampleRate < 1;
  };
  if (!Usable(format) || parts.empty() || std::any_of(parts.begin(), parts.end(), unusable)) {
    *error = "unusable movie size, rate, length or sound parts";
    return false;
  }
  return WriteFile(path, format, picture, {AV_CODEC_ID_MP2, parts}, kSamplesPerSoundFrame, error);
}

}  // namespace platform::media
