// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "app/Form1Description.h"
#include "platform/Application.h"
#include "platform/Form.h"

namespace ringwave::testing {

// Laid out as Form1, its button and paint box in their places and its client area, with three
// timers, all off.
inline constexpr std::array ProbeComponents{
    Button1Description,
    PaintBox1Description,
    ComponentDescription{.Class = ComponentClass::Timer,
                         .Name = "Timer1",
                         .Enabled = false,
                         .Interval = 1,
                         .OnEvent = "Timer1Timer"},
    ComponentDescription{.Class = ComponentClass::Timer,
                         .Name = "Timer2",
                         .Enabled = false,
                         .Interval = 1,
                         .OnEvent = "Timer2Timer"},
    ComponentDescription{.Class = ComponentClass::Timer,
                         .Name = "Timer3",
                         .Enabled = false,
                         .Interval = 1,
                         .OnEvent = "Timer3Timer"},
};

inline constexpr FormDescription ProbeDescription{.ClientWidth = Form1Description.ClientWidth,
                                                  .ClientHeight = Form1Description.ClientHeight,
                                                  .Caption = "Probe",
                                                  .Components = ProbeComponents};

// A small window whose handlers do what the test asks of them (draw, start and stop timers, close
// the form, throw), for tests of what the platform and its backends do around a handler. Any
// description binds to it whose components are among its fields and whose handlers among its
// methods; TProbeFormOf<Description> is the class that CreateForm makes from another one.
class TProbeForm : public TPublishedForm<TProbeForm> {
 public:
  using Handler = std::function<void(TProbeForm& form)>;

  explicit TProbeForm(TApplication& owner, const FormDescription& description = ProbeDescription);

  TButton* Button1 = nullptr;
  TPaintBox* PaintBox1 = nullptr;
  TTimer* Timer1 = nullptr;
  TTimer* Timer2 = nullptr;
  TTimer* Timer3 = nullptr;

  Handler OnButton1Click = [](TProbeForm&) {};
  Handler OnTimer1 = [](TProbeForm&) {};
  Handler OnTimer2 = [](TProbeForm&) {};
  Handler OnTimer3 = [](TProbeForm&) {};

  // What the handlers noted, in order, and whether they have done all that was asked of them.
  std::vector<std::string> Calls;
  bool Finished = false;

  void Button1Click(TObject&) { OnButton1Click(*this); }
  void Timer1Timer(TObject&) { OnTimer1(*this); }
  void Timer2Timer(TObject&) { OnTimer2(*this); }
  void Timer3Timer(TObject&) { OnTimer3(*this); }
};

template <const FormDescription& Description>
class TProbeFormOf : public TProbeForm {
 public:
  explicit TProbeFormOf(TApplication& owner) : TProbeForm(owner, Description) {}
};

using ProbePublished = Published<TProbeForm>;

inline constexpr std::array<ProbePublished::FieldEntry, 5> ProbeFields{{
    {"Button1", &TProbeForm::Button1},
    {"PaintBox1", &TProbeForm::PaintBox1},
    {"Timer1", &TProbeForm::Timer1},
    {"Timer2", &TProbeForm::Timer2},
    {"Timer3", &TProbeForm::Timer3},
}};

inline constexpr std::array<ProbePublished::MethodEntry, 4> ProbeMethods{{
    {"Button1Click", &TProbeForm::Button1Click},
    {"Timer1Timer", &TProbeForm::Timer1Timer},
    {"Timer2Timer", &TProbeForm::Timer2Timer},
    {"Timer3Timer", &TProbeForm::Timer3Timer},
}};

inline constexpr ProbePublished ProbeMembers{.Fields = ProbeFields, .Methods = ProbeMethods};

inline TProbeForm::TProbeForm(TApplication& owner, const FormDescription& description)
    : TPublishedForm(owner, "TProbeForm", &description, ProbeMembers) {}

}  // namespace ringwave::testing
