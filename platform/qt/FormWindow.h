// SPDX-License-Identifier: MIT
#pragma once

#include <QWidget>

namespace ringwave::qt {

// A form's window. Decoding every size of the icon and sending it to the window system takes a
// tenth of the start-up, so it waits until the window has painted once.
class FormWindow final : public QWidget {
 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  bool iconPending_ = true;
};

}  // namespace ringwave::qt
