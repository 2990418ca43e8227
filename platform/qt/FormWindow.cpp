// SPDX-License-Identifier: MIT
#include "platform/qt/FormWindow.h"

#include <QApplication>
#include <QDirIterator>
#include <QIcon>
#include <QImageReader>
#include <QTimer>

namespace ringwave::qt {

namespace {

// Title bars and task bars show a window's icon at 16 to 64 pixels and task switchers at up to
// 128. The 256 pixel size, three quarters of all the icon's pixels, would only add to the memory
// that the window's icon holds; launchers take it from the installed icon theme.
constexpr int LargestWindowIcon = 128;

// The program icon: the pattern itself, rendered at build time in every size the window system
// may ask for and embedded as resources. A binary built without them has the stock icon.
void SetProgramIcon() {
  QIcon icon;
  QDirIterator icons(":/icons", {"ringwave.png"}, QDir::Files, QDirIterator::Subdirectories);
  while (icons.hasNext()) {
    const QString file = icons.next();
    if (QImageReader(file).size().width() <= LargestWindowIcon) icon.addFile(file);
  }
  QApplication::setWindowIcon(icon);
}

}  // namespace

void FormWindow::paintEvent(QPaintEvent*) {
  if (!iconPending_) return;
  iconPending_ = false;
  QTimer::singleShot(0, SetProgramIcon);
}

}  // namespace ringwave::qt
