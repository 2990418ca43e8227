// SPDX-License-Identifier: MIT
#include "platform/Controls.h"

#include "platform/Application.h"

namespace ringwave {

TButton::TButton(std::string name, TApplication& application)
    : TControl(std::move(name)), application_(application) {}

void TButton::Click() {
  application_.Dispatch(*this, OnClick);
  application_.EventDone();
}

TPaintBox::TPaintBox(std::string name, std::int32_t width, std::int32_t height, TColor background)
    : TControl(std::move(name)), Canvas(width, height, background) {
  Width = width;
  Height = height;
}

}  // namespace ringwave
