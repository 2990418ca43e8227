// SPDX-License-Identifier: MIT
#include "tools/capture/GifWriter.h"

#include <gif_lib.h>

#include <algorithm>
#include <limits>
#include <stdexcept>

#include "platform/BeatClock.h"

namespace ringwave::capture {

namespace {

// Browsers stretch shorter frames, which would slow the whole animation down.
constexpr std::int64_t ShortestDelay = 2;
// A GIF delay is a 16-bit count of hundredths.
constexpr std::int64_t LongestDelay = std::numeric_limits<std::uint16_t>::max();

struct MapDeleter {
  void operator()(ColorMapObject* map) const { GifFreeMapObject(map); }
};

}  // namespace

// Runs when a writer goes without Finish; an error has nowhere to go then. Closing still writes
// the GIF's last byte through Output, so the OutputFile must outlive the writer.
void GifWriter::Closer::operator()(GifFileType* gif) const {
  EGifCloseFile(gif, nullptr);
}

// Adding half of a second's beats before dividing rounds to the nearest hundredth. With 64 beats a
// second, beat 1 gives 132 / 64 = 2, beat 2 gives 232 / 64 = 3 and beat 3 gives 332 / 64 = 5.
std::int64_t GifWriter::CentisecondsAt(std::int64_t beat) {
  return (beat * 100 + BeatClock::BeatsPerSecond / 2) / BeatClock::BeatsPerSecond;
}

GifWriter::GifWriter(OutputFile& file, std::int32_t width, std::int32_t height,
                     std::span<const Pixel> palette)
    : file_(file),
      width_(width),
      height_(height),
      palette_(palette.begin(), palette.end()),
      line_(static_cast<std::size_t>(width)) {
  if (palette_.empty() || palette_.size() > 255) throw std::invalid_argument("GIF palette size");
  int error = 0;
  gif_.reset(EGifOpen(this, &GifWriter::Output, &error));
  if (!gif_) throw file_.Failure(GifErrorString(error));
  // The extensions need the GIF89a header, which goes out with the screen description, so this
  // comes before it.
  EGifSetGifVersion(gif_.get(), true);

  // The "unchanged" index needs one entry beyond the palette: 3 colours fit a map of 4, 4 colours
  // need 8, and 255 fill 256.
  int mapSize = 2;  // a colour map's size is a power of two
  while (mapSize < static_cast<int>(palette_.size()) + 1) mapSize *= 2;
  std::vector<GifColorType> colours(static_cast<std::size_t>(mapSize));
  // 0x112233 becomes red 0x11, green 0x22 and blue 0x33; the casts drop higher bits, and entries
  // past the palette stay black.
  for (std::size_t i = 0; i < palette_.size(); ++i) {
    colours[i] = {static_cast<GifByteType>(palette_[i] >> 16),
                  static_cast<GifByteType>(palette_[i] >> 8),
                  static_cast<GifByteType>(palette_[i])};
  }
  const std::unique_ptr<ColorMapObject, MapDeleter> map(GifMakeMapObject(mapSize, colours.data()));
  Check(EGifPutScreenDesc(gif_.get(), width_, height_, 8, 0, map.get()));

  // The Netscape application extension with a loop count of 0: loop forever.
  Check(EGifPutExtensionLeader(gif_.get(), APPLICATION_EXT_FUNC_CODE));
  Check(EGifPutExtensionBlock(gif_.get(), 11, "NETSCAPE2.0"));
  const GifByteType loopForever[] = {1, 0, 0};
  Check(EGifPutExtensionBlock(gif_.get(), sizeof loopForever, loopForever));
  Check(EGifPutExtensionTrailer(gif_.get()));
}

GifWriter::~GifWriter() = default;

void GifWriter::AddFrame(std::int64_t beat, std::span<const Pixel> pixels) {
  // pendingBeat_ stays as it is, so a repeated picture lengthens the first: A at beats 0 and 8 and
  // B at 16 write A once, for 25 hundredths.
  if (hasPending_ && std::ranges::equal(pending_, pixels)) return;
  // Must come before the assignment below, which overwrites the picture being written.
  if (hasPending_) WritePending(beat);
  pending_.assign(pixels.begin(), pixels.end());
  pendingBeat_ = beat;
  hasPending_ = true;
}

// Needed for the last picture, which the destructor does not write. giflib frees the released gif_
// here, so no frame may be added afterwards.
void GifWriter::Finish(std::int64_t endBeat) {
  if (hasPending_) WritePending(endBeat);
  hasPending_ = false;
  int error = 0;
  if (EGifCloseFile(gif_.release(), &error) == GIF_ERROR) {
    if (writeFailure_) std::rethrow_exception(writeFailure_);
    throw file_.Failure(GifErrorString(error));
  }
}

void GifWriter::WritePending(std::int64_t endBeat) {
  const auto delay =
      std::max(ShortestDelay, CentisecondsAt(endBeat) - CentisecondsAt(pendingBeat_));
  std::int32_t left = 0, top = 0, right = width_, bottom = height_;
  if (anyWritten_) {
    // An inside-out box that the first differing row turns right. AddFrame drops a picture equal
    // to the one before, so at least one row differs.
    left = width_;
    top = height_;
    right = 0;
    bottom = 0;
    const auto rowLength = static_cast<std::size_t>(width_);
    for (std::int32_t y = 0; y < height_; ++y) {
      const auto shown =
          std::span(shown_).subspan(static_cast<std::size_t>(y) * rowLength, rowLength);
      const auto next =
          std::span(pending_).subspan(static_cast<std::size_t>(y) * rowLength, rowLength);
      const auto first = std::ranges::mismatch(shown, next).in1;
      if (first == shown.end()) continue;
      // Equal pixels counted from the right end. In a row of 10 with changes at 3 and 6, first is
      // at 3 and this is 3, so the row's block runs from 3 up to, but not including, 7.
      const auto unchangedAtEnd =
          std::mismatch(shown.rbegin(), shown.rend(), next.rbegin()).first - shown.rbegin();
      left = std::min(left, static_cast<std::int32_t>(first - shown.begin()));
      right = std::max(right, width_ - static_cast<std::int32_t>(unchangedAtEnd));
      top = std::min(top, y);
      bottom = y + 1;
    }
  }
  WriteFrame(left, top, right, bottom, delay);
}

void GifWriter::WriteFrame(std::int32_t left, std::int32_t top, std::int32_t right,
                           std::int32_t bottom, std::int64_t delay) {
  // After the first frame, a pixel that stays as it is shows through: long runs of one index
  // compress well.
  const auto unchanged = static_cast<std::uint8_t>(palette_.size());
  // A delay too long for one frame goes on in one-pixel frames that change nothing.
  for (std::int64_t remaining = delay; remaining > 0; remaining -= LongestDelay) {
    // A delay of 70000 goes out as 65535 and then 4465.
    const GraphicsControlBlock control{
        .DisposalMode = DISPOSE_DO_NOT,
        .UserInputFlag = false,
        .DelayTime = static_cast<int>(std::min(remaining, LongestDelay)),
        .TransparentColor = anyWritten_ ? int{unchanged} : NO_TRANSPARENT_COLOR};
    GifByteType extension[4] = {};
    const auto length = EGifGCBToExtension(&control, extension);
    Check(
        EGifPutExtension(gif_.get(), GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length), extension));
    Check(EGifPutImageDesc(gif_.get(), left, top, right - left, bottom - top, false, nullptr));
    for (std::int32_t y = top; y < bottom; ++y) {
      for (std::int32_t x = left; x < right; ++x) {
        const auto at = static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
                        static_cast<std::size_t>(x);
        line_[static_cast<std::size_t>(x - left)] =
            anyWritten_ && shown_[at] == pending_[at] ? unchanged : IndexOf(pending_[at]);
      }
      Check(EGifPutLine(gif_.get(), line_.data(), right - left));
    }
    // From here on shown_ equals pending_, so a further round of this loop writes its single pixel
    // as unchanged.
    shown_ = pending_;
    anyWritten_ = true;
    right = left + 1;
    bottom = top + 1;
  }
}

std::uint8_t GifWriter::IndexOf(Pixel pixel) const {
  const auto found = std::ranges::find(palette_, pixel);
  if (found == palette_.end()) throw std::logic_error("a pixel outside the GIF's palette");
  return static_cast<std::uint8_t>(found - palette_.begin());
}

void GifWriter::Check(int result) const {
  if (result != GIF_ERROR) return;
  if (writeFailure_) std::rethrow_exception(writeFailure_);
  throw file_.Failure(GifErrorString(gif_->Error));
}

int GifWriter::Output(GifFileType* gif, const unsigned char* bytes, int length) {
  auto& writer = *static_cast<GifWriter*>(gif->UserData);
  try {
    writer.file_.Write({reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(length)});
    return length;
  } catch (...) {
    writer.writeFailure_ = std::current_exception();
    // A count short of length makes giflib report an error, which leads the caller to the kept
    // exception in Check or Finish.
    return 0;
  }
}

}  // namespace ringwave::capture
