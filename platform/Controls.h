// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>

#include "platform/Canvas.h"
#include "platform/Component.h"
#include "platform/FormHost.h"
#include "platform/PaintBoxAccessibility.h"

namespace ringwave {

// A control's place in its window's client area, in pixels. Controls stay anchored to the
// top-left corner: resizing the window neither moves nor resizes them.
class TControl : public TComponent {
 public:
  using TComponent::TComponent;
  std::int32_t Left = 0;
  std::int32_t Top = 0;
  std::int32_t Width = 0;
  std::int32_t Height = 0;
};

class TButton : public TControl {
 public:
  TButton(std::string name, FormHost& host);

  std::string Caption;
  std::int32_t TabOrder = 0;
  TNotifyEvent OnClick;

  // The user pressed the button, with the mouse or with the keyboard while it had the focus. Runs
  // OnClick as the event loop runs every handler.
  void Click();

 private:
  FormHost& host_;
};

// A rectangle of its window on which the program draws through Canvas. It takes no input and shows
// nothing but its canvas's picture. Whether it has a native window of its own is the backend's
// choice (on X11 it does, so that the server can read the picture from shared memory): the program
// relies only on its place in the form and on what it shows.
class TPaintBox : public TControl {
 public:
  TPaintBox(std::string name, std::int32_t width, std::int32_t height, TColor background);
  TCanvas Canvas;
  // What the picture shows, as the application found it once the latest event had been handled;
  // backends describe the paint box to assistive technology by it, in these words.
  PictureState Shows = PictureState::Empty;
  PictureDescriptions Descriptions;

  std::string_view AccessibleDescription() const { return Descriptions.Of(Shows); }
};

}  // namespace ringwave
