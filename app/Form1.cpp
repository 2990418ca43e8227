// SPDX-License-Identifier: MIT
#include "app/Form1.h"

#include <array>

#include "board/Board.h"

namespace ringwave {

namespace {

using Form1Published = Published<TForm1>;

constexpr std::array<Form1Published::FieldEntry, 4> Form1Fields{{
    {"Button1", &TForm1::Button1},
    {"PaintBox1", &TForm1::PaintBox1},
    {"Timer1", &TForm1::Timer1},
    {"Timer3", &TForm1::Timer3},
}};

// These names are the OnEvent strings of the form's description; a rename has to change both.
constexpr std::array<Form1Published::MethodEntry, 3> Form1Methods{{
    {"Button1Click", &TForm1::Button1Click},
    {"Timer1Timer", &TForm1::Timer1Timer},
    {"Timer3Timer", &TForm1::Timer3Timer},
}};

constexpr Form1Published Form1Members{.Fields = Form1Fields, .Methods = Form1Methods};

// A Board is built anew for each event, so what must last between events lives in BoardVariables.
// The form's component pointers are dereferenced here, so they must be bound before an event
// arrives.
Board BoardOf(TForm1& form) {
  return Board(BoardVariables, form.PaintBox1->Canvas, *form.Timer1, *form.Timer3);
}

}  // namespace

TForm1::TForm1(TApplication& owner)
    : TPublishedForm(owner, "TForm1", &Form1Description, Form1Members) {}

TForm1& CreateFreshForm1(TApplication& application) {
  // BoardVariables outlives any one form, so a second run would otherwise begin with the first
  // one's state.
  BoardVariables = BoardState{};
  RequireDerivedFormResource = true;
  return application.CreateForm<TForm1>();
}

void TForm1::Button1Click(TObject&) {
  BoardOf(*this).Button1Click();
}
void TForm1::Timer1Timer(TObject&) {
  BoardOf(*this).Timer1Timer();
}
void TForm1::Timer3Timer(TObject&) {
  BoardOf(*this).Timer3Timer();
}

}  // namespace ringwave
