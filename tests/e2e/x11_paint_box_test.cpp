// SPDX-License-Identifier: MIT
// The paint box on Qt's X11 platform, in process, against an Xvfb of the test's own: the X server
// reads the picture straight from the canvas's memory, a frame never shows a change made after
// its repaint was asked for, and without shared memory the backing store shows the same picture.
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
#include "tests/e2e/InProcessQt.h"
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
    ASSERT_TRUE(QTest::qWaitFor([&] { return OnScreen() == PictureOf(form->PaintBox1->Canvas); },
                                PaintLimitMs))
        << "the paint box never showed its canvas";
  }

  // What the screen shows of the paint box, as any other client sees it.
  Image OnScreen() const {
    const QPoint corner = box->mapToGlobal(QPoint(0, 0));
    return observer.Capture({corner.x(), corner.y(), BoardSide, BoardSide});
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

  // Returns once the paint box has painted and the server has done what the paint asked.
  void WaitForPaint() {
    const int before = paints.Paints;
    ASSERT_TRUE(QTest::qWaitFor([&] { return paints.Paints > before; }, PaintLimitMs));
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
  WaitForPaint();
  EXPECT_EQ(OnScreen(), PictureOf(form->PaintBox1->Canvas));
}

// The server reads the canvas when it gets to the put, which may be long after the paint box sent
// it. While another client holds the server, the put waits; a change drawn meanwhile must wait for
// the server to have read the picture, or the frame would show it.
TEST_F(X11PaintBoxTest, AFrameNeverShowsAChangeDrawnAfterItsRepaint) {
  Draw({0, 0, 100, 100}, clBlack);
  Repaint();
  const Image repainted = PictureOf(form->PaintBox1->Canvas);

  // The grab is held until the paint box has painted, so the paint and its put happen while the
  // server is held. Not WaitForPaint: its round trip to the server would wait for the release.
  observer.GrabServer();
  const int before = paints.Paints;
  const bool paintedWhileGrabbed =
      QTest::qWaitFor([&] { return paints.Paints > before; }, PaintLimitMs);
  if (!paintedWhileGrabbed) observer.UngrabServer();
  ASSERT_TRUE(paintedWhileGrabbed) << "the paint box did not paint while the server was held";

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

  EXPECT_EQ(OnScreen(), repainted);
  Repaint();
  WaitForPaint();
  EXPECT_EQ(OnScreen(), PictureOf(form->PaintBox1->Canvas));
}

TEST_F(X11PaintBoxTest, AGrabShowsTheWholeCanvas) {
  Draw({100, 100, 150, 150}, clBlack);  // no repaint asked for
  const QImage grab = box->grab().toImage().convertToFormat(QImage::Format_RGB32);
  const auto* first = reinterpret_cast<const std::uint32_t*>(grab.constBits());
  const Image grabbed(grab.width(), grab.height(),
                      {first, first + static_cast<std::size_t>(grab.width() * grab.height())});
  EXPECT_EQ(grabbed, PictureOf(form->PaintBox1->Canvas));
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
  WaitForPaint();
  EXPECT_EQ(OnScreen(), PictureOf(form->PaintBox1->Canvas));
}

}  // namespace
}  // namespace ringwave::e2e

int main(int argc, char** argv) {
  return ringwave::e2e::RunInProcessOnXvfb(argc, argv);
}
