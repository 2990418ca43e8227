// SPDX-License-Identifier: MIT
#include "platform/qt/Accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>

#include "platform/qt/FormWindow.h"
#include "platform/qt/PaintBoxWidget.h"

namespace ringwave::qt {

namespace {

// Qt asks once for each class of the object's class chain, most derived first; our widgets have
// no meta-object of their own, so they are known by their C++ type. The interface reads its name
// and description from the widget, which keeps them, so an interface that a reader still holds
// after the widget has gone reads nothing freed: Qt marks it invalid and answers for it.
QAccessibleInterface* InterfaceFor(const QString&, QObject* object) {
  if (auto* box = dynamic_cast<PaintBoxWidget*>(object)) {
    return new QAccessibleWidget(box, QAccessible::Animation);
  }
  if (auto* window = dynamic_cast<FormWindow*>(object)) {
    return new QAccessibleWidget(window, QAccessible::Window);
  }
  return nullptr;
}

}  // namespace

AccessibleInterfaces::AccessibleInterfaces() {
  QAccessible::installFactory(InterfaceFor);
}

AccessibleInterfaces::~AccessibleInterfaces() {
  QAccessible::removeFactory(InterfaceFor);
}

}  // namespace ringwave::qt
