// SPDX-License-Identifier: MIT
#include "platform/Form.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/Form1.h"
#include "board/Turn.h"
#include "platform/Application.h"
#include "platform/headless/HeadlessBackend.h"
#include "tests/support/ProbeForm.h"
#include "tests/support/RectContains.h"

namespace ringwave {
namespace {

using ::testing::HasSubstr;
using testing::TProbeForm;
using testing::TProbeFormOf;

// Every test starts as the program does, with a zeroed board, and leaves the flag as it found it.
class FormTest : public ::testing::Test {
 protected:
  void SetUp() override { BoardVariables = {}; }
  void TearDown() override {
    RequireDerivedFormResource = false;
    BoardVariables = {};
  }

  // The handlers that ran, by name, in order.
  void WatchHandlers() {
    application.AfterHandler = [this](const TNotifyEvent& handler) {
      handlersRun.emplace_back(handler.Name());
    };
  }

  headless::HeadlessBackend backend;
  TApplication application{backend};
  std::vector<std::string> handlersRun;
};

class TFormWithoutDescription : public TForm {
 public:
  explicit TFormWithoutDescription(TApplication& owner)
      : TForm(owner, "TFormWithoutDescription", nullptr) {}
};

TEST_F(FormTest, AClassWithoutDescriptionFailsWhenOneIsRequiredNamingTheClass) {
  RequireDerivedFormResource = true;
  try {
    application.CreateForm<TFormWithoutDescription>();
    FAIL() << "created a form without a description";
  } catch (const EResNotFound& error) {
    EXPECT_THAT(error.what(), HasSubstr("TFormWithoutDescription"));
  }
  EXPECT_EQ(application.MainForm(), nullptr);
}

TEST_F(FormTest, AClassWithoutDescriptionIsCreatedWhenNoneIsRequired) {
  auto& form = application.CreateForm<TFormWithoutDescription>();
  EXPECT_EQ(application.MainForm(), &form);
  EXPECT_TRUE(form.Components().empty());
}

TEST_F(FormTest, Form1TakesItsWindowPropertiesFromItsDescription) {
  RequireDerivedFormResource = true;
  auto& form = application.CreateForm<TForm1>();
  EXPECT_EQ(application.MainForm(), &form);
  EXPECT_EQ(form.ClassName(), "TForm1");
  EXPECT_EQ(form.Name(), "Form1");
  EXPECT_EQ(form.Caption, Form1Description.Caption);
  EXPECT_EQ(form.Left, Form1Description.Left);
  EXPECT_EQ(form.Top, Form1Description.Top);
  EXPECT_EQ(form.ClientWidth, Form1Description.ClientWidth);
  EXPECT_EQ(form.ClientHeight, Form1Description.ClientHeight);
}

// What a user sees of the layout, whatever the numbers: the whole board and the whole button
// inside the window, apart, the button below the board, and a canvas the size of the board.
TEST_F(FormTest, Form1ShowsTheWholeBoardAndTheButtonBelowIt) {
  auto& form = application.CreateForm<TForm1>();
  const auto inside = [&](const TControl& control) {
    return control.Left >= 0 && control.Top >= 0 && control.Width > 0 && control.Height > 0 &&
           control.Left + control.Width <= form.ClientWidth &&
           control.Top + control.Height <= form.ClientHeight;
  };
  const TButton& button = *form.Button1;
  const TPaintBox& box = *form.PaintBox1;
  EXPECT_TRUE(inside(button));
  EXPECT_TRUE(inside(box));
  EXPECT_GE(button.Top, box.Top + box.Height) << "the button overlaps the board";
  EXPECT_EQ(box.Width, box.Height) << "the board is square";
  EXPECT_EQ(box.Canvas.Width(), box.Width);
  EXPECT_EQ(box.Canvas.Height(), box.Height);
}

TEST_F(FormTest, Form1CreatesItsComponentsInOrderAndBindsThemToItsFields) {
  auto& form = application.CreateForm<TForm1>();
  const auto& components = form.Components();
  ASSERT_EQ(components.size(), 4u);
  EXPECT_EQ(components[0]->Name(), "Button1");
  EXPECT_EQ(components[1]->Name(), "PaintBox1");
  EXPECT_EQ(components[2]->Name(), "Timer1");
  EXPECT_EQ(components[3]->Name(), "Timer3");
  EXPECT_EQ(form.Button1, components[0].get());
  EXPECT_EQ(form.PaintBox1, components[1].get());
  EXPECT_EQ(form.Timer1, components[2].get());
  EXPECT_EQ(form.Timer3, components[3].get());
  ASSERT_NE(form.Button1, nullptr);
  ASSERT_NE(form.PaintBox1, nullptr);
  ASSERT_NE(form.Timer1, nullptr);
  ASSERT_NE(form.Timer3, nullptr);

  // Each control takes its place and size from its own entry of the description.
  const auto& described = Form1Description.Components;
  ASSERT_EQ(described.size(), components.size());
  const TControl* controls[] = {form.Button1, form.PaintBox1};
  for (std::size_t i = 0; i < std::size(controls); ++i) {
    SCOPED_TRACE(controls[i]->Name());
    EXPECT_EQ(controls[i]->Left, described[i].Left);
    EXPECT_EQ(controls[i]->Top, described[i].Top);
    EXPECT_EQ(controls[i]->Width, described[i].Width);
    EXPECT_EQ(controls[i]->Height, described[i].Height);
  }
  EXPECT_EQ(form.Button1->Caption, described[0].Caption);
  EXPECT_EQ(form.Button1->TabOrder, 0) << "the button is the first control to take the focus";

  for (const TTimer* timer : {form.Timer1, form.Timer3}) {
    SCOPED_TRACE(timer->Name());
    EXPECT_FALSE(timer->Enabled());
    EXPECT_EQ(timer->Interval(), 1u);
  }
}

// Three buttons created out of their tab order, two of them with the same TabOrder, and two paint
// boxes.
class TTabOrderForm : public TPublishedForm<TTabOrderForm> {
 public:
  explicit TTabOrderForm(TApplication& owner);
  TButton* Last = nullptr;
  TButton* First = nullptr;
  TButton* AlsoLast = nullptr;
  TPaintBox* Top = nullptr;
  TPaintBox* Bottom = nullptr;
};

constexpr std::array TabOrderComponents{
    ComponentDescription{.Class = ComponentClass::Button, .Name = "Last", .TabOrder = 2},
    ComponentDescription{.Class = ComponentClass::PaintBox, .Name = "Top", .Width = 4, .Height = 4},
    ComponentDescription{.Class = ComponentClass::Button, .Name = "First", .TabOrder = 0},
    ComponentDescription{.Class = ComponentClass::Button, .Name = "AlsoLast", .TabOrder = 2},
    ComponentDescription{
        .Class = ComponentClass::PaintBox, .Name = "Bottom", .Width = 4, .Height = 4},
};
constexpr FormDescription TabOrderDescription{.Components = TabOrderComponents};
constexpr std::array<Published<TTabOrderForm>::FieldEntry, 5> TabOrderFields{{
    {"Last", &TTabOrderForm::Last},
    {"First", &TTabOrderForm::First},
    {"AlsoLast", &TTabOrderForm::AlsoLast},
    {"Top", &TTabOrderForm::Top},
    {"Bottom", &TTabOrderForm::Bottom},
}};
constexpr Published<TTabOrderForm> TabOrderMembers{.Fields = TabOrderFields, .Methods = {}};

TTabOrderForm::TTabOrderForm(TApplication& owner)
    : TPublishedForm(owner, "TTabOrderForm", &TabOrderDescription, TabOrderMembers) {}

// What every backend shows the form's controls by: the buttons by TabOrder, in creation order
// among equals, and the paint boxes in creation order.
TEST_F(FormTest, OffersItsButtonsInTabOrderAndItsPaintBoxesInCreationOrder) {
  const auto& form = application.CreateForm<TTabOrderForm>();
  EXPECT_EQ(form.ButtonsInTabOrder(),
            (std::vector<TButton*>{form.First, form.Last, form.AlsoLast}));
  EXPECT_EQ(form.PaintBoxes(), (std::vector<TPaintBox*>{form.Top, form.Bottom}));
}

TEST_F(FormTest, Form1BindsItsHandlersByName) {
  auto& form = application.CreateForm<TForm1>();
  EXPECT_EQ(form.Button1->OnClick.Name(), "Button1Click");
  EXPECT_EQ(form.Timer1->OnTimer().Name(), "Timer1Timer");
  EXPECT_EQ(form.Timer3->OnTimer().Name(), "Timer3Timer");
  EXPECT_TRUE(form.Button1->OnClick.IsBound());
  EXPECT_TRUE(form.Timer1->OnTimer().IsBound());
  EXPECT_TRUE(form.Timer3->OnTimer().IsBound());
}

TEST_F(FormTest, Form1RunsNothingAndShowsOnlyTheBackgroundBeforeAPress) {
  WatchHandlers();
  RequireDerivedFormResource = true;
  auto& form = application.CreateForm<TForm1>();
  // The headless loop ends at once when no timer can wake it, and never if one can.
  ASSERT_TRUE(application.Clock().IsAsleep());
  application.Run();
  EXPECT_TRUE(backend.IsShown());
  EXPECT_EQ(backend.BeatsServed(), 0);
  backend.ServeBeats(200);

  EXPECT_TRUE(handlersRun.empty());
  EXPECT_EQ(form.PaintBox1->Canvas.RectangleCount(), 0u);
  EXPECT_EQ(backend.RepaintRequests(), 0u);
  const auto background = PixelOf(DefaultWindowColour);
  const auto pixels = form.PaintBox1->Canvas.Pixels();
  EXPECT_TRUE(
      std::all_of(pixels.begin(), pixels.end(), [&](Pixel pixel) { return pixel == background; }));
  EXPECT_EQ(BoardVariables, BoardState{});
}

TEST_F(FormTest, APressRunsButton1ClickAndTimer1TicksFromTheNextBeat) {
  WatchHandlers();
  auto& form = application.CreateForm<TForm1>();
  form.Button1->Click();
  EXPECT_EQ(handlersRun, (std::vector<std::string>{"Button1Click"}));
  // The whole board was painted: one repaint of the paint box, of all of it.
  EXPECT_EQ(backend.RepaintRequests(), 1u);
  EXPECT_EQ(backend.LastRepaint().Bounds(), (PixelRect{0, 0, 450, 450}));
  EXPECT_TRUE(form.Timer1->Enabled());

  backend.ServeBeat();
  EXPECT_EQ(handlersRun, (std::vector<std::string>{"Button1Click", "Timer1Timer"}));
}

// A beat's repaint lists the squares drawn, not just their box: every pixel the beat changed lies
// in one of its blocks, and over a turn the blocks are a small part of the boxes.
TEST_F(FormTest, EachBeatRepaintsTheBlocksItChanged) {
  auto& form = application.CreateForm<TForm1>();
  form.Button1->Click();
  const TCanvas& canvas = form.PaintBox1->Canvas;
  std::vector<Pixel> before(canvas.Pixels().begin(), canvas.Pixels().end());
  std::int64_t blockArea = 0;
  std::int64_t boxArea = 0;
  for (int beat = 1; beat <= BeatsInATurn; ++beat) {
    const auto requests = backend.RepaintRequests();
    backend.ServeBeat();
    const Damage& repaint = backend.LastRepaint();
    const auto blocks = repaint.Blocks();
    const auto changedOutside = [&] {
      for (std::int32_t y = 0; y < canvas.Height(); ++y) {
        for (std::int32_t x = 0; x < canvas.Width(); ++x) {
          if (canvas.PixelAt(x, y) == before[static_cast<std::size_t>(y * canvas.Width() + x)])
            continue;
          const bool inBlock =
              backend.RepaintRequests() > requests &&
              std::any_of(blocks.begin(), blocks.end(),
                          [&](const PixelRect& block) { return testing::Contains(block, x, y); });
          if (!inBlock) return true;
        }
      }
      return false;
    };
    ASSERT_FALSE(changedOutside()) << "beat " << beat;
    if (backend.RepaintRequests() > requests) {
      for (const auto& block : repaint.Blocks()) blockArea += block.Area();
      boxArea += repaint.Bounds().Area();
    }
    before.assign(canvas.Pixels().begin(), canvas.Pixels().end());
  }
  ASSERT_GT(boxArea, 0);
  EXPECT_LT(blockArea * 3, boxArea);
}

// Handlers that throw: each failure is reported with the handler's name, what the handler did
// before it threw stays done and shows, and the loop goes on with every tick in its beat.
TEST_F(FormTest, AnErrorEscapingAHandlerIsReportedAndTheLoopGoesOn) {
  auto& form = application.CreateForm<TProbeForm>();
  ASSERT_NE(form.PaintBox1, nullptr);
  std::vector<std::int64_t> tickBeats;
  form.OnButton1Click = [](TProbeForm& self) {
    self.Timer1->SetEnabled(true);
    self.PaintBox1->Canvas.Rectangle(0, 0, 10, 10);
    throw std::runtime_error("no drawing context");
  };
  form.OnTimer1 = [&](TProbeForm& self) {
    const auto beat = backend.BeatsServed();
    tickBeats.push_back(beat);
    const auto x = static_cast<std::int32_t>(beat) * 10;
    self.PaintBox1->Canvas.Rectangle(x, 20, x + 5, 25);
    if (beat == 2) throw std::runtime_error("no timer");
    if (beat == 4) throw 4;
    if (beat == 6) self.Close();
  };

  form.Button1->Click();
  ASSERT_EQ(backend.Errors().size(), 1u);
  EXPECT_THAT(backend.Errors()[0], HasSubstr("Button1Click"));
  EXPECT_THAT(backend.Errors()[0], HasSubstr("no drawing context"));
  EXPECT_TRUE(form.Timer1->Enabled());
  EXPECT_EQ(backend.LastRepaint().Bounds(), (PixelRect{0, 0, 10, 10}));

  application.Run();  // until the sixth tick closes the form
  EXPECT_EQ(tickBeats, (std::vector<std::int64_t>{1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(backend.BeatsServed(), 6);
  ASSERT_EQ(backend.Errors().size(), 3u);
  EXPECT_THAT(backend.Errors()[1], HasSubstr("Timer1Timer"));
  EXPECT_THAT(backend.Errors()[1], HasSubstr("no timer"));
  EXPECT_THAT(backend.Errors()[2], HasSubstr("Timer1Timer"));
  // One repaint per event, the failed ones included.
  EXPECT_EQ(backend.RepaintRequests(), 7u);
  EXPECT_EQ(backend.LastRepaint().Bounds(), (PixelRect{60, 20, 65, 25}));
  EXPECT_EQ(form.PaintBox1->Canvas.PixelAt(40, 20), PixelOf(clBlack));
}

// The report names the handler by the name it was bound under, though the string that name was
// built in has gone; long enough to live on the heap, where the sanitizer build sees a freed read.
TEST(HandlerName, BelongsToTheHandler) {
  headless::HeadlessBackend backend;
  TApplication application(backend);
  TTimer timer("Timer", application.Clock());
  timer.SetInterval(1);
  {
    std::string name = "Handler";
    for (int part = 1; part <= 4; ++part) name += "Part" + std::to_string(part);
    timer.SetOnTimer(TNotifyEvent(name, [](TObject&) { throw std::runtime_error("failed"); }));
    name.assign(name.size(), '?');
  }
  backend.ServeBeat();
  EXPECT_EQ(backend.Errors(), std::vector<std::string>{"HandlerPart1Part2Part3Part4: failed"});
}

// What assistive technology is told of the paint box follows the canvas and the clock, in the words
// of the paint box's description, and the backend hears of it on each change only: drawing without
// a running timer is a still picture, a running timer before any drawing leaves it empty, and beats
// that change nothing say nothing.
TEST_F(FormTest, APaintBoxPictureIsEmptyUntilDrawnOnAndMovesWhileATimerRuns) {
  auto& form = application.CreateForm<TProbeForm>();
  TPaintBox& surface = *form.PaintBox1;
  form.OnButton1Click = [](TProbeForm& self) { self.Timer1->SetEnabled(true); };
  form.OnTimer1 = [&](TProbeForm& self) {
    const auto beat = backend.BeatsServed();
    if (beat == 2) self.PaintBox1->Canvas.Rectangle(0, 0, 10, 10);
    // Off the surface: no pixel set, so the picture is not yet drawn on.
    if (beat == 1) self.PaintBox1->Canvas.Rectangle(500, 500, 510, 510);
    if (beat == 5) self.Timer1->SetEnabled(false);
  };
  EXPECT_EQ(surface.Shows, PictureState::Empty);
  EXPECT_EQ(surface.AccessibleDescription(), "empty");

  form.Button1->Click();
  backend.ServeBeat();
  EXPECT_EQ(surface.Shows, PictureState::Empty);
  EXPECT_TRUE(backend.PictureChanges().empty());
  backend.ServeBeat();
  EXPECT_EQ(surface.Shows, PictureState::Moving);
  EXPECT_EQ(surface.AccessibleDescription(), "a 9 by 9 board whose squares slide ring by ring");
  backend.ServeBeats(3);
  EXPECT_EQ(surface.Shows, PictureState::Still);
  EXPECT_EQ(surface.AccessibleDescription(), "a 9 by 9 board, standing still");
  EXPECT_EQ(backend.PictureChanges(),
            (std::vector<PictureState>{PictureState::Moving, PictureState::Still}));
  form.Button1->Click();
  EXPECT_EQ(surface.Shows, PictureState::Moving);
}

// Form1: a press starts the animation, which then moves without end; a turn of beats says
// nothing more, and a further press changes nothing either.
TEST_F(FormTest, Form1PictureMovesFromThePressOnAndIsToldSoOnce) {
  auto& form = application.CreateForm<TForm1>();
  backend.ServeBeats(10);
  EXPECT_EQ(form.PaintBox1->Shows, PictureState::Empty);
  form.Button1->Click();
  EXPECT_EQ(form.PaintBox1->Shows, PictureState::Moving);
  backend.ServeBeats(BeatsInATurn);
  form.Button1->Click();
  backend.ServeBeats(BeatsInATurn);
  EXPECT_EQ(form.PaintBox1->Shows, PictureState::Moving);
  EXPECT_EQ(backend.PictureChanges(), std::vector<PictureState>{PictureState::Moving});
}

constexpr std::array StrangerComponents{
    ComponentDescription{.Class = ComponentClass::Button, .Name = "Stranger"}};
constexpr std::array MissingMethodComponents{ComponentDescription{
    .Class = ComponentClass::Button, .Name = "Button1", .OnEvent = "Button1Pressed"}};
constexpr std::array WrongClassComponents{
    ComponentDescription{.Class = ComponentClass::Timer, .Name = "Button1"}};
constexpr FormDescription StrangerDescription{.Components = StrangerComponents};
constexpr FormDescription MissingMethodDescription{.Components = MissingMethodComponents};
constexpr FormDescription WrongClassDescription{.Components = WrongClassComponents};

TEST_F(FormTest, ADescriptionThatDoesNotMatchItsClassFailsNamingTheMismatch) {
  struct Case {
    std::function<void()> Create;
    std::string Named;
  };
  const Case cases[] = {
      {[&] { application.CreateForm<TProbeFormOf<StrangerDescription>>(); }, "Stranger"},
      {[&] { application.CreateForm<TProbeFormOf<MissingMethodDescription>>(); }, "Button1Pressed"},
      {[&] { application.CreateForm<TProbeFormOf<WrongClassDescription>>(); }, "Button1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Named);
    try {
      c.Create();
      ADD_FAILURE() << "created a form its description does not fit";
    } catch (const EResNotFound& error) {
      EXPECT_THAT(error.what(), HasSubstr(c.Named));
    }
    EXPECT_EQ(application.MainForm(), nullptr);
  }
}

}  // namespace
}  // namespace ringwave
