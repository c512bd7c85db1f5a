/*
 * Reads a video or picture file through FFmpeg and hands out its frames as RGBA images. open()
 * builds the demuxer and decoder, next() feeds packets to the decoder until a frame comes out, and
 * rewind() resets both to the start. checkWhole() decodes one frame with a fresh decoder, reads
 * the remaining packets without decoding them, and compares their count with the index. Both
 * reading paths tally packets in the shared Impl, so none is missed.
 */
#include "engine/video/video_decoder.h"

#include <algorithm>
#include <fstream>
#include <string_view>

#include "engine/base/files.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

namespace ink {

// Owns the FFmpeg objects. Members start null and the destructor's calls accept that, so open()
// can return early at any step.
struct VideoDecoder::Impl {
  AVFormatContext* format = nullptr;
  AVCodecContext* codec = nullptr;
  SwsContext* sws = nullptr;
  AVFrame* frame = nullptr;
  AVPacket* packet = nullptr;
  int stream = -1;
  double timeBase = 0;
  // Set once reading has ended and the decoder was told so; from then on only frames it held back
  // can come.
  bool flushing = false;
  int64_t packets = 0;   // of the video stream, read so far
  bool corrupt = false;  // one of them came short of its size

  // Called for packets of the chosen stream only. corrupt stays set once a packet raises it.
  void count(const AVPacket& p) {
    ++packets;
    corrupt = corrupt || (p.flags & AV_PKT_FLAG_CORRUPT);
  }

  ~Impl() {
    sws_freeContext(sws);
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&codec);
    avformat_close_input(&format);
  }
};

namespace {

// An ISO media file (mp4, mov) is a chain of boxes, each led by its size. A file cut short ends
// inside its last box, even where what is left still plays. "" when the chain ends with the file.
std::string boxChainProblem(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  in.seekg(0, std::ios::end);
  const auto size = static_cast<uint64_t>(std::max<std::streamoff>(0, in.tellg()));
  uint64_t at = 0;
  while (at < size) {
    unsigned char head[16];
    // The header read stops at the file's end, so a final box of just 8 bytes is still readable.
    const uint64_t headSize = std::min<uint64_t>(16, size - at);
    in.seekg(static_cast<std::streamoff>(at));
    if (headSize < 8 ||
        !in.read(reinterpret_cast<char*>(head), static_cast<std::streamsize>(headSize)))
      return "cut short inside a box header at byte " + std::to_string(at);
    auto bigEndian = [&](int from, int bytes) {
      uint64_t v = 0;
      for (int i = 0; i < bytes; ++i)
        v = v << 8 | head[from + i];
      return v;
    };
    // Sizes are big-endian: 00 00 00 18 is 24 bytes.
    uint64_t length = bigEndian(0, 4);
    if (length == 0) return "";  // the last box runs to the end of the file
    // Length 1 means that the real size is a 64-bit number in bytes 8 to 15.
    if (length == 1) {
      if (headSize < 16) return "cut short inside a box header at byte " + std::to_string(at);
      length = bigEndian(8, 8);
    }
    // A size below the 8-byte header cannot be right, and stepping by it would land inside the
    // same header.
    if (length < 8)
      return "a box of " + std::to_string(length) + " bytes at byte " + std::to_string(at);
    // Compared with what is left, not as at + length, which could overflow. In a file of 1000
    // bytes, a box at 600 that claims 500 fails, since 400 remain.
    if (length > size - at)
      return "cut short: a box at byte " + std::to_string(at) + " needs " + std::to_string(length) +
             " bytes, " + std::to_string(size - at) + " are there";
    at += length;
  }
  return "";
}

// The containers a clip may come in; a picture counts as a one-frame clip.
constexpr const char* kFormats = "mov,mp4,m4a,3gp,3g2,mj2,png_pipe,jpeg_pipe";

std::string avError(int code) {
  char buf[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, buf, sizeof buf);
  return buf;
}

}  // namespace

VideoDecoder::VideoDecoder(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
// Defined here because unique_ptr needs the complete Impl to delete it.
VideoDecoder::~VideoDecoder() = default;

std::unique_ptr<VideoDecoder> VideoDecoder::open(const std::filesystem::path& file,
                                                 std::string& error) {
  auto d = std::make_unique<Impl>();
  const std::string what = "video " + file.string() + ": ";
  // FFmpeg would wait on a FIFO for a writer that never comes.
  if (std::string why; !isRegularFile(file, &why)) return error = what + why, nullptr;
  // The file and nothing else: a playlist or concat list saved under a clip's name would have
  // FFmpeg open whatever files and addresses it lists.
  AVDictionary* options = nullptr;
  av_dict_set(&options, "protocol_whitelist", "file", 0);
  av_dict_set(&options, "format_whitelist", kFormats, 0);
  // The "file:" prefix keeps a name with a colon in it from being read as another protocol.
  int rc = avformat_open_input(&d->format, ("file:" + file.string()).c_str(), nullptr, &options);
  // FFmpeg leaves the options it did not use in the dictionary, which stays ours to free on
  // success and failure alike.
  av_dict_free(&options);
  // FFmpeg gives EINVAL for a format outside the whitelist, hence the plainer message.
  if (rc == AVERROR(EINVAL))
    return error = what + "not a clip (mp4 or mov) nor a picture (PNG or JPEG)", nullptr;
  if (rc < 0) return error = what + avError(rc), nullptr;
  rc = avformat_find_stream_info(d->format, nullptr);
  if (rc < 0) return error = what + avError(rc), nullptr;
  const AVCodec* codec = nullptr;
  d->stream = av_find_best_stream(d->format, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
  if (d->stream < 0 || !codec) return error = what + "no video stream that can be decoded", nullptr;
  AVStream* st = d->format->streams[d->stream];
  d->timeBase = av_q2d(st->time_base);
  d->codec = avcodec_alloc_context3(codec);
  if (!d->codec || avcodec_parameters_to_context(d->codec, st->codecpar) < 0)
    return error = what + "bad codec parameters", nullptr;
  rc = avcodec_open2(d->codec, codec, nullptr);
  if (rc < 0) return error = what + avError(rc), nullptr;
  d->frame = av_frame_alloc();
  d->packet = av_packet_alloc();
  if (!d->frame || !d->packet) return error = what + "out of memory", nullptr;
  // The constructor is private, so make_unique cannot call it.
  return std::unique_ptr<VideoDecoder>(new VideoDecoder(std::move(d)));
}

// Asks the decoder first and reads the file only when it wants more input, since one packet need
// not yield exactly one frame. out and seconds are left alone when it returns false.
bool VideoDecoder::next(ImagePtr& out, double& seconds) {
  Impl& d = *impl_;
  for (;;) {
    const int rc = avcodec_receive_frame(d.codec, d.frame);
    if (rc == 0) break;
    if (rc != AVERROR(EAGAIN)) return false;  // the end, or a broken stream
    if (d.flushing) return false;
    for (;;) {
      const int r = av_read_frame(d.format, d.packet);
      // A read error is treated like the end of the file: the null packet starts the flush, and
      // frames still inside the decoder come out on the next turns.
      if (r < 0) {
        d.flushing = true;
        avcodec_send_packet(d.codec, nullptr);
        break;
      }
      // Packets of other streams, such as sound, are dropped, and reading goes on until one of
      // ours was sent.
      const bool ours = d.packet->stream_index == d.stream;
      if (ours) d.count(*d.packet), avcodec_send_packet(d.codec, d.packet);
      av_packet_unref(d.packet);
      if (ours) break;
    }
  }
  const int w = d.frame->width, h = d.frame->height;
  // The context is reused while size and pixel format stay the same and rebuilt if they change
  // mid-stream. Source and target sizes are equal, so only the format is converted.
  d.sws = sws_getCachedContext(d.sws, w, h, static_cast<AVPixelFormat>(d.frame->format), w, h,
                               AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr);
  if (!d.sws) return false;
  // A new image for each frame, so pictures handed out earlier stay unchanged.
  auto image = std::make_shared<Image>();
  image->width = w;
  image->height = h;
  image->rgba.resize(static_cast<size_t>(w) * h * 4);
  uint8_t* dst[4] = {image->rgba.data(), nullptr, nullptr, nullptr};
  int dstStride[4] = {w * 4, 0, 0, 0};
  sws_scale(d.sws, d.frame->data, d.frame->linesize, 0, h, dst, dstStride);
  const int64_t pts = d.frame->best_effort_timestamp;
  // Ticks times seconds per tick: 1536 at 1/12800 is 0.12 s. A frame without a timestamp counts as
  // 0.
  seconds = pts == AV_NOPTS_VALUE ? 0 : pts * d.timeBase;
  av_frame_unref(d.frame);
  out = std::move(image);
  return true;
}

bool VideoDecoder::rewind() {
  Impl& d = *impl_;
  if (av_seek_frame(d.format, d.stream, 0, AVSEEK_FLAG_BACKWARD) < 0) return false;
  // Drops frames from before the seek and ends the decoder's flush state, in which it would refuse
  // new packets.
  avcodec_flush_buffers(d.codec);
  d.flushing = false;
  return true;
}

}  // namespace ink

namespace ink {

bool VideoDecoder::checkWhole(const std::filesystem::path& file, std::string& error) {
  std::unique_ptr<VideoDecoder> decoder = open(file, error);
  if (!decoder) return false;
  const std::string what = "video " + file.string() + ": ";
  ImagePtr first;
  double at = 0;
  if (!decoder->next(first, at)) return error = what + "no frame could be decoded", false;
  Impl& d = *decoder->impl_;
  int rc = 0;
  // Continues after the packets next() already read and counted. When that call reached the end,
  // as with a single picture, the loop is skipped and rc stays 0.
  while (!d.flushing && (rc = av_read_frame(d.format, d.packet)) >= 0) {
    if (d.packet->stream_index == d.stream) d.count(*d.packet);
    av_packet_unref(d.packet);
  }
  if (!d.flushing && rc != AVERROR_EOF) return error = what + avError(rc), false;
  // 0 means that the container gives no frame count, and the comparison is skipped. With 250
  // promised and 180 read, the file is cut short.
  const int64_t promised = d.format->streams[d.stream]->nb_frames;
  if (promised > 0 && d.packets < promised)
    return error = what + "cut short: " + std::to_string(d.packets) + " of " +
                   std::to_string(promised) + " frames are there",
           false;
  if (d.corrupt) return error = what + "cut short inside a frame", false;
  // Only the mov/mp4 demuxer's name starts with "mov"; PNG and JPEG files have no boxes to follow.
  if (std::string_view(d.format->iformat->name).starts_with("mov")) {
    if (const std::string problem = boxChainProblem(file); !problem.empty())
      return error = what + problem, false;
  }
  return true;
}

}  // namespace ink
