// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "platform/Application.h"
#include "platform/headless/HeadlessBackend.h"
#include "platform/web/FormMarkup.h"

namespace ringwave::web {
namespace {

// A form whose caption and button captions are HTML's own characters, and whose buttons are
// created in the reverse of their tab order.
class TMarkupForm : public TPublishedForm<TMarkupForm> {
 public:
  // Defined below the tables, because it passes them on and they in turn take pointers to this
  // class's members.
  explicit TMarkupForm(TApplication& owner);
  // MarkupFields ties each of these pointers to the component of the same name.
  TButton* Later = nullptr;
  TButton* First = nullptr;
  TPaintBox* Surface = nullptr;
};

// Later stands first here but has TabOrder 1, and the paint box stands last, so markup that merely
// followed this order would fail the tab order test.
constexpr std::array MarkupComponents{
    ComponentDescription{.Class = ComponentClass::Button,
                         .Name = "Later",
                         .Left = 100,
                         .Top = 200,
                         .Width = 60,
                         .Height = 20,
                         .Caption = "<b>2</b>",
                         .TabOrder = 1},
    ComponentDescription{.Class = ComponentClass::Button,
                         .Name = "First",
                         .Left = 8,
                         .Top = 200,
                         .Width = 80,
                         .Height = 25,
                         .Caption = "Go",
                         .TabOrder = 0},
    ComponentDescription{
        .Class = ComponentClass::PaintBox, .Name = "Surface", .Width = 90, .Height = 60},
};
// The caption holds an ampersand, double quotes and both angle brackets, so one string exercises
// all four escapes.
constexpr FormDescription MarkupDescription{.ClientWidth = 300,
                                            .ClientHeight = 240,
                                            .Caption = "Fish & \"Chips\" <1>",
                                            .Components = MarkupComponents};
constexpr std::array<Published<TMarkupForm>::FieldEntry, 3> MarkupFields{{
    {"Later", &TMarkupForm::Later},
    {"First", &TMarkupForm::First},
    {"Surface", &TMarkupForm::Surface},
}};
// No component here names an event handler, so there are no methods to publish.
constexpr Published<TMarkupForm> MarkupMembers{.Fields = MarkupFields, .Methods = {}};

TMarkupForm::TMarkupForm(TApplication& owner)
    : TPublishedForm(owner, "TMarkupForm", &MarkupDescription, MarkupMembers) {}

class FormMarkupTest : public testing::Test {
 protected:
  // A TColor keeps red in its lowest byte: 0x00F0E0D0 has red D0, green E0 and blue F0, which the
  // markup must write as rgb(208, 224, 240). Three different values show up a swapped channel.
  std::string Markup(Readiness readiness) { return FormMarkup(form, 0x00F0E0D0, readiness); }

  // Members are built in the order they are declared, and each of these three needs the one before
  // it. The form is only a reference to what CreateForm returns.
  headless::HeadlessBackend backend;
  TApplication application{backend};
  TMarkupForm& form = application.CreateForm<TMarkupForm>();
};

TEST_F(FormMarkupTest, HoldsTheWindowItsClientAreaAndEachControlInPlace) {
  const std::string markup = Markup(Readiness::Running);
  EXPECT_NE(markup.find("style=\"--form-width: 300; --form-height: 240\""), std::string::npos);
  // The id is the form's class name without its leading T.
  EXPECT_NE(markup.find("<div class=\"ringwave-form\" id=\"MarkupForm\" style=\"--width: 300; "
                        "--height: 240; background: rgb(208, 224, 240)\">"),
            std::string::npos)
      << markup;
  // The description leaves out the paint box's Left and Top, so this also pins their default of 0.
  // The inner span is hidden from assistive technology as content, yet aria-describedby may still
  // take its text.
  EXPECT_NE(markup.find("<canvas id=\"Surface\" role=\"img\" aria-label=\"Surface\" "
                        "aria-describedby=\"SurfaceDescription\" width=\"90\" height=\"60\" "
                        "style=\"--left: 0; --top: 0; --width: 90; --height: 60\">"
                        "<span id=\"SurfaceDescription\" aria-hidden=\"true\"></span>"
                        "</canvas>"),
            std::string::npos)
      << markup;
  // The tag must close right after the style, so a disabled attribute there would fail this too.
  EXPECT_NE(markup.find("<button id=\"First\" type=\"button\" style=\"--left: 8; --top: 200; "
                        "--width: 80; --height: 25\">Go</button>"),
            std::string::npos)
      << markup;
}

TEST_F(FormMarkupTest, EscapesTheCaptionsAsHtmlText) {
  const std::string markup = Markup(Readiness::Running);
  // The closing bracket before the text and the end tag after it pin the caption as an element's
  // content; the next check pins it as an attribute's value, where a bare double quote would end
  // the value early.
  EXPECT_NE(markup.find(">Fish &amp; &quot;Chips&quot; &lt;1&gt;</div>"), std::string::npos)
      << markup;
  // The window is named by its caption.
  EXPECT_NE(markup.find("<div class=\"ringwave-window\" role=\"region\" "
                        "aria-label=\"Fish &amp; &quot;Chips&quot; &lt;1&gt;\" style="),
            std::string::npos)
      << markup;
  EXPECT_NE(markup.find(">&lt;b&gt;2&lt;/b&gt;</button>"), std::string::npos) << markup;
  // Looks through the whole markup, so a raw caption anywhere fails, even if an escaped copy is
  // there as well.
  EXPECT_EQ(markup.find("<b>"), std::string::npos) << markup;
}

// The page's tab order is the order of its elements.
TEST_F(FormMarkupTest, PutsTheButtonsInTabOrderAfterThePaintBoxes) {
  const std::string markup = Markup(Readiness::Running);
  const auto surface = markup.find("id=\"Surface\"");
  const auto first = markup.find("id=\"First\"");
  const auto later = markup.find("id=\"Later\"");
  // One check covers all three: find returns npos, the largest value, on a miss, so a missing
  // First fails against Later and a missing Surface fails against First.
  ASSERT_NE(later, std::string::npos);
  EXPECT_LT(surface, first);
  EXPECT_LT(first, later);
}

TEST_F(FormMarkupTest, DisablesTheButtonsOnlyWhileTheModuleStarts) {
  // Counts the attribute only where it ends a tag, so the word inside a caption or a class name
  // does not add to the count.
  const auto disabledButtons = [](const std::string& markup) {
    int count = 0;
    for (auto at = markup.find(" disabled>"); at != std::string::npos;
         at = markup.find(" disabled>", at + 1)) {
      ++count;
    }
    return count;
  };
  // Two is both of the form's buttons.
  EXPECT_EQ(disabledButtons(Markup(Readiness::Starting)), 2);
  EXPECT_EQ(disabledButtons(Markup(Readiness::Running)), 0);
}

// While the module starts the window is busy and says so over its paint box, in its place; once
// it runs, neither.
TEST_F(FormMarkupTest, SaysThatItIsStartingOnlyWhileTheModuleStarts) {
  const std::string starting = Markup(Readiness::Starting);
  EXPECT_NE(starting.find("role=\"region\" aria-label=\"Fish &amp; &quot;Chips&quot; &lt;1&gt;\" "
                          "aria-busy=\"true\" style="),
            std::string::npos)
      << starting;
  // The message takes the paint box's own rectangle, 90 x 60 at 0, 0, as Surface has in
  // MarkupComponents.
  EXPECT_NE(starting.find("<p class=\"ringwave-starting\" role=\"status\" style=\"--left: 0; "
                          "--top: 0; --width: 90; --height: 60\">ringwave is starting"),
            std::string::npos)
      << starting;
  const std::string running = Markup(Readiness::Running);
  EXPECT_EQ(running.find("aria-busy"), std::string::npos) << running;
  // Catches the message's class name as well as its text, since both contain the word.
  EXPECT_EQ(running.find("starting"), std::string::npos) << running;
}

}  // namespace
}  // namespace ringwave::web
