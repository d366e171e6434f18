// MovieWriter: libavcodec's Motion JPEG and PCM encoders into libavformat's AVI muxer.
#include "platform/media/MovieWriter.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/log.h>
#include <libswscale/swscale.h>
}

#include <system_error>
#include <vector>

namespace platform::media {

namespace {

// Quantiser of the pictures: 2 keeps them close to the source (1 best, 31 worst).
constexpr int kPictureQuantiser = 2;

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

// Opens an encoder and its stream in the file; null on failure.
AVCodecContext* OpenEncoder(Encoders& e, AVCodecID id, const std::function<void(AVCodecContext*)>& setUp,
                            AVStream** stream) {
  const AVCodec* codec = avcodec_find_encoder(id);
  AVCodecContext* context = codec != nullptr ? avcodec_alloc_context3(codec) : nullptr;
  if (context == nullptr) return nullptr;
  setUp(context);
  if (e.out->oformat->flags & AVFMT_GLOBALHEADER) context->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  *stream = avformat_new_stream(e.out, nullptr);
  if (avcodec_open2(context, codec, nullptr) < 0 || *stream == nullptr ||
      avcodec_parameters_from_context((*stream)->codecpar, context) < 0) {
    avcodec_free_context(&context);
    return nullptr;
  }
  (*stream)->time_base = context->time_base;
  return context;
}

// Sends one frame (null: the end) and writes every packet that comes out.
bool Encode(Encoders& e, AVCodecContext* context, AVStream* stream, AVFrame* frame) {
  if (avcodec_send_frame(context, frame) < 0) return false;
  for (;;) {
    const int received = avcodec_receive_packet(context, e.packet);
    if (received == AVERROR(EAGAIN) || received == AVERROR_EOF) return true;
    if (received < 0) return false;
    av_packet_rescale_ts(e.packet, context->time_base, stream->time_base);
    e.packet->stream_index = stream->index;
    if (av_interleaved_write_frame(e.out, e.packet) < 0) return false;
  }
}

bool OpenFile(Encoders& e, const std::filesystem::path& path, const MovieFormat& format) {
  if (avformat_alloc_output_context2(&e.out, nullptr, "avi", path.c_str()) < 0) return false;
  e.video = OpenEncoder(
      e, AV_CODEC_ID_MJPEG,
      [&](AVCodecContext* c) {
        c->width = format.width;
        c->height = format.height;
        c->time_base = {1, format.framesPerSecond};
        c->pix_fmt = AV_PIX_FMT_YUVJ420P;
        c->flags |= AV_CODEC_FLAG_QSCALE;
        c->global_quality = FF_QP2LAMBDA * kPictureQuantiser;
      },
      &e.videoStream);
  e.sound = OpenEncoder(
      e, AV_CODEC_ID_PCM_S16LE,
      [&](AVCodecContext* c) {
        c->sample_fmt = AV_SAMPLE_FMT_S16;
        c->sample_rate = static_cast<int>(format.sampleRate);
        av_channel_layout_default(&c->ch_layout, 1);
        c->time_base = {1, static_cast<int>(format.sampleRate)};
      },
      &e.soundStream);
  e.converter = sws_getContext(format.width, format.height, AV_PIX_FMT_RGBA, format.width, format.height,
                               AV_PIX_FMT_YUVJ420P, SWS_BICUBIC, nullptr, nullptr, nullptr);
  return e.video != nullptr && e.sound != nullptr && e.converter != nullptr && e.frame != nullptr &&
         e.packet != nullptr && avio_open(&e.out->pb, path.c_str(), AVIO_FLAG_WRITE) >= 0 &&
         avformat_write_header(e.out, nullptr) >= 0;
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

bool WriteSound(Encoders& e, int64_t first, std::span<const int16_t> samples) {
  av_frame_unref(e.frame);
  e.frame->format = AV_SAMPLE_FMT_S16;
  e.frame->sample_rate = e.sound->sample_rate;
  e.frame->nb_samples = static_cast<int>(samples.size());
  if (av_channel_layout_copy(&e.frame->ch_layout, &e.sound->ch_layout) < 0 || av_frame_get_buffer(e.frame, 0) < 0) {
    return false;
  }
  auto* out = reinterpret_cast<int16_t*>(e.frame->data[0]);
  std::copy(samples.begin(), samples.end(), out);
  e.frame->pts = first;
  return Encode(e, e.sound, e.soundStream, e.frame);
}

bool WriteAll(Encoders& e, const MovieFormat& format, const PictureMaker& picture, std::span<const int16_t> sound) {
  std::vector<uint8_t> rgba(static_cast<size_t>(format.width) * static_cast<size_t>(format.height) * 4);
  std::vector<int16_t> chunk;
  for (int i = 0; i < format.frameCount; ++i) {
    picture(i, rgba);
    if (!WritePicture(e, format, i, rgba)) return false;
    // The sound of this picture's time span, silence past the end of `sound`.
    const int64_t first = int64_t{i} * format.sampleRate / format.framesPerSecond;
    const int64_t last = int64_t{i + 1} * format.sampleRate / format.framesPerSecond;
    chunk.assign(static_cast<size_t>(last - first), 0);
    for (int64_t s = first; s < last && s < static_cast<int64_t>(sound.size()); ++s) {
      chunk[static_cast<size_t>(s - first)] = sound[static_cast<size_t>(s)];
    }
    if (!chunk.empty() && !WriteSound(e, first, chunk)) return false;
  }
  return Encode(e, e.video, e.videoStream, nullptr) && Encode(e, e.sound, e.soundStream, nullptr) &&
         av_write_trailer(e.out) >= 0 && avio_closep(&e.out->pb) >= 0;
}

}  // namespace

bool WriteMovie(const std::filesystem::path& path, const MovieFormat& format, const PictureMaker& picture,
                std::span<const int16_t> sound, std::string* error) {
  if (format.width < 2 || format.height < 2 || format.width % 2 != 0 || format.height % 2 != 0 ||
      format.framesPerSecond < 1 || format.frameCount < 1 || format.sampleRate < 1) {
    *error = "unusable movie size, rate or length";
    return false;
  }
  av_log_set_level(AV_LOG_QUIET);
  std::filesystem::path temporary = path;
  temporary += ".tmp";
  bool written = false;
  {
    Encoders e;
    written = OpenFile(e, temporary, format) && WriteAll(e, format, picture, sound);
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

}  // namespace platform::media
