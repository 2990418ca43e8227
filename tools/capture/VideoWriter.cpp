// SPDX-License-Identifier: MIT
#include "tools/capture/VideoWriter.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/error.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <array>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <string>
#include <thread>

#include "platform/BeatClock.h"
#include "tools/capture/FfmpegDeleters.h"

namespace ringwave::capture {

namespace {

constexpr AVRational BeatTime{1, BeatClock::BeatsPerSecond};
constexpr AVRational FrameRate{BeatClock::BeatsPerSecond, 1};

std::string ErrorText(int error) {
  std::array<char, AV_ERROR_MAX_STRING_SIZE> text{};
  av_strerror(error, text.data(), text.size());
  return text.data();
}

struct FormatContextDeleter {
  void operator()(AVFormatContext* context) const {
    if (context->pb != nullptr) avio_closep(&context->pb);
    avformat_free_context(context);
  }
};
struct DictionaryDeleter {
  void operator()(AVDictionary* dictionary) const { av_dict_free(&dictionary); }
};

// An option list for FFmpeg; what it leaves unused stays here and is freed.
class Options {
 public:
  void Set(const char* key, const std::string& value) {
    AVDictionary* dictionary = dictionary_.release();
    av_dict_set(&dictionary, key, value.c_str(), 0);
    dictionary_.reset(dictionary);
  }
  // For a call that takes the list and gives back what it did not use.
  template <typename Call>
  int Pass(Call call) {
    AVDictionary* dictionary = dictionary_.release();
    const int result = call(&dictionary);
    dictionary_.reset(dictionary);
    return result;
  }

 private:
  std::unique_ptr<AVDictionary, DictionaryDeleter> dictionary_;
};

bool HasOption(const AVCodec& codec, const char* name) {
  return codec.priv_class != nullptr &&
         av_opt_find2(const_cast<AVClass**>(&codec.priv_class), name, nullptr, 0,
                      AV_OPT_SEARCH_FAKE_OBJ, nullptr) != nullptr;
}

// The pixel layout each codec is fed: the form every player takes for the lossy ones, and for the
// lossless ones a layout that holds the canvas's colours exactly.
AVPixelFormat PixelFormatFor(const VideoFormat& format) {
  if (format.Codec == "ffv1") return AV_PIX_FMT_0RGB32;
  if (format.Codec == "apng") return AV_PIX_FMT_RGB24;
  return AV_PIX_FMT_YUV420P;
}

// What each encoder is told besides its quality: settings for a picture of large flat areas that
// keep the encode quick.
Options EncoderOptions(const VideoFormat& format, const AVCodec& codec,
                       std::optional<std::int32_t> quality) {
  Options options;
  if (format.Quality) {
    const auto rate = std::to_string(quality.value_or(format.Quality->Default));
    if (HasOption(codec, "crf")) {
      options.Set("crf", rate);
    } else if (HasOption(codec, "qp")) {
      options.Set("qp", rate);
    }
  }
  if (std::string_view(codec.name) == "libx264") {
    // Sharp edges between flat areas: psychovisual tuning would only add noise around them.
    options.Set("tune", "psnr");
  } else if (format.Codec == "vp9") {
    // Constant quality: no bit rate to aim at.
    options.Set("b", "0");
    // A full turn in a quarter of the time of the "good" mode, in a file an eighth larger.
    options.Set("deadline", "realtime");
    options.Set("cpu-used", "6");
    options.Set("row-mt", "1");
  } else if (format.Codec == "ffv1") {
    // Version 3 codes slices apart, so that they can be coded on several threads.
    options.Set("level", "3");
    options.Set("slices", "4");
  } else if (format.Codec == "apng") {
    // Of the PNG filters, Paeth's made the smallest full turn but for trying every filter on each
    // row, which took half as long again.
    options.Set("pred", "paeth");
  }
  return options;
}

using FramePointer = std::unique_ptr<AVFrame, FrameDeleter>;

// Frames from the run's thread to the encoder's, a few at most, so that memory stays bounded when
// the encoder is the slower.
class FrameQueue {
 public:
  // Waits for room; false once the encoder has stopped taking frames.
  bool Push(FramePointer frame) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return stopped_ || frames_.size() < Capacity; });
    if (stopped_) return false;
    frames_.push_back(std::move(frame));
    changed_.notify_all();
    return true;
  }
  // Waits for a frame; none once the queue is closed and empty, or stopped.
  FramePointer Pop() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return stopped_ || closed_ || !frames_.empty(); });
    if (stopped_ || frames_.empty()) return nullptr;
    auto frame = std::move(frames_.front());
    frames_.pop_front();
    changed_.notify_all();
    return frame;
  }
  // No more frames will come.
  void Close() {
    Change([&] { closed_ = true; });
  }
  // No more frames will be taken.
  void Stop() {
    Change([&] { stopped_ = true; });
  }

 private:
  static constexpr std::size_t Capacity = 8;

  template <typename Update>
  void Change(Update update) {
    const std::lock_guard lock(mutex_);
    update();
    changed_.notify_all();
  }

  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<FramePointer> frames_;
  bool closed_ = false;
  bool stopped_ = false;
};

}  // namespace

std::vector<const AVCodec*> InstalledEncoders(const VideoFormat& format) {
  std::vector<const AVCodec*> encoders;
  if (const auto* named = avcodec_find_encoder_by_name(std::string(format.Encoder).c_str())) {
    encoders.push_back(named);
  }
  const auto* descriptor = avcodec_descriptor_get_by_name(std::string(format.Codec).c_str());
  if (descriptor == nullptr) return encoders;
  void* iteration = nullptr;
  while (const auto* codec = av_codec_iterate(&iteration)) {
    if (av_codec_is_encoder(codec) != 0 && codec->id == descriptor->id &&
        std::ranges::find(encoders, codec) == encoders.end()) {
      encoders.push_back(codec);
    }
  }
  return encoders;
}

// Everything FFmpeg holds for one file: the container, the encoder, the conversion from the
// canvas's pixels into the encoder's layout.
class VideoWriter::Encoder {
 public:
  Encoder(const OutputFile& file, const VideoFormat& format, std::optional<std::int32_t> quality,
          std::int32_t width, std::int32_t height, const EncoderLookup& encoders)
      : file_(file), width_(width), height_(height) {
    // Failures come back as error codes and are reported in one line of the tool's own; FFmpeg's
    // log would add lines of its own to standard error.
    av_log_set_level(AV_LOG_QUIET);
    // FFmpeg opens the file itself, by a name that holds none of the user's bytes, which it would
    // read as a URL: the descriptor of one in place, and its own way into the temporary file, which
    // the MP4 muxer opens again to move its index to the front.
    const auto url = file.InPlace() ? "pipe:" + std::to_string(file.Descriptor())
                                    : "file:" + file.ReopenPath().native();
    AVFormatContext* container = nullptr;
    Check(avformat_alloc_output_context2(&container, nullptr, std::string(format.Muxer).c_str(),
                                         url.c_str()));
    container_.reset(container);
    OpenEncoder(format, quality, encoders);

    stream_ = avformat_new_stream(container_.get(), nullptr);
    if (stream_ == nullptr) Fail("out of memory");
    stream_->time_base = BeatTime;
    stream_->avg_frame_rate = FrameRate;
    stream_->r_frame_rate = FrameRate;
    Check(avcodec_parameters_from_context(stream_->codecpar, codec_.get()));

    Check(avio_open(&container_->pb, url.c_str(), AVIO_FLAG_WRITE));
    Options muxing;
    // The index goes before the frames, so that a browser can play while it downloads.
    if (format.Muxer == "mp4") muxing.Set("movflags", "+faststart");
    // Like the GIF, it loops forever.
    if (format.Muxer == "apng") muxing.Set("plays", "0");
    Check(muxing.Pass(
        [&](AVDictionary** options) { return avformat_write_header(container_.get(), options); }));

    packet_.reset(av_packet_alloc());
    if (!packet_) Fail("out of memory");
    scaler_.reset(sws_getContext(width_, height_, AV_PIX_FMT_BGR0, width_, height_, codec_->pix_fmt,
                                 SWS_POINT | SWS_ACCURATE_RND, nullptr, nullptr, nullptr));
    if (!scaler_) Fail("no conversion into the encoder's pixel layout");
    // From here on the encoder's context belongs to the encoder's thread.
    pixelFormat_ = codec_->pix_fmt;
    encoding_ = std::thread([this] { EncodeQueued(); });
  }

  std::string_view Name() const { return codec_->codec->name; }

  ~Encoder() {
    queue_.Stop();
    if (encoding_.joinable()) encoding_.join();
  }

  // Converts the picture here, on the run's thread, and queues it for the encoder's, so that the
  // conversion of one frame overlaps the encoding of the one before.
  void Add(std::span<const Pixel> pixels) {
    FramePointer frame(av_frame_alloc());
    if (!frame) Fail("out of memory");
    frame->format = pixelFormat_;
    frame->width = width_;
    frame->height = height_;
    Check(av_frame_get_buffer(frame.get(), 0));
    const auto* source = reinterpret_cast<const std::uint8_t*>(pixels.data());
    const int stride = width_ * static_cast<int>(sizeof(Pixel));
    Check(sws_scale(scaler_.get(), &source, &stride, 0, height_, frame->data, frame->linesize));
    frame->pts = frames_++;
    if (!queue_.Push(std::move(frame))) ThrowEncodingFailure();
  }

  void Finish() {
    queue_.Close();
    if (encoding_.joinable()) encoding_.join();
    ThrowEncodingFailure();
    Encode(nullptr);
    Check(av_write_trailer(container_.get()));
    Check(avio_closep(&container_->pb));
  }

 private:
  void OpenEncoder(const VideoFormat& format, std::optional<std::int32_t> quality,
                   const EncoderLookup& encoders) {
    std::string failures;
    for (const auto* encoder : encoders(format)) {
      codec_.reset(avcodec_alloc_context3(encoder));
      if (!codec_) Fail("out of memory");
      codec_->width = width_;
      codec_->height = height_;
      codec_->pix_fmt = PixelFormatFor(format);
      codec_->time_base = BeatTime;
      codec_->framerate = FrameRate;
      codec_->thread_count = 0;
      if (codec_->pix_fmt == AV_PIX_FMT_YUV420P) {
        // What the conversion writes: studio range, the standard-definition matrix.
        codec_->color_range = AVCOL_RANGE_MPEG;
        codec_->colorspace = AVCOL_SPC_SMPTE170M;
      }
      if ((container_->oformat->flags & AVFMT_GLOBALHEADER) != 0) {
        codec_->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
      }
      auto options = EncoderOptions(format, *encoder, quality);
      const int opened = options.Pass(
          [&](AVDictionary** unused) { return avcodec_open2(codec_.get(), encoder, unused); });
      if (opened >= 0) return;
      failures +=
          std::string(failures.empty() ? "" : "; ") + encoder->name + ": " + ErrorText(opened);
    }
    codec_.reset();
    Fail(failures.empty() ? "this FFmpeg has no " + std::string(format.Encoder) + " encoder"
                          : "no encoder would open (" + failures + ")");
  }

  // The encoder's thread: encodes the queued frames in order until the queue closes, or the first
  // failure, which it keeps for the run's thread and which stops the queue.
  void EncodeQueued() {
    try {
      while (const auto frame = queue_.Pop()) Encode(frame.get());
    } catch (...) {
      failure_ = std::current_exception();
      queue_.Stop();
    }
  }

  void ThrowEncodingFailure() const {
    if (failure_) std::rethrow_exception(failure_);
  }

  // Sends a frame (none at the end) and writes every packet the encoder has ready.
  void Encode(const AVFrame* frame) {
    Check(avcodec_send_frame(codec_.get(), frame));
    while (true) {
      const int received = avcodec_receive_packet(codec_.get(), packet_.get());
      if (received == AVERROR(EAGAIN) || received == AVERROR_EOF) return;
      Check(received);
      // Every frame stands for one beat, the last one too.
      packet_->duration = 1;
      av_packet_rescale_ts(packet_.get(), codec_->time_base, stream_->time_base);
      packet_->stream_index = stream_->index;
      Check(av_interleaved_write_frame(container_.get(), packet_.get()));
    }
  }

  void Check(int result) const {
    if (result < 0) Fail(ErrorText(result));
  }
  [[noreturn]] void Fail(const std::string& reason) const { throw file_.Failure(reason); }

  const OutputFile& file_;
  std::int32_t width_;
  std::int32_t height_;
  std::unique_ptr<AVFormatContext, FormatContextDeleter> container_;
  std::unique_ptr<AVCodecContext, CodecContextDeleter> codec_;
  AVStream* stream_ = nullptr;
  std::unique_ptr<AVPacket, PacketDeleter> packet_;
  std::unique_ptr<SwsContext, ScalerDeleter> scaler_;
  AVPixelFormat pixelFormat_ = AV_PIX_FMT_NONE;
  std::int64_t frames_ = 0;
  FrameQueue queue_;
  std::exception_ptr failure_;
  std::thread encoding_;
};

VideoWriter::VideoWriter(const OutputFile& file, const VideoFormat& format,
                         std::optional<std::int32_t> quality, std::int32_t width,
                         std::int32_t height, const EncoderLookup& encoders)
    : encoder_(std::make_unique<Encoder>(file, format, quality, width, height, encoders)) {}

VideoWriter::~VideoWriter() = default;

void VideoWriter::AddFrame(std::span<const Pixel> pixels) {
  encoder_->Add(pixels);
}

void VideoWriter::Finish() {
  encoder_->Finish();
}

std::string_view VideoWriter::EncoderName() const {
  return encoder_->Name();
}

}  // namespace ringwave::capture
