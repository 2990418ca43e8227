// SPDX-License-Identifier: MIT
#pragma once

namespace ringwave::qt {

// Qt's accessibility bridge (AT-SPI on Linux) builds its tree from interfaces that factories make
// for each widget it meets. Qt's own make a plain widget a "client" area, which AT-SPI calls a
// filler; this one makes a form's window a window (AT-SPI's frame) and a paint box an animation,
// so a screen reader tells the user what they are. Nothing of it runs until assistive technology
// asks for the tree. Installed while the backend lives, after its application is built.
class AccessibleInterfaces {
 public:
  AccessibleInterfaces();
  ~AccessibleInterfaces();
  AccessibleInterfaces(const AccessibleInterfaces&) = delete;
  AccessibleInterfaces& operator=(const AccessibleInterfaces&) = delete;
};

}  // namespace ringwave::qt
