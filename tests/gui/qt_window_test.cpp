// SPDX-License-Identifier: MIT
// The real window on the Qt backend, in process, on Qt's offscreen platform. The offscreen
// platform draws the button in its own style and font, so pixel checks look only at the drawing
// surface and the window's background.

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QImage>
#include <QPaintEvent>
#include <QPixmap>
#include <QPushButton>
#include <QRegion>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <ostream>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "app/Form1.h"
#include "app/Form1Description.h"
#include "app/HeadlessForm1.h"
#include "platform/qt/QtBackend.h"
#include "tests/support/BoardReading.h"
#include "tests/support/PictureDifference.h"

// For gtest's failure messages.
static void PrintTo(const QRect& rect, std::ostream* out) {
  *out << rect.width() << " x " << rect.height() << " at (" << rect.x() << ", " << rect.y() << ")";
}
static void PrintTo(const QSize& size, std::ostream* out) {
  *out << size.width() << " x " << size.height();
}
static void PrintTo(const QRegion& region, std::ostream* out) {
  *out << region.rectCount() << " rectangles within ";
  PrintTo(region.boundingRect(), out);
}

namespace ringwave {
namespace {

// The process's one Qt backend, made in main: Qt allows one QApplication per process.
qt::QtBackend* Platform = nullptr;

constexpr int BoardSide = PaintBox1Description.Width;
// Waits for what a busy machine takes milliseconds to do; a fault still fails at the deadline.
constexpr int EventLimitMs = 20000;

QRect PlaceOf(const TControl& control) {
  return {control.Left, control.Top, control.Width, control.Height};
}

// Where a user clicks a control: its middle, in the window's client area.
QPoint CentreOf(const TControl& control) {
  return PlaceOf(control).center();
}

std::uint32_t RgbAt(const QImage& image, int x, int y) {
  return image.pixel(x, y) & 0xFFFFFFu;
}

// Where the board part of the image departs from the picture, colours only, or an empty text.
std::string BoardDifference(const QImage& image, std::span<const Pixel> picture) {
  return testing::FirstDifference(
      {.Width = BoardSide,
       .Height = BoardSide,
       .Pixel = [&](int x, int y) { return RgbAt(image, x, y); }},
      {.Width = BoardSide, .Height = BoardSide, .Pixel = [&](int x, int y) {
         return picture[static_cast<std::size_t>(y * BoardSide + x)] & 0xFFFFFFu;
       }});
}

testing::BoardReading ReadBoardIn(const QImage& image) {
  return testing::ReadBoard([&](int x, int y) { return RgbAt(image, x, y); });
}

// The picture a press paints, taken from a headless run of the same window class.
std::vector<Pixel> HeadlessPressPicture() {
  HeadlessForm1 run;
  run.Press();
  auto picture = run.Picture();
  BoardVariables = {};
  return picture;
}

// Records the region of every paint event a widget gets.
class PaintRegions final : public QObject {
 public:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint)
      Regions.push_back(static_cast<QPaintEvent*>(event)->region());
    return false;
  }
  std::vector<QRegion> Regions;
};

// Form1 shown on the Qt backend as the program's Run shows it, with every handler that runs
// recorded, and a grab of the window taken right after each press, before any tick can follow.
class QtWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    form = &CreateFreshForm1(application);
    application.AfterHandler = [this](const TNotifyEvent& handler) {
      handlersRun.emplace_back(handler.Name());
      if (handler.Name() == "Button1Click") pressGrabs.push_back(window->grab().toImage());
    };
    Platform->Show(*form);
    window = Platform->NativeWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
  }

  void TearDown() override {
    RequireDerivedFormResource = false;
    BoardVariables = {};
  }

  QPushButton* Button() const {
    return qobject_cast<QPushButton*>(Platform->NativeWidget(*form->Button1));
  }

  int Runs(const std::string& handler) const {
    return static_cast<int>(std::ranges::count(handlersRun, handler));
  }

  // What the window system was last given to show: the offscreen platform's backing store.
  QImage OnScreen() const { return window->screen()->grabWindow(window->winId()).toImage(); }

  TApplication application{*Platform};
  TForm1* form = nullptr;
  QWidget* window = nullptr;
  std::vector<std::string> handlersRun;
  std::vector<QImage> pressGrabs;
};

TEST_F(QtWindowTest, ShowsTheTitleTheClientSizeAndThePosition) {
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(window->windowTitle(), QString::fromStdString(form->Caption));
  // The design position places the client area; the frame, if any, lies around it.
  EXPECT_EQ(window->geometry(),
            QRect(form->Left, form->Top, form->ClientWidth, form->ClientHeight));
  EXPECT_FALSE(window->isMinimized());
  EXPECT_FALSE(window->isMaximized());
}

TEST_F(QtWindowTest, ShowsButton1AndThePaintBoxWhereTheDescriptionPutsThem) {
  QPushButton* button = Button();
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->text(), QString::fromStdString(form->Button1->Caption));
  EXPECT_EQ(button->geometry(), PlaceOf(*form->Button1));
  EXPECT_TRUE(button->isVisible());
  EXPECT_TRUE(button->isEnabled());

  QWidget* box = Platform->NativeWidget(*form->PaintBox1);
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->geometry(), PlaceOf(*form->PaintBox1));
  // What a user sees: the whole board and the whole button inside the window, apart.
  const QRect client = window->rect();
  EXPECT_TRUE(client.contains(box->geometry()));
  EXPECT_TRUE(client.contains(button->geometry()));
  EXPECT_FALSE(box->geometry().intersects(button->geometry()));
  EXPECT_EQ(box->size(), QSize(BoardSide, BoardSide));
  EXPECT_EQ(box->focusPolicy(), Qt::NoFocus);
  EXPECT_EQ(Platform->NativeWidget(*form->Timer1), nullptr);
}

TEST_F(QtWindowTest, ThePaintBoxShowsOnlyTheWindowBackgroundBeforeAPress) {
  QTest::qWait(100);
  EXPECT_TRUE(handlersRun.empty());
  const auto background = PixelOf(Platform->WindowColour()) & 0xFFFFFFu;
  EXPECT_EQ(background, window->palette().color(QPalette::Window).rgb() & 0xFFFFFFu);
  for (const QImage& image : {window->grab().toImage(), OnScreen()}) {
    ASSERT_EQ(image.size(), QSize(form->ClientWidth, form->ClientHeight));
    int others = 0;
    for (int y = 0; y < BoardSide; ++y) {
      for (int x = 0; x < BoardSide; ++x) others += RgbAt(image, x, y) != background ? 1 : 0;
    }
    EXPECT_EQ(others, 0);
    // The strips beside and below the paint box are the same background.
    EXPECT_EQ(RgbAt(image, 500, 100), background);
    EXPECT_EQ(RgbAt(image, 100, 500), background);
  }
}

TEST_F(QtWindowTest, AClickOnButton1PaintsThePressedBoard) {
  const auto expected = HeadlessPressPicture();
  QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, CentreOf(*form->Button1));
  ASSERT_EQ(pressGrabs.size(), 1u);
  const QImage& grab = pressGrabs.front();
  EXPECT_EQ(BoardDifference(grab, expected), "");
  const auto reading = ReadBoardIn(grab);
  EXPECT_TRUE(reading.Holds()) << reading.Fault;
  for (const auto& offset : reading.RingOffsets) EXPECT_EQ(offset, (testing::SquareOffset{0, 0}));
}

// What Qt's accessibility bridge builds its tree from: the window a window (AT-SPI's frame), the
// paint box an animation with its name and a description that follows the press.
TEST_F(QtWindowTest, AssistiveTechnologyFindsAWindowAndAnAnimationThatSaysWhatItShows) {
  QAccessibleInterface* frame = QAccessible::queryAccessibleInterface(window);
  QAccessibleInterface* box =
      QAccessible::queryAccessibleInterface(Platform->NativeWidget(*form->PaintBox1));
  QAccessibleInterface* button = QAccessible::queryAccessibleInterface(Button());
  ASSERT_NE(frame, nullptr);
  ASSERT_NE(box, nullptr);
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(frame->role(), QAccessible::Window);
  EXPECT_EQ(frame->text(QAccessible::Name), "Form1");
  EXPECT_EQ(box->role(), QAccessible::Animation);
  EXPECT_EQ(box->text(QAccessible::Name), "PaintBox1");
  EXPECT_EQ(box->text(QAccessible::Description), "empty");
  EXPECT_EQ(box->parent()->object(), window);
  EXPECT_EQ(button->role(), QAccessible::Button);
  EXPECT_EQ(button->text(QAccessible::Name), "Button1");

  QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, CentreOf(*form->Button1));
  ASSERT_EQ(Runs("Button1Click"), 1);
  EXPECT_EQ(box->text(QAccessible::Description), "a 9 by 9 board whose squares slide ring by ring");
}

TEST_F(QtWindowTest, Button1HasTheFocusAndTheKeyboardPressesIt) {
  ASSERT_TRUE(QTest::qWaitForWindowActive(window));
  EXPECT_EQ(QApplication::focusWidget(), Button());
  const auto expected = HeadlessPressPicture();
  const std::pair<Qt::Key, const char*> keys[] = {{Qt::Key_Space, "Space"},
                                                  {Qt::Key_Return, "Return"}};
  for (const auto& [key, name] : keys) {
    SCOPED_TRACE(name);
    pressGrabs.clear();
    QTest::keyClick(window->windowHandle(), key);
    ASSERT_EQ(pressGrabs.size(), 1u);
    EXPECT_EQ(BoardDifference(pressGrabs.front(), expected), "");
  }
  EXPECT_EQ(Runs("Button1Click"), 2);
}

// Draws a black block on the paint box's canvas and, unless told not to, asks for its repaint as
// the end of an event does.
void DrawBlock(TPaintBox& box, PixelRect block, bool repaint = true) {
  box.Canvas.Pen.Color = clBlack;
  box.Canvas.Brush.Color = clBlack;
  box.Canvas.Rectangle(block.Left, block.Top, block.Right, block.Bottom);
  if (repaint) Platform->Repaint(box, box.Canvas.Damage());
  box.Canvas.ClearDamage();
}

// Two events handled before the paint box is painted again, as when the loop falls behind.
TEST_F(QtWindowTest, RepaintsThatPileUpReachThePaintBoxAsOneRectangle) {
  PaintRegions paints;
  Platform->NativeWidget(*form->PaintBox1)->installEventFilter(&paints);
  DrawBlock(*form->PaintBox1, {10, 20, 35, 45});
  DrawBlock(*form->PaintBox1, {300, 400, 310, 410});
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        return !paints.Regions.empty() &&
               BoardDifference(OnScreen(), form->PaintBox1->Canvas.Pixels()).empty();
      },
      EventLimitMs))
      << "the repaint never reached the screen";
  ASSERT_EQ(paints.Regions.size(), 1u);
  EXPECT_EQ(paints.Regions.front(), QRegion(10, 20, 300, 390));
  EXPECT_EQ(BoardDifference(OnScreen(), form->PaintBox1->Canvas.Pixels()), "");
}

// Within the one rectangle, the window takes only the blocks that changed from the canvas; a paint
// that Qt asks for itself, or a grab, takes all of it.
TEST_F(QtWindowTest, ARepaintCopiesOnlyTheChangedBlocksIntoTheWindow) {
  auto& box = *form->PaintBox1;
  const auto background = PixelOf(Platform->WindowColour()) & 0xFFFFFFu;
  // The first paint, of the whole paint box, has gone out before anything is drawn.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return BoardDifference(OnScreen(), box.Canvas.Pixels()).empty(); }, EventLimitMs));
  DrawBlock(box, {100, 100, 150, 150}, false);
  DrawBlock(box, {10, 10, 35, 35});
  DrawBlock(box, {300, 300, 325, 325});
  const QImage grab = window->grab().toImage();
  EXPECT_EQ(BoardDifference(grab, box.Canvas.Pixels()), "");
  // The repaint has gone out once both of its blocks are on the screen.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        const QImage screen = OnScreen();
        return RgbAt(screen, 10, 10) == 0u && RgbAt(screen, 324, 324) == 0u;
      },
      EventLimitMs))
      << "the repainted blocks never reached the screen";
  EXPECT_EQ(RgbAt(OnScreen(), 125, 125), background) << "a block drawn with no repaint was copied";

  Platform->NativeWidget(box)->update();
  EXPECT_TRUE(QTest::qWaitFor(
      [&] { return BoardDifference(OnScreen(), box.Canvas.Pixels()).empty(); }, EventLimitMs))
      << BoardDifference(OnScreen(), box.Canvas.Pixels());
}

TEST_F(QtWindowTest, TheSquaresMoveOnTheRealClockAndTheScreenKeepsUp) {
  PaintRegions paints;
  Platform->NativeWidget(*form->PaintBox1)->installEventFilter(&paints);
  QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, CentreOf(*form->Button1));
  // A few dozen beats: as many as a quarter second holds, however long they take to come.
  ASSERT_TRUE(QTest::qWaitFor([&] { return Runs("Timer1Timer") >= 16; }, EventLimitMs))
      << "only " << Runs("Timer1Timer") << " ticks of Timer1 came";
  // Several rectangles in one repaint would reach an X server as several images, and a screenshot
  // could catch half of a beat.
  ASSERT_FALSE(paints.Regions.empty());
  for (const QRegion& region : paints.Regions) EXPECT_EQ(region.rectCount(), 1);
  const auto reading = ReadBoardIn(window->grab().toImage());
  ASSERT_TRUE(reading.Holds()) << reading.Fault;
  EXPECT_NE(reading.RingOffsets[0], (testing::SquareOffset{0, 0}));

  // Stopped, the picture holds still; once the repaints asked for have gone out, the screen shows
  // exactly what the canvas holds.
  form->Timer1->SetEnabled(false);
  form->Timer3->SetEnabled(false);
  const auto ticks = handlersRun.size();
  // Nothing may run now; a few beats' time shows that nothing does.
  QTest::qWait(100);
  EXPECT_EQ(handlersRun.size(), ticks);
  EXPECT_TRUE(QTest::qWaitFor(
      [&] { return BoardDifference(OnScreen(), form->PaintBox1->Canvas.Pixels()).empty(); },
      EventLimitMs))
      << BoardDifference(OnScreen(), form->PaintBox1->Canvas.Pixels());
  const QImage screen = OnScreen();
  ASSERT_EQ(screen.size(), QSize(form->ClientWidth, form->ClientHeight));
  EXPECT_TRUE(ReadBoardIn(screen).Holds()) << ReadBoardIn(screen).Fault;
}

TEST(QtMainWindow, ClosingTheWindowEndsTheLoop) {
  TApplication application(*Platform);
  auto& form = CreateFreshForm1(application);
  // Timers owned by this test, so none outlives it.
  QObject scope;
  int ticks = 0;
  // Closed once the animation runs, from the loop itself.
  application.AfterHandler = [&](const TNotifyEvent& handler) {
    if (handler.Name() != "Timer1Timer" || ++ticks != 1) return;
    QTimer::singleShot(0, &scope, [&] { Platform->NativeWindow()->close(); });
  };
  bool timedOut = false;
  QTimer::singleShot(0, &scope, [&] {
    QTest::mouseClick(Platform->NativeWindow()->windowHandle(), Qt::LeftButton, {},
                      CentreOf(*form.Button1));
  });
  QTimer::singleShot(std::chrono::milliseconds(EventLimitMs), &scope, [&] {
    timedOut = true;
    QApplication::exit(1);
  });
  application.Run();
  EXPECT_FALSE(timedOut);
  EXPECT_GT(ticks, 0);
  EXPECT_FALSE(Platform->NativeWindow()->isVisible());
  BoardVariables = {};
}

// The backend's window shows the form's canvas and calls its button: it must go with the
// application, before the form, even with a repaint still waiting.
TEST(QtMainWindow, TheWindowGoesBeforeTheFormItShows) {
  {
    TApplication application(*Platform);
    auto& form = CreateFreshForm1(application);
    Platform->Show(form);
    ASSERT_NE(Platform->NativeWindow(), nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Platform->NativeWindow()));
    form.Button1->Click();
    application.EventDone();
  }
  EXPECT_EQ(Platform->NativeWindow(), nullptr);
  // Whatever Qt still had queued for the window finds nothing of the form (a sanitizer build would
  // see a read of freed memory here).
  QApplication::processEvents();
  BoardVariables = {};
}

}  // namespace
}  // namespace ringwave

int main(int argc, char** argv) {
  // Run by hand rather than by ctest, the binary gets no QT_QPA_PLATFORM: it runs offscreen still.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  ::testing::InitGoogleTest(&argc, argv);
  ringwave::qt::QtBackend platform(argc, argv);
  ringwave::Platform = &platform;
  return RUN_ALL_TESTS();
}
