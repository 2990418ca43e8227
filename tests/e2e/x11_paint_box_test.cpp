// SPDX-License-Identifier: MIT
// The paint box on Qt's X11 platform, in process, against an Xvfb of the test's own: the X server
// reads the picture straight from shared memory (the canvas's own, or at a QT_SCALE_FACTOR the
// picture at the window's device size), a frame never shows a change made after its repaint was
// asked for, and without shared memory the backing store shows the same picture. Run as it is and
// with QT_SCALE_FACTOR=1.5, where every device pixel must show its canvas pixel by the scaling
// rule.
#include <QtGui/qguiapplication_platform.h>
#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <QApplication>
#include <QPaintEvent>
#include <QTest>
#include <QWidget>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>

#include "app/Form1.h"
#include "app/Form1Description.h"
#include "platform/qt/PaintBoxWidget.h"
#include "platform/qt/X11SharedImage.h"
#include "tests/board/CanvasReading.h"
#include "tests/e2e/BoardPictures.h"
#include "tests/e2e/InProcessQt.h"
#include "tests/e2e/QtScaleFactors.h"
#include "tests/e2e/support/Image.h"
#include "tests/e2e/support/ReferenceAnimation.h"
#include "tests/e2e/support/XConnection.h"

namespace ringwave::e2e {
namespace {

using namespace std::chrono_literals;

constexpr int BoardSide = PaintBox1Description.Width;
// A paint takes milliseconds; the limit is for a busy machine.
constexpr int PaintLimitMs = 10000;

class PaintCount final : public QObject {
 public:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++Paints;
    return false;
  }
  int Paints = 0;
};

class X11PaintBoxTest : public InProcessForm1 {
 protected:
  void SetUp() override {
    InProcessForm1::SetUp();
    if (HasFatalFailure()) return;
    box->installEventFilter(&paints);
    // The first paint has reached the server once the screen shows the canvas as it stands.
    ASSERT_TRUE(QTest::qWaitFor([&] { return FaultOnScreen().empty(); }, PaintLimitMs))
        << "the paint box never showed its canvas";
    // After that paint, with the form's, the paint box takes a window of its own that the server
    // fills from shared memory.
    if (!qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM")) {
      ASSERT_TRUE(
          QTest::qWaitFor([&] { return box->testAttribute(Qt::WA_PaintOnScreen); }, PaintLimitMs))
          << "the paint box never took a window of its own";
    }
  }

  // What the screen shows of the paint box, as any other client sees it.
  Image OnScreen() const {
    const QPoint corner = box->mapToGlobal(QPoint(0, 0)) * qApp->devicePixelRatio();
    const int side = DevicePixels(BoardSide, qApp->devicePixelRatio());
    return observer.Capture({corner.x(), corner.y(), side, side});
  }

  // Where the screen departs from the picture, as the scaling rule lays it out over the paint box's
  // device pixels; empty where it does not. The canvas as it stands unless a picture of it is
  // given.
  std::string FaultOnScreen() const {
    return testing::ScalingRuleFault(ReaderOf(OnScreen()),
                                     testing::ReaderOf(form->PaintBox1->Canvas));
  }
  std::string FaultOnScreen(const Image& picture) const {
    return testing::ScalingRuleFault(ReaderOf(OnScreen()), ReaderOf(picture));
  }

  void Draw(const PixelRect& block, TColor colour) {
    auto& canvas = form->PaintBox1->Canvas;
    canvas.Pen.Color = colour;
    canvas.Brush.Color = colour;
    canvas.Rectangle(block.Left, block.Top, block.Right, block.Bottom);
  }

  void Repaint() {
    auto& canvas = form->PaintBox1->Canvas;
    InProcessPlatform->Repaint(*form->PaintBox1, canvas.Damage());
    canvas.ClearDamage();
  }

  // Returns once the server has done what the latest repaint asked for. With shared memory the
  // repaint sends its put itself, on a connection of the view's own, whose order against this
  // test's requests the server does not keep: the screen is read until it shows the canvas, with
  // no event of Qt's delivered meanwhile, so a put left to a later paint event never reaches it.
  // Through Qt's backing store the put comes with a paint event.
  void WaitUntilShown() {
    if (!box->testAttribute(Qt::WA_PaintOnScreen)) {
      const int before = paints.Paints;
      ASSERT_TRUE(QTest::qWaitFor([&] { return paints.Paints > before; }, PaintLimitMs));
      RoundTrip();
      return;
    }
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(PaintLimitMs);
    while (!FaultOnScreen().empty() && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(1ms);
  }

  // Returns once the server has done every request sent so far on Qt's connection.
  static void RoundTrip() {
    auto* connection = qApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
  }

  PaintCount paints;
};

TEST_F(X11PaintBoxTest, TheServerShowsTheCanvasFromItsOwnMemory) {
  ASSERT_TRUE(box->testAttribute(Qt::WA_PaintOnScreen))
      << "the paint box is drawn through Qt's backing store";
  Draw({10, 20, 35, 45}, clBlack);
  Draw({300, 400, 310, 410}, clBlack);
  Repaint();
  WaitUntilShown();
  EXPECT_EQ(FaultOnScreen(), "");
}

// Every window of its own is made, mapped and painted apart from the form's, before the form is
// on the screen: Button1 is painted with the form, and only the paint box has a window.
TEST_F(X11PaintBoxTest, ThePaintBoxIsTheOnlyWindowInTheForm) {
  auto* connection = qApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
  const std::unique_ptr<xcb_query_tree_reply_t, decltype(&std::free)> tree(
      xcb_query_tree_reply(connection,
                           xcb_query_tree(connection, static_cast<xcb_window_t>(window->winId())),
                           nullptr),
      &std::free);
  ASSERT_NE(tree, nullptr);
  const xcb_window_t* children = xcb_query_tree_children(tree.get());
  ASSERT_EQ(xcb_query_tree_children_length(tree.get()), 1) << "the form has other windows in it";
  EXPECT_EQ(children[0], static_cast<xcb_window_t>(box->winId()));
}

// Beat after beat only what changed is scaled into the shared picture and copied by the server:
// blocks with edges between device pixels (odd edges at 1.5), one inside another, one over the
// last beat's, two far apart in one beat (the server copies the two, not the box between them),
// each beat's picture exact in every device pixel.
TEST_F(X11PaintBoxTest, EachBeatShowsItsChangedBlocksByTheScalingRule) {
  const struct {
    PixelRect Block;
    PixelRect AlsoDrawn;
    TColor Colour;
  } beats[] = {{{1, 1, 2, 2}, {}, clBlack},
               {{0, 0, 450, 3}, {}, 0x0000FF},
               {{101, 57, 144, 99}, {}, 0xFF0000},
               {{103, 59, 104, 60}, {}, clWhite},
               {{143, 98, 300, 301}, {}, 0x00FF00},
               {{449, 449, 450, 450}, {}, clBlack},
               {{0, 0, 450, 450}, {}, 0x00FFFF},
               {{224, 224, 227, 227}, {}, clBlack},
               {{5, 7, 31, 33}, {401, 403, 427, 429}, 0xFF00FF},
               {{3, 401, 29, 427}, {399, 5, 425, 31}, clWhite}};
  for (const auto& beat : beats) {
    Draw(beat.Block, beat.Colour);
    if (!beat.AlsoDrawn.IsEmpty()) Draw(beat.AlsoDrawn, beat.Colour);
    Repaint();
    WaitUntilShown();
    ASSERT_EQ(FaultOnScreen(), "")
        << "after the block from (" << beat.Block.Left << ", " << beat.Block.Top << ")";
  }
}

// Before the first change the server fills the paint box with the background itself; the whole
// picture must reach the shared image with the first change, for every later paint of all of it.
TEST_F(X11PaintBoxTest, APaintOfAllOfItAfterTheFirstChangeShowsTheWholeCanvas) {
  Draw({40, 60, 45, 65}, 0x0000FF);
  Repaint();
  WaitUntilShown();
  const int before = paints.Paints;
  box->update();
  ASSERT_TRUE(QTest::qWaitFor([&] { return paints.Paints > before; }, PaintLimitMs));
  WaitUntilShown();
  EXPECT_EQ(FaultOnScreen(), "");
}

// The server reads the canvas when it gets to the put, which may be long after the paint box sent
// it. While another client holds the server, the put waits; a change drawn meanwhile must wait for
// the server to have read the picture, or the frame would show it.
TEST_F(X11PaintBoxTest, AFrameNeverShowsAChangeDrawnAfterItsRepaint) {
  Draw({0, 0, 100, 100}, clBlack);
  const Image repainted = PictureOf(form->PaintBox1->Canvas);
  // Nothing sent before the repaint is left for the server to do once it is held.
  RoundTrip();

  // The repaint's put is sent while the server is held, so it waits there.
  observer.GrabServer();
  Repaint();

  // The change is drawn while the server still holds the put; the release comes a while after
  // the drawing began, so a canvas that did not wait would draw before the server read it.
  std::atomic<bool> drawing = false;
  std::thread release([&] {
    while (!drawing) std::this_thread::yield();
    std::this_thread::sleep_for(300ms);
    observer.UngrabServer();
  });
  drawing = true;
  Draw({50, 50, 150, 150}, clWhite);
  release.join();

  EXPECT_EQ(FaultOnScreen(repainted), "");
  Repaint();
  WaitUntilShown();
  EXPECT_EQ(FaultOnScreen(), "");
}

// The picture is put on a connection of its own, opened by the display's name: one that reaches
// another server, where the paint box's window is not, gives no image.
TEST_F(X11PaintBoxTest, TheImageIsMadeOnlyOnTheServerOfTheWindow) {
  const XvfbSession other;
  auto* connection = qApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
  const auto paintBox = static_cast<xcb_window_t>(box->winId());
  EXPECT_EQ(qt::X11SharedImage::ForWindow({connection, other.Display().c_str(), paintBox}, 4, 4),
            nullptr);
  EXPECT_NE(qt::X11SharedImage::ForWindow(
                {connection, InProcessServer->Display().c_str(), paintBox}, 4, 4),
            nullptr);
}

TEST_F(X11PaintBoxTest, AGrabShowsTheWholeCanvas) {
  Draw({100, 100, 150, 150}, clBlack);  // no repaint asked for
  const QImage grab = box->grab().toImage().convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(grab.bytesPerLine(), grab.width() * 4);
  const auto* first = reinterpret_cast<const std::uint32_t*>(grab.constBits());
  const Image grabbed(grab.width(), grab.height(),
                      {first, first + static_cast<std::size_t>(grab.width() * grab.height())});
  EXPECT_EQ(
      testing::ScalingRuleFault(ReaderOf(grabbed), testing::ReaderOf(form->PaintBox1->Canvas)), "");
}

// Notes whether the paint box had a window of its own when it first painted.
class FirstPaintWatch final : public QObject {
 public:
  bool eventFilter(QObject* object, QEvent* event) override {
    if (event->type() == QEvent::Paint && !Painted &&
        dynamic_cast<qt::PaintBoxWidget*>(object) != nullptr) {
      Painted = true;
      HadOwnWindow = static_cast<QWidget*>(object)->internalWinId() != 0;
    }
    return false;
  }
  bool Painted = false;
  bool HadOwnWindow = false;
};

class X11PaintBoxStart : public InProcessForm1 {
 protected:
  void SetUp() override {
    qApp->installEventFilter(&watch);
    InProcessForm1::SetUp();
  }
  void TearDown() override {
    qApp->removeEventFilter(&watch);
    InProcessForm1::TearDown();
  }
  FirstPaintWatch watch;
};

// A window of its own and the shared memory would cost round trips and a paint of their own
// before Form1's first frame: the paint box paints that frame with the form, and takes them after.
TEST_F(X11PaintBoxStart, PaintsWithTheFormFirstAndTakesAWindowOfItsOwnAfter) {
  ASSERT_TRUE(QTest::qWaitFor([&] { return watch.Painted; }, PaintLimitMs));
  EXPECT_FALSE(watch.HadOwnWindow) << "the paint box had a window of its own at its first paint";
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return box->testAttribute(Qt::WA_PaintOnScreen); }, PaintLimitMs))
      << "the paint box never took a window of its own";
  EXPECT_NE(box->internalWinId(), 0U);
}

// What the paint box falls back on when the server cannot share memory with the program.
class X11PaintBoxWithoutSharedMemory : public X11PaintBoxTest {
 protected:
  void SetUp() override {
    qputenv("QT_XCB_NO_MITSHM", "1");
    X11PaintBoxTest::SetUp();
  }
  void TearDown() override {
    qunsetenv("QT_XCB_NO_MITSHM");
    X11PaintBoxTest::TearDown();
  }
};

TEST_F(X11PaintBoxWithoutSharedMemory, ShowsThePictureThroughTheBackingStore) {
  EXPECT_FALSE(box->testAttribute(Qt::WA_PaintOnScreen));
  Draw({10, 20, 35, 45}, clBlack);
  Draw({300, 400, 310, 410}, clBlack);
  Repaint();
  WaitUntilShown();
  EXPECT_EQ(FaultOnScreen(), "");
}

}  // namespace
}  // namespace ringwave::e2e

int main(int argc, char** argv) {
  return ringwave::e2e::RunInProcessOnXvfb(argc, argv);
}
