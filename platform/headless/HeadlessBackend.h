// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/Backend.h"
#include "platform/Controls.h"

namespace ringwave::headless {

// No display and a virtual clock that steps by whole beats and never sleeps: the program's own
// window class and board code run here exactly as on the screen, only faster and repeatably.
class HeadlessBackend final : public Backend, private ClockSource {
 public:
  // Tests and tools pass another order to run its schedule.
  explicit HeadlessBackend(ServiceOrder order = ProgramOrder);

  // Moves the virtual time one beat on and serves that beat.
  void ServeBeat();
  void ServeBeats(std::int64_t count);
  std::int64_t BeatsServed() const { return beatsServed_; }

  bool IsShown() const { return shown_; }
  const std::vector<std::string>& Errors() const { return errors_; }
  std::uint64_t RepaintRequests() const { return repaintRequests_; }
  const Damage& LastRepaint() const { return lastRepaint_; }
  // What a paint box Shows each time the application said it changed.
  const std::vector<PictureState>& PictureChanges() const { return pictureChanges_; }

  ClockSource& Clock() override { return *this; }
  ServiceOrder Order() const override { return order_; }
  // What a paint box shows before anything is drawn: Windows' button face.
  TColor WindowColour() const override { return DefaultWindowColour; }
  void Show(TForm& form) override;
  // Serves beats until Quit, or until no timer runs, since then nothing can happen any more.
  void RunLoop() override;
  void Quit() override { quitRequested_ = true; }
  void Repaint(TPaintBox& box, const Damage& damage) override;
  void PictureChanged(TPaintBox& box) override { pictureChanges_.push_back(box.Shows); }
  // Keeps the message, for tests to read.
  void ReportError(std::string_view message) override;

 private:
  std::int64_t NowNs() const override { return beatsServed_ * BeatClock::PeriodNs; }
  void WakeAt(BeatClock& clock, std::optional<std::int64_t> deadlineNs) override;

  ServiceOrder order_;
  std::int64_t beatsServed_ = 0;
  BeatClock* clock_ = nullptr;
  std::optional<std::int64_t> wakeNs_;
  bool shown_ = false;
  bool quitRequested_ = false;
  std::vector<std::string> errors_;
  std::uint64_t repaintRequests_ = 0;
  Damage lastRepaint_;
  std::vector<PictureState> pictureChanges_;
};

}  // namespace ringwave::headless
