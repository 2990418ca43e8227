#include "app/Form1.h"

#include <array>

#include "board/Board.h"

namespace ringwave {

namespace {

constexpr std::array Form1Components{
    ComponentDescription{.Class = ComponentClass::Button,
                         .Name = "Button1",
                         .Left = 168,
                         .Top = 544,
                         .Width = 136,
                         .Height = 41,
                         .Caption = "Button1",
                         .TabOrder = 0,
                         .OnEvent = "Button1Click"},
    ComponentDescription{.Class = ComponentClass::PaintBox,
                         .Name = "PaintBox1",
                         .Left = 0,
                         .Top = 0,
                         .Width = 450,
                         .Height = 450},
    // A timer's Left and Top are only its place in the form designer.
    ComponentDescription{.Class = ComponentClass::Timer,
                         .Name = "Timer1",
                         .Left = 8,
                         .Top = 544,
                         .Enabled = false,
                         .Interval = 1,
                         .OnEvent = "Timer1Timer"},
    ComponentDescription{.Class = ComponentClass::Timer,
                         .Name = "Timer3",
                         .Left = 129,
                         .Top = 552,
                         .Enabled = false,
                         .Interval = 1,
                         .OnEvent = "Timer3Timer"},
};

using Form1Published = Published<TForm1>;

constexpr std::array<Form1Published::FieldEntry, 4> Form1Fields{{
    {"Button1", &TForm1::Button1},
    {"PaintBox1", &TForm1::PaintBox1},
    {"Timer1", &TForm1::Timer1},
    {"Timer3", &TForm1::Timer3},
}};

constexpr std::array<Form1Published::MethodEntry, 3> Form1Methods{{
    {"Button1Click", &TForm1::Button1Click},
    {"Timer1Timer", &TForm1::Timer1Timer},
    {"Timer3Timer", &TForm1::Timer3Timer},
}};

constexpr Form1Published Form1Members{.Fields = Form1Fields, .Methods = Form1Methods};

Board BoardOf(TForm1& form) {
  return Board(BoardVariables, form.PaintBox1->Canvas, *form.Timer1, *form.Timer3);
}

}  // namespace

const FormDescription Form1Description{.Left = 771,
                                       .Top = 35,
                                       .ClientWidth = 541,
                                       .ClientHeight = 590,
                                       .Caption = "Form1",
                                       .Components = Form1Components};

TForm1::TForm1(TApplication& owner)
    : TPublishedForm(owner, "TForm1", &Form1Description, Form1Members) {}

TForm1& CreateFreshForm1(TApplication& application) {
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
