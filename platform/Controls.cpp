// SPDX-License-Identifier: MIT
#include "platform/Controls.h"

namespace ringwave {

// Runs a button's click handler through its host, then signals the event's end, and gives a paint
// box and its canvas one size.
TButton::TButton(std::string name, FormHost& host) : TControl(std::move(name)), host_(host) {}

void TButton::Click() {
  host_.Dispatch(*this, OnClick);
  host_.EventDone();
}

TPaintBox::TPaintBox(std::string name, std::int32_t width, std::int32_t height, TColor background)
    : TControl(std::move(name)), Canvas(width, height, background) {
  Width = width;
  Height = height;
}

}  // namespace ringwave
