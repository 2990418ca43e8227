// SPDX-License-Identifier: MIT
// The Windows backend in process, as the Windows API sees it: the window's place and size, the
// controls, presses by mouse and keyboard, the picture on the screen, and an error report that
// does not stop the loop. Needs a display: under Wine, the Linux build gives it an Xvfb.
#include <gtest/gtest.h>
// clang-format off
#include <windows.h>
#include <commctrl.h>
#include <ole2.h>
#include <oleacc.h>
// clang-format on

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "app/Form1.h"
#include "platform/win32/WaitableTimerClockSource.h"
#include "platform/win32/Win32Backend.h"
#include "tests/support/BoardReading.h"
#include "tests/support/ProbeForm.h"
#include "tests/windows/LoopWithin.h"
#include "tests/windows/WindowReading.h"

namespace ringwave::win32 {
namespace {

using namespace std::chrono_literals;
using namespace windows_testing;

// The paint box is square.
constexpr int BoxSide = PaintBox1Description.Width;

// Where the form's description places a control in the client area.
RECT AreaOf(const ComponentDescription& control) {
  return {control.Left, control.Top, control.Left + control.Width, control.Top + control.Height};
}

class Form1OnWindows : public ::testing::Test {
 protected:
  // Shown, and the loop run by each test as far as it needs.
  Form1OnWindows() { backend_.Show(form1_); }

  void SetUp() override {
    form_ = FindWindowW(nullptr, L"Form1");
    ASSERT_NE(form_, nullptr) << "no window titled Form1";
    ASSERT_EQ(PastTheScreen(form_), "");
    children_ = ChildrenOf(form_);
    ASSERT_NE(children_.Button, nullptr);
    ASSERT_NE(children_.PaintBox, nullptr);
  }

  // Runs the loop until Button1Click has run once, for at most limit.
  bool PressedWithin(std::chrono::milliseconds limit) {
    bool pressed = false;
    application_.AfterHandler = [&](const TNotifyEvent& handler) {
      if (handler.Name() != "Button1Click") return;
      pressed = true;
      application_.Terminate();
    };
    RunWithin(application_, form_, limit);
    application_.AfterHandler = nullptr;
    return pressed;
  }

  Win32Backend backend_;
  TApplication application_{backend_};
  TForm1& form1_ = CreateFreshForm1(application_);
  HWND form_ = nullptr;
  ChildWindows children_;
};

TEST_F(Form1OnWindows, PlacesTheOuterWindowAndSizesTheClientArea) {
  RECT outer{};
  GetWindowRect(form_, &outer);
  EXPECT_EQ(outer.left, Form1Description.Left);
  EXPECT_EQ(outer.top, Form1Description.Top);
  const RECT client = ClientRectOnScreen(form_);
  EXPECT_EQ(client.right - client.left, Form1Description.ClientWidth);
  EXPECT_EQ(client.bottom - client.top, Form1Description.ClientHeight);
  EXPECT_GT(client.top, outer.top) << "the title bar lies above the client area";

  const LONG style = GetWindowLongW(form_, GWL_STYLE);
  for (const LONG part : {WS_CAPTION, WS_SYSMENU, WS_THICKFRAME, WS_MINIMIZEBOX, WS_MAXIMIZEBOX}) {
    EXPECT_EQ(style & part, part) << "style " << std::hex << part;
  }
  EXPECT_TRUE(IsWindowVisible(form_));
  EXPECT_FALSE(IsIconic(form_));
  EXPECT_FALSE(IsZoomed(form_));
}

TEST_F(Form1OnWindows, PlacesTheControlsAndFocusesTheButton) {
  struct Expected {
    const char* Name;
    HWND Window;
    RECT Area;  // in the client area
  };
  const Expected controls[] = {
      {"Button1", children_.Button, AreaOf(Button1Description)},
      {"PaintBox1", children_.PaintBox, AreaOf(PaintBox1Description)},
  };
  const RECT client = ClientRectOnScreen(form_);
  for (const auto& control : controls) {
    SCOPED_TRACE(control.Name);
    RECT area{};
    GetWindowRect(control.Window, &area);
    EXPECT_EQ(area.left - client.left, control.Area.left);
    EXPECT_EQ(area.top - client.top, control.Area.top);
    EXPECT_EQ(area.right - client.left, control.Area.right);
    EXPECT_EQ(area.bottom - client.top, control.Area.bottom);
  }
  EXPECT_EQ(TextOf(children_.Button), L"Button1");
  EXPECT_EQ(GetWindowLongW(children_.Button, GWL_STYLE) & (BS_TYPEMASK | WS_TABSTOP),
            BS_DEFPUSHBUTTON | WS_TABSTOP);
  EXPECT_EQ(GetFocus(), children_.Button);
}

// The manifest asks for version 6 of the common controls, whose buttons are themed; only they know
// their ideal size.
TEST_F(Form1OnWindows, TheButtonIsACommonControlsSixButton) {
  SIZE ideal{};
  EXPECT_TRUE(
      SendMessageW(children_.Button, BCM_GETIDEALSIZE, 0, reinterpret_cast<LPARAM>(&ideal)));
  EXPECT_GT(ideal.cx, 0);
}

TEST_F(Form1OnWindows, BeforeAPressThePaintBoxShowsTheButtonFace) {
  const auto shown = Shown(children_.PaintBox, BoxSide, BoxSide);
  const Pixel face = PixelOf(static_cast<TColor>(GetSysColor(COLOR_BTNFACE)));
  for (std::size_t i = 0; i < shown.size(); ++i) {
    ASSERT_EQ(shown[i], face) << "pixel " << i % BoxSide << ", " << i / BoxSide;
  }
}

TEST_F(Form1OnWindows, AClickPaintsTheBoardAndTheScreenShowsTheCanvas) {
  PostMessageW(children_.Button, BM_CLICK, 0, 0);
  ASSERT_TRUE(PressedWithin(5s)) << "Button1Click did not run";
  const auto& canvas = form1_.PaintBox1->Canvas;
  const auto reading = testing::ReadBoard(canvas.Pixels());
  ASSERT_TRUE(reading.Holds()) << reading.Fault;
  for (const auto& offset : reading.RingOffsets) EXPECT_EQ(offset, (testing::SquareOffset{0, 0}));

  UpdateWindow(children_.PaintBox);
  const auto shown = Shown(children_.PaintBox, BoxSide, BoxSide);
  const std::vector<Pixel> drawn(canvas.Pixels().begin(), canvas.Pixels().end());
  EXPECT_TRUE(shown == drawn) << "the paint box does not show the canvas's picture";
}

// Two far-apart blocks drawn in one beat are on the screen as soon as the beat is done, with no
// paint left to come, and nothing else of the window is drawn over: a mark painted on the window
// beforehand stays everywhere else, between the two blocks too. A paint afterwards shows it all.
TEST_F(Form1OnWindows, ABeatShowsItsChangedBlocksAloneAtOnce) {
  UpdateWindow(children_.PaintBox);
  constexpr TColor Mark = 0x0000FF;  // red, which the picture never shows
  HDC dc = GetDC(children_.PaintBox);
  ASSERT_NE(dc, nullptr);
  HBRUSH mark = CreateSolidBrush(static_cast<COLORREF>(Mark));
  const RECT whole{0, 0, BoxSide, BoxSide};
  FillRect(dc, &whole, mark);
  DeleteObject(mark);
  ReleaseDC(children_.PaintBox, dc);

  auto& canvas = form1_.PaintBox1->Canvas;
  canvas.Pen.Color = clBlack;
  canvas.Brush.Color = clWhite;
  const std::array<RECT, 2> blocks{RECT{0, 0, 10, 10},
                                   RECT{BoxSide - 20, BoxSide - 30, BoxSide, BoxSide}};
  for (const RECT& block : blocks)
    canvas.Rectangle(block.left, block.top, block.right, block.bottom);
  application_.EventDone();

  EXPECT_FALSE(GetUpdateRect(children_.PaintBox, nullptr, FALSE)) << "the beat waits for a paint";
  const auto shown = Shown(children_.PaintBox, BoxSide, BoxSide);
  const auto drawn = canvas.Pixels();
  int wrong = 0;
  for (int y = 0; y < BoxSide; ++y) {
    for (int x = 0; x < BoxSide; ++x) {
      const POINT at{x, y};
      const bool changed =
          std::ranges::any_of(blocks, [&](const RECT& block) { return PtInRect(&block, at); });
      const std::size_t i = static_cast<std::size_t>(y * BoxSide + x);
      const Pixel expected = changed ? drawn[i] : PixelOf(Mark);
      if (shown[i] != expected && wrong++ < 3) {
        ADD_FAILURE() << "pixel (" << x << ", " << y << ") is " << std::hex << shown[i] << ", not "
                      << expected << (changed ? " of the canvas" : " of the mark");
      }
    }
  }
  EXPECT_EQ(wrong, 0) << "pixels wrong";

  // A paint Windows asks for afterwards covers all it asks for, whatever the beat's blit was.
  InvalidateRect(children_.PaintBox, nullptr, FALSE);
  UpdateWindow(children_.PaintBox);
  const std::vector<Pixel> picture(drawn.begin(), drawn.end());
  EXPECT_TRUE(Shown(children_.PaintBox, BoxSide, BoxSide) == picture)
      << "the paint after the beat does not show the whole picture";
}

TEST_F(Form1OnWindows, ThePictureSurvivesMinimisingAndRestoring) {
  PostMessageW(children_.Button, BM_CLICK, 0, 0);
  ASSERT_TRUE(PressedWithin(5s));
  form1_.Timer1->SetEnabled(false);  // a still picture
  ShowWindow(form_, SW_MINIMIZE);
  ShowWindow(form_, SW_RESTORE);
  UpdateWindow(form_);
  UpdateWindow(children_.PaintBox);
  const auto shown = Shown(children_.PaintBox, BoxSide, BoxSide);
  const auto& canvas = form1_.PaintBox1->Canvas;
  const std::vector<Pixel> drawn(canvas.Pixels().begin(), canvas.Pixels().end());
  EXPECT_TRUE(shown == drawn) << "the restored paint box does not show the picture";
}

// An accessibility client's view of the window, through Active Accessibility as a screen reader
// on Windows reads it.
class AccessibleForm1OnWindows : public Form1OnWindows {
 protected:
  void SetUp() override {
    Form1OnWindows::SetUp();
    ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
    comStarted_ = true;
  }
  void TearDown() override {
    for (IAccessible* object : objects_) object->Release();
    if (comStarted_) CoUninitialize();
  }

  // The client area's object of a window, released at the end of the test.
  IAccessible* ObjectOf(HWND window) {
    IAccessible* object = nullptr;
    const HRESULT result =
        AccessibleObjectFromWindow(window, static_cast<DWORD>(OBJID_CLIENT), __uuidof(IAccessible),
                                   reinterpret_cast<void**>(&object));
    EXPECT_EQ(result, S_OK);
    if (object != nullptr) objects_.push_back(object);
    return object;
  }

  static std::wstring Text(HRESULT (STDMETHODCALLTYPE IAccessible::*read)(VARIANT, BSTR*),
                           IAccessible& object) {
    BSTR text = nullptr;
    if ((object.*read)(Self(), &text) != S_OK) return L"(no answer)";
    std::wstring copy = text != nullptr ? text : L"";
    SysFreeString(text);
    return copy;
  }
  static LONG Role(IAccessible& object) {
    VARIANT role;
    VariantInit(&role);
    if (object.get_accRole(Self(), &role) != S_OK || role.vt != VT_I4) return -1;
    return role.lVal;
  }
  static VARIANT Self() {
    VARIANT self;
    VariantInit(&self);
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    return self;
  }
  static std::wstring Wide(std::string_view text) { return {text.begin(), text.end()}; }

  std::vector<IAccessible*> objects_;
  bool comStarted_ = false;
};

TEST_F(AccessibleForm1OnWindows, ThePaintBoxIsAnAnimationNamedPaintBox1ThatSaysWhatItShows) {
  IAccessible* box = ObjectOf(children_.PaintBox);
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(Role(*box), ROLE_SYSTEM_ANIMATION);
  EXPECT_EQ(Text(&IAccessible::get_accName, *box), L"PaintBox1");
  EXPECT_EQ(Text(&IAccessible::get_accDescription, *box),
            Wide(PaintBox1Description.Descriptions.Empty));
  // The rest is Windows' own answer for the window: its place on the screen.
  LONG left = 0, top = 0, width = 0, height = 0;
  EXPECT_EQ(box->accLocation(&left, &top, &width, &height, Self()), S_OK);
  const RECT client = ClientRectOnScreen(form_);
  EXPECT_EQ((std::array{left, top, width, height}),
            (std::array<LONG, 4>{client.left, client.top, BoxSide, BoxSide}));

  PostMessageW(children_.Button, BM_CLICK, 0, 0);
  ASSERT_TRUE(PressedWithin(5s)) << "Button1Click did not run";
  // An object a client took before the press reads the new description, as a fresh one does.
  const std::wstring moving = Wide(PaintBox1Description.Descriptions.Moving);
  EXPECT_EQ(Text(&IAccessible::get_accDescription, *box), moving);
  IAccessible* again = ObjectOf(children_.PaintBox);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(Text(&IAccessible::get_accDescription, *again), moving);
}

// The windows whose client area said that its description changed, as a client's hook hears it.
std::vector<HWND> DescriptionChanges;

void CALLBACK OnDescriptionChange(HWINEVENTHOOK, DWORD, HWND window, LONG object, LONG child, DWORD,
                                  DWORD) {
  if (object == OBJID_CLIENT && child == CHILDID_SELF) DescriptionChanges.push_back(window);
}

// Clients hear of the new description once, when the press sets the board moving, and not on
// each of the beats after it.
TEST_F(AccessibleForm1OnWindows, TellsOfTheNewDescriptionOnceAtThePressNotOnEachBeat) {
  DescriptionChanges.clear();
  HWINEVENTHOOK hook =
      SetWinEventHook(EVENT_OBJECT_DESCRIPTIONCHANGE, EVENT_OBJECT_DESCRIPTIONCHANGE, nullptr,
                      OnDescriptionChange, GetCurrentProcessId(), 0, WINEVENT_OUTOFCONTEXT);
  ASSERT_NE(hook, nullptr);
  PostMessageW(children_.Button, BM_CLICK, 0, 0);
  ASSERT_TRUE(PressedWithin(5s)) << "Button1Click did not run";
  // A hundred beats on, with every event delivered.
  int ticks = 0;
  application_.AfterHandler = [&](const TNotifyEvent&) {
    if (++ticks == 100) application_.Terminate();
  };
  RunWithin(application_, form_, 10s);
  application_.AfterHandler = nullptr;
  UnhookWinEvent(hook);
  EXPECT_GE(ticks, 100);
  EXPECT_EQ(DescriptionChanges, std::vector<HWND>{children_.PaintBox});
}

bool RunsUnderWine() {
  HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

// The button is Windows' own, and Windows describes it. Wine's Active Accessibility (8.0) knows no
// button class and calls every button a plain client area, so only Windows itself checks the role.
TEST_F(AccessibleForm1OnWindows, TheButtonIsAPushButtonNamedButton1) {
  IAccessible* button = ObjectOf(children_.Button);
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(Text(&IAccessible::get_accName, *button), L"Button1");
  if (RunsUnderWine()) {
    std::printf("note: under Wine the button's role is not checked: Wine reports %ld\n",
                Role(*button));
    return;
  }
  EXPECT_EQ(Role(*button), ROLE_SYSTEM_PUSHBUTTON);
}

// A client may hold the paint box's object for as long as it likes; once the window has gone the
// object says so and reads nothing of the window or the paint box.
TEST_F(AccessibleForm1OnWindows, AnObjectHeldPastItsWindowAnswersDisconnected) {
  IAccessible* box = ObjectOf(children_.PaintBox);
  ASSERT_NE(box, nullptr);
  DestroyWindow(children_.PaintBox);
  BSTR text = nullptr;
  EXPECT_EQ(box->get_accDescription(Self(), &text), RPC_E_DISCONNECTED);
  EXPECT_EQ(text, nullptr);
  VARIANT role;
  VariantInit(&role);
  EXPECT_EQ(box->get_accRole(Self(), &role), RPC_E_DISCONNECTED);
  LONG left = 0, top = 0, width = 0, height = 0;
  EXPECT_EQ(box->accLocation(&left, &top, &width, &height, Self()), RPC_E_DISCONNECTED);
}

// Moving the window by keyboard runs Windows' own loop until Escape; the beat goes on in it.
TEST_F(Form1OnWindows, TheTimersTickWhileWindowsRunsAMoveLoop) {
  SendMessageW(children_.Button, BM_CLICK, 0, 0);
  int ticks = 0;
  application_.AfterHandler = [&](const TNotifyEvent& handler) {
    if (handler.Name() != "Button1Click" && ++ticks == 16) {
      PostMessageW(form_, WM_KEYDOWN, VK_ESCAPE, 1);
    }
  };
  {
    // Should the loop not serve the beat, nothing else ends it: the limit does.
    const testing::Watchdog watchdog(
        3s, [form = form_] { PostMessageW(form, WM_KEYDOWN, VK_ESCAPE, 1); });
    SendMessageW(form_, WM_SYSCOMMAND, SC_MOVE, 0);
  }
  application_.AfterHandler = nullptr;
  EXPECT_GE(ticks, 16) << "the timers stood still while the window was being moved";
}

struct KeyPress {
  const char* Name;
  WPARAM Key;
};

class KeyboardOnWindows : public Form1OnWindows, public ::testing::WithParamInterface<KeyPress> {};

TEST_P(KeyboardOnWindows, PressesTheFocusedButton) {
  SetFocus(children_.Button);
  // Sent to the focused control as the keyboard would: through the loop, where the dialog
  // handling sees them first.
  PostMessageW(children_.Button, WM_KEYDOWN, GetParam().Key, 1);
  PostMessageW(children_.Button, WM_KEYUP, GetParam().Key, 1 | (3u << 30));
  EXPECT_TRUE(PressedWithin(5s)) << "Button1Click did not run";
}

INSTANTIATE_TEST_SUITE_P(Keys, KeyboardOnWindows,
                         ::testing::Values(KeyPress{"Space", VK_SPACE},
                                           KeyPress{"Enter", VK_RETURN}),
                         [](const auto& test) { return std::string(test.param.Name); });

TEST_F(Form1OnWindows, CloseEndsTheLoop) {
  PostMessageW(form_, WM_CLOSE, 0, 0);
  const auto start = std::chrono::steady_clock::now();
  application_.Platform().RunLoop();
  EXPECT_LT(std::chrono::steady_clock::now() - start, 2s);
}

// The backend outlives the application, as in the program: what it built for a form goes with the
// form, so no message can reach a form that is gone.
TEST(FormOnWindows, TakesItsWindowWithIt) {
  Win32Backend backend;
  {
    TApplication application(backend);
    backend.Show(CreateFreshForm1(application));
    ASSERT_NE(FindWindowW(nullptr, L"Form1"), nullptr);
  }
  EXPECT_EQ(FindWindowW(nullptr, L"Form1"), nullptr) << "the window outlived its form";
}

// Counts the ticks a beat clock serves.
class CountingDispatcher final : public TimerDispatcher {
 public:
  void DispatchTick(TTimer&) override { ++Ticks; }
  void BeatServed() override {}
  int Ticks = 0;
};

struct WakeEntry {
  const char* Name;
  void (*Wake)(WaitableTimerClockSource& source);
};

class CancelledWakeUp : public ::testing::TestWithParam<WakeEntry> {};

// A waitable timer that fired before it was cancelled keeps its signal, and the next wait on it
// takes it. By then the clock that cancelled it may be gone, as a clock cancels its wake-up when it
// goes; so once cancelled, the source wakes no clock. Here the clock stays, and counts.
TEST_P(CancelledWakeUp, WakesNoClock) {
  WaitableTimerClockSource source;
  CountingDispatcher dispatcher;
  BeatClock clock(source, dispatcher, Backend::ProgramOrder);
  TTimer timer("Timer", clock);
  timer.SetInterval(1);
  timer.SetOnTimer(TNotifyEvent("Tick", [](TObject&) {}));
  ASSERT_TRUE(timer.IsTicking());
  // Past the first beat, so that a wake-up would serve it.
  const auto firstBeat = source.NowNs() + BeatClock::PeriodNs;
  while (source.NowNs() <= firstBeat) std::this_thread::sleep_for(1ms);
  // A due time long past signals the timer at once: the wake-up has fired.
  const LARGE_INTEGER past{.QuadPart = 1};
  SetWaitableTimer(source.Event(), &past, 0, nullptr, nullptr, FALSE);
  ASSERT_EQ(WaitForSingleObject(source.Event(), 0), WAIT_OBJECT_0) << "the timer did not fire";
  SetWaitableTimer(source.Event(), &past, 0, nullptr, nullptr, FALSE);

  source.WakeAt(clock, std::nullopt);
  GetParam().Wake(source);
  EXPECT_EQ(dispatcher.Ticks, 0) << "a cancelled wake-up woke the clock";
}

INSTANTIATE_TEST_SUITE_P(
    Entries, CancelledWakeUp,
    ::testing::Values(
        // The message loop's wait returned the timer.
        WakeEntry{"Fired", [](WaitableTimerClockSource& source) { source.Fired(); }},
        // Windows' own loop, while the window is moved, asks whether it has fired.
        WakeEntry{"WakeIfFired", [](WaitableTimerClockSource& source) { source.WakeIfFired(); }}),
    [](const auto& test) { return std::string(test.param.Name); });

// Top-level windows owned by the window of that caption.
std::vector<HWND> OwnedWindows(const wchar_t* caption) {
  HWND form = FindWindowW(nullptr, caption);
  std::vector<HWND> owned;
  for (HWND top = GetTopWindow(nullptr); top != nullptr; top = GetWindow(top, GW_HWNDNEXT)) {
    if (form != nullptr && GetWindow(top, GW_OWNER) == form && IsWindowVisible(top)) {
      owned.push_back(top);
    }
  }
  return owned;
}

// One timer, on from the start.
constexpr std::array OneTimer{
    ComponentDescription{.Class = ComponentClass::Timer,
                         .Name = "Timer1",
                         .Enabled = true,
                         .Interval = 1,
                         .OnEvent = "Timer1Timer"},
};
// A small form of that timer, found by its caption.
constexpr FormDescription OneTimerForm(std::string_view caption) {
  return {.Left = 100,
          .Top = 100,
          .ClientWidth = 200,
          .ClientHeight = 100,
          .Caption = caption,
          .Components = OneTimer};
}
constexpr FormDescription FailingDescription = OneTimerForm("Failing");
// Every tick of its timer takes longer than a beat.
constexpr FormDescription SlowDescription = OneTimerForm("Slow");

// Each beat overruns the next, whose wake-up is then due before the loop waits again; the loop
// still reads its messages between them, so a close posted in a tick ends it after that tick.
TEST(SlowBeatsOnWindows, LetTheMessagesThrough) {
  constexpr std::int32_t GiveUpTick = 40;
  Win32Backend backend;
  TApplication application(backend);
  auto& form = application.CreateForm<testing::TProbeFormOf<SlowDescription>>();
  std::int32_t ticks = 0;
  form.OnTimer1 = [&](testing::TProbeForm& self) {
    if (++ticks == 1) PostMessageW(FindWindowW(nullptr, L"Slow"), WM_CLOSE, 0, 0);
    std::this_thread::sleep_for(std::chrono::nanoseconds(2 * BeatClock::PeriodNs));
    // With the beats alone served, the close would wait for ever: stopping the timer lets it in.
    if (ticks == GiveUpTick) self.Timer1->SetEnabled(false);
  };
  {
    const testing::Watchdog watchdog(
        10s, [] { PostMessageW(FindWindowW(nullptr, L"Slow"), WM_CLOSE, 0, 0); });
    application.Run();
  }
  EXPECT_LT(ticks, 3) << "the close waited behind " << ticks << " overrunning beats";
}

// A timer that fails on its first tick goes on ticking; the report is open meanwhile.
TEST(ErrorOnWindows, IsReportedInAWindowWhileTheTimersGoOn) {
  constexpr std::int32_t LastTick = 20;
  Win32Backend backend;
  TApplication application(backend);
  auto& form = application.CreateForm<testing::TProbeFormOf<FailingDescription>>();
  std::int32_t ticks = 0;
  // Top-level windows owned by the form, seen from inside a later tick.
  std::vector<HWND> reportsSeen;
  form.OnTimer1 = [&](testing::TProbeForm& self) {
    ++ticks;
    if (ticks == 1) throw std::runtime_error("tick 1 failed");
    if (ticks == LastTick) {
      reportsSeen = OwnedWindows(L"Failing");
      self.Close();
    }
  };
  {
    const testing::Watchdog watchdog(
        10s, [] { PostMessageW(FindWindowW(nullptr, L"Failing"), WM_CLOSE, 0, 0); });
    application.Run();
  }

  EXPECT_EQ(ticks, LastTick) << "the timer stopped after the error";
  ASSERT_EQ(reportsSeen.size(), 1u) << "one report, open while the timer still ticked";
  std::wstring texts;
  for (HWND child = GetWindow(reportsSeen.front(), GW_CHILD); child != nullptr;
       child = GetWindow(child, GW_HWNDNEXT)) {
    texts += TextOf(child) + L"|";
  }
  EXPECT_NE(texts.find(L"Timer1Timer: tick 1 failed"), std::wstring::npos)
      << "the report does not name the handler and its error";
}

}  // namespace
}  // namespace ringwave::win32
