// Writes the simulated publisher's cross-promotion items: small posters (PNG) and short looping
// clips (MPEG-4 part 2 in mp4), drawn from a few shapes so they stay tiny.
//   inkcart_promo <out folder>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

#include "engine/render/image_io.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
}

namespace {

using ink::Image;

constexpr int kSize = 128;

struct Rgb {
  uint8_t r, g, b;
};

// A disc of `fg` on `bg`, its centre at (cx, cy) in fractions of the picture.
Image poster(Rgb bg, Rgb fg, float cx, float cy) {
  Image img{kSize, kSize, std::vector<uint8_t>(kSize * kSize * 4)};
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      const float dx = x - cx * kSize, dy = y - cy * kSize;
      const Rgb c = dx * dx + dy * dy < (kSize * 0.3f) * (kSize * 0.3f) ? fg : bg;
      uint8_t* p = &img.rgba[(y * kSize + x) * 4];
      p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = 255;
    }
  return img;
}

bool fail(const std::string& what) {
  std::fprintf(stderr, "inkcart_promo: %s\n", what.c_str());
  return false;
}

// One second per 10 frames; the disc goes round once per clip.
bool writeClip(const std::filesystem::path& file, Rgb bg, Rgb fg, int frames) {
  AVFormatContext* fmt = nullptr;
  if (avformat_alloc_output_context2(&fmt, nullptr, "mp4", file.c_str()) < 0 || !fmt)
    return fail("cannot make " + file.string());
  const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_MPEG4);
  AVStream* st = avformat_new_stream(fmt, nullptr);
  AVCodecContext* enc = codec ? avcodec_alloc_context3(codec) : nullptr;
  if (!enc || !st) return fail("no MPEG-4 encoder");
  enc->width = kSize;
  enc->height = kSize;
  enc->time_base = {1, 10};
  enc->framerate = {10, 1};
  enc->pix_fmt = AV_PIX_FMT_YUV420P;
  enc->gop_size = 10;
  enc->bit_rate = 60000;
  if (fmt->oformat->flags & AVFMT_GLOBALHEADER) enc->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  av_opt_set(enc->priv_data, "flags", "+bitexact", 0);
  enc->flags |= AV_CODEC_FLAG_BITEXACT;
  fmt->flags |= AVFMT_FLAG_BITEXACT;
  if (avcodec_open2(enc, codec, nullptr) < 0) return fail("cannot open the encoder");
  avcodec_parameters_from_context(st->codecpar, enc);
  st->time_base = enc->time_base;
  if (avio_open(&fmt->pb, file.c_str(), AVIO_FLAG_WRITE) < 0)
    return fail("cannot write " + file.string());
  if (avformat_write_header(fmt, nullptr) < 0) return fail("cannot write the header");
  AVFrame* frame = av_frame_alloc();
  frame->format = enc->pix_fmt;
  frame->width = kSize;
  frame->height = kSize;
  av_frame_get_buffer(frame, 0);
  AVPacket* pkt = av_packet_alloc();
  auto drain = [&] {
    while (avcodec_receive_packet(enc, pkt) == 0) {
      av_packet_rescale_ts(pkt, enc->time_base, st->time_base);
      pkt->stream_index = st->index;
      av_interleaved_write_frame(fmt, pkt);
    }
  };
  for (int i = 0; i < frames; ++i) {
    const float a = 6.2831853f * i / frames;
    const Image img = poster(bg, fg, 0.5f + 0.2f * std::cos(a), 0.5f + 0.2f * std::sin(a));
    av_frame_make_writable(frame);
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x) {
        const uint8_t* p = &img.rgba[(y * kSize + x) * 4];
        const int r = p[0], g = p[1], b = p[2];
        frame->data[0][y * frame->linesize[0] + x] =
            static_cast<uint8_t>((66 * r + 129 * g + 25 * b + 128) / 256 + 16);
        if (y % 2 == 0 && x % 2 == 0) {
          frame->data[1][y / 2 * frame->linesize[1] + x / 2] =
              static_cast<uint8_t>((-38 * r - 74 * g + 112 * b + 128) / 256 + 128);
          frame->data[2][y / 2 * frame->linesize[2] + x / 2] =
              static_cast<uint8_t>((112 * r - 94 * g - 18 * b + 128) / 256 + 128);
        }
      }
    frame->pts = i;
    avcodec_send_frame(enc, frame);
    drain();
  }
  avcodec_send_frame(enc, nullptr);
  drain();
  av_write_trailer(fmt);
  avio_closep(&fmt->pb);
  av_packet_free(&pkt);
  av_frame_free(&frame);
  avcodec_free_context(&enc);
  avformat_free_context(fmt);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: inkcart_promo <out folder>\n");
    return 2;
  }
  const std::filesystem::path out = argv[1];
  std::filesystem::create_directories(out);
  std::string error;
  bool ok = writeClip(out / "1_paper_racer.mp4", {30, 60, 120}, {250, 200, 40}, 20);
  ok = ink::writePng(out / "2_ink_golf.png", poster({40, 140, 70}, {245, 245, 235}, .5f, .5f),
                     error) &&
       ok;
  ok = writeClip(out / "3_doodle_tanks.mp4", {120, 40, 40}, {240, 240, 240}, 20) && ok;
  ok = ink::writePng(out / "4_sketch_boats.png", poster({30, 110, 160}, {250, 130, 60}, .4f, .6f),
                     error) &&
       ok;
  if (!error.empty()) std::fprintf(stderr, "inkcart_promo: %s\n", error.c_str());
  return ok ? 0 : 1;
}
