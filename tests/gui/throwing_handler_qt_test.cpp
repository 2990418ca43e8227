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
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/Application.h"
#include "platform/Form.h"
#include "platform/qt/QtBackend.h"
#include "tests/support/ProbeForm.h"
#include "tests/support/ThrowingHandlers.h"

namespace ringwave {
namespace {

using testing::BlockStride;
using testing::LastTick;
using testing::TProbeForm;

// The lines of standard error about the form's handlers, without Qt's own warnings.
std::string HandlerLines(const std::string& standardError) {
  std::istringstream lines(standardError);
  std::string kept;
  for (std::string line; std::getline(lines, line);) {
    for (const char* handler : {"Button1Click", "Timer2Timer", "Timer3Timer"}) {
      if (line.starts_with(std::string("ringwave: ") + handler + ": ")) kept += line + '\n';
    }
  }
  return kept;
}

bool IsBlack(const QImage& image, int x, int y) {
  return (image.pixel(x, y) & 0xFFFFFFu) == 0;
}

TEST(ThrowingHandlerOnQt, IsReportedAndEveryLaterEventComesOnce) {
  int argc = 1;
  std::array<char*, 2> argv{const_cast<char*>("throwing_handler_qt_test"), nullptr};
  qt::QtBackend backend(argc, argv.data());
  TApplication application(backend);
  auto& form = application.CreateForm<TProbeForm>();
  testing::ThrowFromHandlers(form);
  // At the file descriptor, as the error lines go out through stdio.
  ::testing::internal::CaptureStderr();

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

  std::vector<std::string> expected{"Button1Click", "Timer1Timer"};
  for (std::int32_t tick = 1; tick <= LastTick; ++tick) {
    expected.push_back("Timer2Timer " + std::to_string(tick));
    expected.push_back("Timer3Timer " + std::to_string(tick));
  }
  EXPECT_EQ(form.Calls, expected);

  EXPECT_EQ(HandlerLines(::testing::internal::GetCapturedStderr()),
            "ringwave: Button1Click: the button failed\n"
            "ringwave: Timer2Timer: tick 3 failed\n");

  std::ranges::sort(dialogTexts);
  EXPECT_EQ(dialogTexts, (std::vector<QString>{"Button1Click: the button failed",
                                               "Timer2Timer: tick 3 failed"}));

  // What reached the screen.
  ASSERT_FALSE(screen.isNull()) << "the handlers never finished";
  EXPECT_EQ(testing::DrawingFault([&](int x, int y) { return IsBlack(screen, x, y); }), "");
}

}  // namespace
}  // namespace ringwave

int main(int argc, char** argv) {
  // Run by hand rather than by ctest, the binary gets no QT_QPA_PLATFORM: it runs offscreen still.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
