// SPDX-License-Identifier: MIT
#pragma once

#include "app/Form1Description.h"
#include "board/BoardState.h"
#include "platform/Application.h"
#include "platform/Form.h"

namespace ringwave {

// The one set of board variables of the program, shared by the main window's handlers.
inline BoardState BoardVariables;

class TForm1 : public TPublishedForm<TForm1> {
 public:
  explicit TForm1(TApplication& owner);

  // Bound by name from the form description.
  TButton* Button1 = nullptr;
  TPaintBox* PaintBox1 = nullptr;
  TTimer* Timer1 = nullptr;
  TTimer* Timer3 = nullptr;

  void Button1Click(TObject& Sender);
  void Timer1Timer(TObject& Sender);
  void Timer3Timer(TObject& Sender);
};

// Creates Form1 as a fresh start of the program has it: from its description, on zeroed board
// variables. For tools and tests that run the window again and again in one process.
TForm1& CreateFreshForm1(TApplication& application);

}  // namespace ringwave
