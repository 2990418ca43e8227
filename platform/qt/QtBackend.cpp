// SPDX-License-Identifier: MIT
#include "platform/qt/QtBackend.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QWidget>
#include <map>

#include "platform/Form.h"
#include "platform/qt/Accessibility.h"
#include "platform/qt/DefaultClockSource.h"
#include "platform/qt/FormWindow.h"
#include "platform/qt/PaintBoxWidget.h"
#include "platform/qt/StartupErrors.h"
#include "platform/qt/WaylandTeardown.h"

namespace ringwave::qt {

namespace {

// Qt's own messages, such as the one for a lost display, begin with the program's name as ours do.
// QT_MESSAGE_PATTERN still overrides it.
struct QtMessagesNamed {
  QtMessagesNamed() {
    qSetMessagePattern("ringwave: %{if-category}%{category}: %{endif}%{message}");
  }
};

}  // namespace

struct QtBackend::State {
  explicit State(int& argc, char** argv) : application(argc, argv) { platformStart.Started(); }

  QtMessagesNamed messagesNamed;  // before the application, which may already report
  PlatformStartWatch platformStart;
  QApplication application;
  AccessibleInterfaces accessibleInterfaces;                      // before any widget
  std::unique_ptr<ClockSource> clock = MakeDefaultClockSource();  // runs on the application's loop
  // The form on the screen. Its window owns every widget in the map, and goes before the form
  // does (Forget), so no widget or connection of it outlives the components it shows.
  struct ShownForm {
    const TForm* form = nullptr;
    std::unique_ptr<QWidget> window;
    std::map<const TComponent*, QWidget*> widgets;
  } shown;
};

QtBackend::QtBackend(int& argc, char** argv) : state_(std::make_unique<State>(argc, argv)) {}

QtBackend::~QtBackend() = default;

void QtBackend::LeaveAfterRun(int exitCode) {
  state_->shown = {};
  state_->clock.reset();
  // The application and its forms went before the backend they were built on, the window and the
  // clock just went: nothing of the program's own is left.
  LeaveBeforeWaylandTeardown(exitCode);
}

ClockSource& QtBackend::Clock() {
  return *state_->clock;
}

TColor QtBackend::WindowColour() const {
  const QColor colour = QApplication::palette().color(QPalette::Window);
  return colour.red() | (colour.green() << 8) | (colour.blue() << 16);
}

void QtBackend::Show(TForm& form) {
  // One window at a time: a form shown before is replaced with its widgets.
  state_->shown = {};
  State::ShownForm shown{.form = &form, .window = std::make_unique<FormWindow>(), .widgets = {}};
  QWidget* window = shown.window.get();
  window->setWindowTitle(QString::fromStdString(form.Caption));
  window->setGeometry(form.Left, form.Top, form.ClientWidth, form.ClientHeight);
  QPushButton* firstInTabOrder = nullptr;
  for (TButton* button : form.ButtonsInTabOrder()) {
    auto* widget = new QPushButton(QString::fromStdString(button->Caption), window);
    widget->setGeometry(button->Left, button->Top, button->Width, button->Height);
    // Enter presses a focused button, as Space does.
    widget->setAutoDefault(true);
    // The connection goes with the widget, before the button it calls.
    QObject::connect(widget, &QPushButton::clicked, [button] { button->Click(); });
    if (firstInTabOrder == nullptr) firstInTabOrder = widget;
    shown.widgets[button] = widget;
  }
  for (TPaintBox* box : form.PaintBoxes()) {
    auto* widget = new PaintBoxWidget(*box, window);
    widget->setGeometry(box->Left, box->Top, box->Width, box->Height);
    shown.widgets[box] = widget;
  }
  if (firstInTabOrder != nullptr) firstInTabOrder->setFocus();
  window->show();
  state_->shown = std::move(shown);
}

void QtBackend::Forget(TForm& form) {
  if (state_->shown.form == &form) state_->shown = {};
}

void QtBackend::RunLoop() {
  QApplication::exec();
}

void QtBackend::Quit() {
  QApplication::quit();
}

void QtBackend::Repaint(TPaintBox& box, const Damage& damage) {
  const auto found = state_->shown.widgets.find(&box);
  if (found == state_->shown.widgets.end()) return;  // not shown yet: the first paint shows it all
  static_cast<PaintBoxWidget*>(found->second)->Invalidate(damage);
}

void QtBackend::PictureChanged(TPaintBox& box) {
  const auto found = state_->shown.widgets.find(&box);
  if (found == state_->shown.widgets.end()) return;  // not shown yet: Show describes it as it is
  static_cast<PaintBoxWidget*>(found->second)->Describe(box);
}

void QtBackend::ReportError(std::string_view message) {
  auto* dialog =
      new QMessageBox(QMessageBox::Critical, QApplication::applicationName(),
                      QString::fromUtf8(message.data(), static_cast<int>(message.size())),
                      QMessageBox::Ok, state_->shown.window.get());
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setModal(false);
  dialog->show();
}

QWidget* QtBackend::NativeWidget(const TComponent& component) const {
  const auto found = state_->shown.widgets.find(&component);
  return found == state_->shown.widgets.end() ? nullptr : found->second;
}

QWidget* QtBackend::NativeWindow() const {
  return state_->shown.window.get();
}

}  // namespace ringwave::qt
