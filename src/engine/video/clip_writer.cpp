/*
 * Encodes a list of RGBA pictures into an mp4 file through FFmpeg. The input is checked first,
 * then the muxer, encoder and file are set up in the order FFmpeg needs. Each picture is converted
 * to YUV and sent to the encoder, and the packets that are ready go to the muxer before the next
 * picture. A final flush and the trailer complete the file.
 */
#include "engine/video/clip_writer.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
}

namespace ink {
namespace {

// Frees what the writer made on every path out.
struct Output {
  AVFormatContext* format = nullptr;
  AVCodecContext* codec = nullptr;
  AVFrame* frame = nullptr;
  AVPacket* packet = nullptr;
  // The free calls accept null, so a half-built Output is fine. The file handle hangs on the
  // format context and must be closed before that is freed.
  ~Output() {
    av_packet_free(&packet);
    av_frame_free(&frame);
    avcodec_free_context(&codec);
    if (format && format->pb) avio_closep(&format->pb);
    avformat_free_context(format);
  }
};

// BT.601 studio range, in integers so that every machine writes the same bytes.
void toYuv(const Image& img, AVFrame& frame) {
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x) {
      const uint8_t* p = &img.rgba[(static_cast<size_t>(y) * img.width + x) * 4];
      const int r = p[0], g = p[1], b = p[2];
      // Rows are linesize bytes apart, which may exceed the width because of padding. White gives
      // (220 * 255 + 128) / 256 + 16 = 235, black gives 16.
      frame.data[0][y * frame.linesize[0] + x] =
          static_cast<uint8_t>((66 * r + 129 * g + 25 * b + 128) / 256 + 16);
      // One chroma sample serves each 2x2 block and is taken from its top left pixel, not
      // averaged.
      if (y % 2 == 0 && x % 2 == 0) {
        frame.data[1][y / 2 * frame.linesize[1] + x / 2] =
            static_cast<uint8_t>((-38 * r - 74 * g + 112 * b + 128) / 256 + 128);
        frame.data[2][y / 2 * frame.linesize[2] + x / 2] =
            static_cast<uint8_t>((112 * r - 94 * g - 18 * b + 128) / 256 + 128);
      }
    }
}

}  // namespace

bool writeClip(const std::filesystem::path& file, const std::vector<Image>& frames,
               int framesPerSecond, std::string& error) {
  const std::string what = "clip " + file.string() + ": ";
  if (frames.empty() || framesPerSecond < 1) return error = what + "no frames", false;
  const int w = frames[0].width, h = frames[0].height;
  // Smaller pictures come out as clips that FFmpeg cannot decode again.
  if (w < 64 || h < 64 || w % 2 || h % 2)
    return error = what + "sides must be even and at least 64 pixels", false;
  // The byte count is checked too, because toYuv indexes rgba from the width and height alone.
  for (const Image& img : frames)
    if (img.width != w || img.height != h || img.rgba.size() != static_cast<size_t>(w) * h * 4)
      return error = what + "the frames differ in size", false;

  Output out;
  if (avformat_alloc_output_context2(&out.format, nullptr, "mp4", file.c_str()) < 0 || !out.format)
    return error = what + "cannot make an mp4", false;
  const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_MPEG4);
  AVStream* st = avformat_new_stream(out.format, nullptr);
  out.codec = codec ? avcodec_alloc_context3(codec) : nullptr;
  if (!out.codec || !st) return error = what + "no MPEG-4 encoder", false;
  AVCodecContext& enc = *out.codec;
  enc.width = w;
  enc.height = h;
  // One tick is one frame, so a frame's index serves as its pts: at 25 frames a second, frame 50
  // is shown at 2 s.
  enc.time_base = {1, framesPerSecond};
  enc.framerate = {framesPerSecond, 1};
  enc.pix_fmt = AV_PIX_FMT_YUV420P;
  enc.gop_size = 10;
  enc.bit_rate = 60000;
  // Mp4 keeps the codec's setup data in the file header. The flag has to be set before the encoder
  // is opened.
  if (out.format->oformat->flags & AVFMT_GLOBALHEADER) enc.flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  av_opt_set(enc.priv_data, "flags", "+bitexact", 0);
  enc.flags |= AV_CODEC_FLAG_BITEXACT;
  out.format->flags |= AVFMT_FLAG_BITEXACT;
  if (avcodec_open2(&enc, codec, nullptr) < 0)
    return error = what + "cannot open the encoder", false;
  // Copied after opening, when the encoder has filled in its setup data.
  avcodec_parameters_from_context(st->codecpar, &enc);
  st->time_base = enc.time_base;
  if (avio_open(&out.format->pb, file.c_str(), AVIO_FLAG_WRITE) < 0)
    return error = what + "cannot write the file", false;
  if (avformat_write_header(out.format, nullptr) < 0)
    return error = what + "cannot write the header", false;
  out.frame = av_frame_alloc();
  out.packet = av_packet_alloc();
  if (!out.frame || !out.packet) return error = what + "out of memory", false;
  out.frame->format = enc.pix_fmt;
  out.frame->width = w;
  out.frame->height = h;
  if (av_frame_get_buffer(out.frame, 0) < 0) return error = what + "out of memory", false;
  bool written = true;
  auto drain = [&] {
    while (avcodec_receive_packet(&enc, out.packet) == 0) {
      // Without a duration the muxer's edit list ends at the last frame's start and cuts it.
      out.packet->duration = 1;
      // Writing the header may have replaced the stream's time base. If it became 1/12800 at 25
      // frames a second, pts 3 turns into 1536.
      av_packet_rescale_ts(out.packet, enc.time_base, st->time_base);
      out.packet->stream_index = st->index;
      // The write comes first in the condition so that it still runs after a failure; one failure
      // keeps written false.
      written = av_interleaved_write_frame(out.format, out.packet) >= 0 && written;
    }
  };
  for (size_t i = 0; i < frames.size(); ++i) {
    // The encoder may still hold a reference to the previous picture's buffer, which must not be
    // overwritten.
    av_frame_make_writable(out.frame);
    toYuv(frames[i], *out.frame);
    out.frame->pts = static_cast<int64_t>(i);
    avcodec_send_frame(&enc, out.frame);
    drain();
  }
  // A null frame ends the input and makes the encoder release the packets it held back.
  avcodec_send_frame(&enc, nullptr);
  drain();
  if (av_write_trailer(out.format) < 0 || !written)
    return error = what + "cannot write the frames", false;
  return true;
}

}  // namespace ink
