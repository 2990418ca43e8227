// SPDX-License-Identifier: MIT
// Handlers that throw, on the real Qt backend (offscreen): each error is reported on standard error
// and in a dialog that does not stop the loop, and every event after it still comes, once.

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <array>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/Form1Description.h"
#include "platform/Application.h"
#include "platform/Form.h"
#include "platform/qt/QtBackend.h"

namespace ringwave {
namespace {

constexpr std::int32_t FaultyTick = 3;
constexpr std::int32_t LastTick = 8;
constexpr int BlockStride = 10;
constexpr int BlockSide = 8;

// A form whose click handler and one of whose timers throw. The button starts Starter, whose one
// tick starts Faulty and Steady in the same beat, so from then on every beat serves Faulty first
// and Steady after it. Each handler notes its call and draws a block of its own before it throws.
class TFaultyForm : public TPublishedForm<TFaultyForm> {
 public:
  explicit TFaultyForm(TApplication& owner);

  TButton* Button1 = nullptr;
  TPaintBox* PaintBox1 = nullptr;
  TTimer* Starter = nullptr;
  TTimer* Faulty = nullptr;
  TTimer* Steady = nullptr;

  std::vector<std::string> Calls;
  bool Finished = false;

  void Button1Click(TObject&) {
    Calls.emplace_back("Button1Click");
    DrawBlock(0, 100);
    Starter->SetEnabled(true);
    throw std::runtime_error("the button failed");
  }

  void StarterTimer(TObject&) {
    Calls.emplace_back("StarterTimer");
    Starter->SetEnabled(false);
    // Enabled last, so served first.
    Steady->SetEnabled(true);
    Faulty->SetEnabled(true);
  }

  void FaultyTimer(TObject&) {
    ++faultyTicks_;
    Calls.push_back("FaultyTimer " + std::to_string(faultyTicks_));
    DrawBlock(faultyTicks_ * BlockStride, 0);
    if (faultyTicks_ == FaultyTick) {
      throw std::runtime_error("tick " + std::to_string(faultyTicks_) + " failed");
    }
  }

  void SteadyTimer(TObject&) {
    ++steadyTicks_;
    Calls.push_back("SteadyTimer " + std::to_string(steadyTicks_));
    DrawBlock(steadyTicks_ * BlockStride, 20);
    if (steadyTicks_ == LastTick) {
      Faulty->SetEnabled(false);
      Steady->SetEnabled(false);
      Finished = true;
    }
  }

 private:
  void DrawBlock(std::int32_t x, std::int32_t y) {
    PaintBox1->Canvas.Pen.Color = clBlack;
    PaintBox1->Canvas.Brush.Color = clBlack;
    PaintBox1->Canvas.Rectangle(x, y, x + BlockSide, y + BlockSide);
  }

  std::int32_t faultyTicks_ = 0;
  std::int32_t steadyTicks_ = 0;
};

// Laid out as Form1: its button and paint box, and its client area.
constexpr std::array FaultyComponents{
    Button1Description,
    PaintBox1Description,
    ComponentDescription{.Class = ComponentClass::Timer,
                         .Name = "Starter",
                         .Enabled = false,
                         .Interval = 1,
                         .OnEvent = "StarterTimer"},
    ComponentDescription{.Class = ComponentClass::Timer,
                         .Name = "Faulty",
                         .Enabled = false,
                         .Interval = 1,
                         .OnEvent = "FaultyTimer"},
    ComponentDescription{.Class = ComponentClass::Timer,
                         .Name = "Steady",
                         .Enabled = false,
                         .Interval = 1,
                         .OnEvent = "SteadyTimer"},
};

const FormDescription FaultyDescription{.Left = 0,
                                        .Top = 0,
                                        .ClientWidth = Form1Description.ClientWidth,
                                        .ClientHeight = Form1Description.ClientHeight,
                                        .Caption = "Faulty",
                                        .Components = FaultyComponents};

using FaultyPublished = Published<TFaultyForm>;

constexpr std::array<FaultyPublished::FieldEntry, 5> FaultyFields{{
    {"Button1", &TFaultyForm::Button1},
    {"PaintBox1", &TFaultyForm::PaintBox1},
    {"Starter", &TFaultyForm::Starter},
    {"Faulty", &TFaultyForm::Faulty},
    {"Steady", &TFaultyForm::Steady},
}};

constexpr std::array<FaultyPublished::MethodEntry, 4> FaultyMethods{{
    {"Button1Click", &TFaultyForm::Button1Click},
    {"StarterTimer", &TFaultyForm::StarterTimer},
    {"FaultyTimer", &TFaultyForm::FaultyTimer},
    {"SteadyTimer", &TFaultyForm::SteadyTimer},
}};

constexpr FaultyPublished FaultyMembers{.Fields = FaultyFields, .Methods = FaultyMethods};

TFaultyForm::TFaultyForm(TApplication& owner)
    : TPublishedForm(owner, "TFaultyForm", &FaultyDescription, FaultyMembers) {}

// Standard error, kept for the test while it lives.
class CapturedStandardError {
 public:
  CapturedStandardError() : previous_(std::cerr.rdbuf(captured_.rdbuf())) {}
  ~CapturedStandardError() { std::cerr.rdbuf(previous_); }
  CapturedStandardError(const CapturedStandardError&) = delete;
  CapturedStandardError& operator=(const CapturedStandardError&) = delete;
  std::string Text() const { return captured_.str(); }

 private:
  std::ostringstream captured_;
  std::streambuf* previous_;
};

bool IsBlack(const QImage& image, int x, int y) {
  return (image.pixel(x, y) & 0xFFFFFFu) == 0;
}

TEST(ThrowingHandlerOnQt, IsReportedAndEveryLaterEventComesOnce) {
  int argc = 1;
  std::array<char*, 2> argv{const_cast<char*>("throwing_handler_qt_test"), nullptr};
  QtBackend backend(argc, argv.data());
  TApplication application(backend);
  auto& form = application.CreateForm<TFaultyForm>();
  CapturedStandardError standardError;

  QTimer::singleShot(
      0, [&] { static_cast<QPushButton*>(backend.NativeWidget(*form.Button1))->click(); });
  // The dialogs and the screen are read while the loop still runs: ending it closes every window.
  // They are read once the handlers have finished and the last tick's blocks are on the screen,
  // however long the repaints take to go out.
  std::vector<QString> dialogTexts;
  QImage screen;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (!form.Finished) return;
    QWidget* window = backend.NativeWindow();
    screen = window->screen()->grabWindow(window->winId()).toImage();
    if (!IsBlack(screen, LastTick * BlockStride + 1, 1) ||
        !IsBlack(screen, LastTick * BlockStride + 1, 21)) {
      return;
    }
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      const auto* dialog = qobject_cast<QMessageBox*>(widget);
      if (dialog == nullptr) continue;
      EXPECT_TRUE(dialog->isVisible());
      EXPECT_EQ(dialog->windowModality(), Qt::NonModal);
      dialogTexts.push_back(dialog->text());
    }
    form.Close();
  });
  poll.start(50);
  // Ends a loop that would otherwise never stop, so the checks below report what went wrong; the
  // handlers take a fraction of a second, the limit is for a busy machine.
  QTimer::singleShot(30'000, [&] { form.Close(); });
  application.Run();

  std::vector<std::string> expected{"Button1Click", "StarterTimer"};
  for (std::int32_t tick = 1; tick <= LastTick; ++tick) {
    expected.push_back("FaultyTimer " + std::to_string(tick));
    expected.push_back("SteadyTimer " + std::to_string(tick));
  }
  EXPECT_EQ(form.Calls, expected);

  EXPECT_EQ(standardError.Text(),
            "ringwave: Button1Click: the button failed\n"
            "ringwave: FaultyTimer: tick 3 failed\n");

  std::ranges::sort(dialogTexts);
  EXPECT_EQ(dialogTexts, (std::vector<QString>{"Button1Click: the button failed",
                                               "FaultyTimer: tick 3 failed"}));

  // What reached the screen: every handler's block, the failing ones' included, and nothing more.
  ASSERT_FALSE(screen.isNull()) << "the handlers never finished";
  EXPECT_TRUE(IsBlack(screen, 1, 101)) << "the failed click's drawing";
  for (int tick = 1; tick <= LastTick; ++tick) {
    SCOPED_TRACE(tick);
    EXPECT_TRUE(IsBlack(screen, tick * BlockStride + 1, 1)) << "FaultyTimer's block";
    EXPECT_TRUE(IsBlack(screen, tick * BlockStride + 1, 21)) << "SteadyTimer's block";
  }
  EXPECT_FALSE(IsBlack(screen, (LastTick + 1) * BlockStride + 1, 1));
  EXPECT_FALSE(IsBlack(screen, (LastTick + 1) * BlockStride + 1, 21));
}

}  // namespace
}  // namespace ringwave

int main(int argc, char** argv) {
  // Run by hand rather than by ctest, the binary gets no QT_QPA_PLATFORM: it runs offscreen still.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
