// SPDX-License-Identifier: MIT
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/e2e/AnimationWatch.h"
#include "tests/web/support/BrowserSession.h"

namespace ringwave::web {

using e2e::Button1Area;
using e2e::Form1ClientArea;
using e2e::PaintBox1Area;
using e2e::ReferenceAnimation;
using e2e::WatchedFrame;

// A module starts in well under a second; the limit is for a busy machine.
inline constexpr std::chrono::seconds StartLimit{30};

// A box of the form's client area, in CSS pixels of the page: #Form1 is the client area.
inline PixelBox OnPage(PixelBox withinForm, PixelBox form) {
  return {.X = form.X + withinForm.X,
          .Y = form.Y + withinForm.Y,
          .Width = withinForm.Width,
          .Height = withinForm.Height};
}

// Whether the page's module holds its first beat after a press (e2e::HeldFirstBeat), for the tests
// that check the first picture after a press.
enum class FirstBeat { OnTime, Held };

// The site's page in a fresh browser, for the web tier's test binaries (web_page_test, and the
// timing one, web_beat_rate_test).
class WebPage : public ::testing::Test {
 protected:
  explicit WebPage(const BrowserScreen& screen = {}, FirstBeat firstBeat = FirstBeat::OnTime)
      : browser_(SiteFromEnvironment(), screen) {
    if (firstBeat == FirstBeat::Held) {
      for (const auto& [name, value] : e2e::HeldFirstBeat()) browser_.SetEnvironment(name, value);
    }
  }

  // The page shows the form from its first paint, its button disabled until the module has
  // started.
  void SetUp() override {
    browser_.Open();
    ASSERT_TRUE(browser_.WaitUntilEnabled("Button1", StartLimit))
        << "the module did not start within " << StartLimit.count() << " s";
  }

  // Every page of the site runs without a console error.
  void TearDown() override {
    for (const auto& message : browser_.Console()) {
      EXPECT_FALSE(message.starts_with("SEVERE")) << message;
    }
  }

  PixelBox Form() { return browser_.Rect("Form1"); }

  // Screenshots of the paint box as the page shows it.
  e2e::PictureSource PaintBox() {
    const PixelBox paintBox = OnPage(PaintBox1Area, Form());
    return [this, paintBox] { return browser_.Screenshot(paintBox); };
  }

  // Presses Button1 with the input given and waits until the paint box shows a frame of the
  // animation; returns its beat, some beats on where the page's first beat is on time.
  std::int64_t Press(const ReferenceAnimation& reference, const std::function<void()>& press) {
    const auto paintBox = PaintBox();
    const Image before = paintBox();
    press();
    const auto shown = e2e::WaitForSnapshot(
        paintBox, [&](const Image& picture) { return picture != before; }, e2e::PressLimit);
    if (!shown) {
      throw std::runtime_error("the paint box did not change within " +
                               std::to_string(e2e::PressLimit.count()) + " s of the press");
    }
    const auto beat = reference.Find(shown->Picture);
    if (!beat) {
      throw std::runtime_error(
          "the press showed no frame of the animation: " + e2e::ReadPaintBox(shown->Picture).Fault +
          "; against the pressed board: " +
          e2e::DifferenceFrom(shown->Picture, reference.PressedBoard()));
    }
    return beat->FirstBeat;
  }

  std::int64_t Click(const ReferenceAnimation& reference) {
    return Press(reference, [&] { browser_.Click("Button1"); });
  }

  // A fresh page's animation from its first click on, watched for that long.
  std::vector<WatchedFrame> WatchFromClick(std::chrono::milliseconds watch) {
    const ReferenceAnimation reference;
    const auto fromBeat = Click(reference);
    return e2e::WatchAnimation(PaintBox(), reference, watch, fromBeat);
  }

  BrowserSession browser_;
};

}  // namespace ringwave::web
