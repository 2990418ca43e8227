// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <exception>
#include <memory>
#include <span>
#include <vector>

#include "platform/Colour.h"
#include "tools/capture/OutputFile.h"

struct GifFileType;

namespace ringwave::capture {

// An animated GIF, timed in beats of 1/64 s, that loops forever, written through giflib. Each
// picture is held back until the next one that differs from it, which fixes its delay, so that
// a picture repeated merges into the one before. Each frame holds only the block that changed
// since the frame before and is drawn over it, with the pixels that did not change transparent.
class GifWriter {
 public:
  // Writes into the file. Every pixel must be one of the palette's colours (at most 255: one index
  // stands for "unchanged").
  GifWriter(OutputFile& file, std::int32_t width, std::int32_t height,
            std::span<const Pixel> palette);
  ~GifWriter();
  GifWriter(const GifWriter&) = delete;
  GifWriter& operator=(const GifWriter&) = delete;

  // The picture shown from that beat on; beats must grow.
  void AddFrame(std::int64_t beat, std::span<const Pixel> pixels);
  // Ends the last picture at that beat and completes the file.
  void Finish(std::int64_t endBeat);

  // When a beat falls in the GIF's time line, in hundredths of a second, rounded: delays taken
  // between these points add up to the whole length without drift.
  static std::int64_t CentisecondsAt(std::int64_t beat);

 private:
  struct Closer {
    void operator()(GifFileType* gif) const;
  };
  void WritePending(std::int64_t endBeat);
  void WriteFrame(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom,
                  std::int64_t delay);
  std::uint8_t IndexOf(Pixel pixel) const;
  void Check(int result) const;
  // giflib's output: into the file, with a failure kept for Check, as it cannot pass through C.
  static int Output(GifFileType* gif, const unsigned char* bytes, int length);

  OutputFile& file_;
  std::exception_ptr writeFailure_;
  std::unique_ptr<GifFileType, Closer> gif_;
  std::int32_t width_;
  std::int32_t height_;
  std::vector<Pixel> palette_;
  std::vector<Pixel> shown_;    // what the frames written so far add up to
  std::vector<Pixel> pending_;  // the picture not yet written
  std::int64_t pendingBeat_ = 0;
  bool hasPending_ = false;
  bool anyWritten_ = false;
  std::vector<std::uint8_t> line_;
};

}  // namespace ringwave::capture
