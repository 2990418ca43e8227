// SPDX-License-Identifier: MIT
#include "platform/Form.h"

#include <algorithm>

namespace ringwave {

// Turns a FormDescription into live components bound to the form class. The constructor only
// stores the description and refuses a missing one when RequireDerivedFormResource is set; Load
// does the building. It has Create make each component, then resolves names through the virtual
// BindField and MethodAddress. components_ owns what Create makes, while buttons_ and paintBoxes_
// point into it.
TForm::TForm(FormHost& owner, std::string_view className, const FormDescription* resource)
    : TComponent(std::string(className.substr(className.starts_with('T') ? 1 : 0))),
      owner_(owner),
      className_(className),
      resource_(resource) {
  if (resource_ == nullptr && RequireDerivedFormResource) {
    throw EResNotFound("Form resource " + className_ + " not found");
  }
}

std::vector<TButton*> TForm::ButtonsInTabOrder() const {
  std::vector<TButton*> buttons = buttons_;
  // Sorts a copy, so buttons_ keeps creation order. Stability settles ties: buttons A, B, C with
  // TabOrder 1, 0, 1 come out as B, A, C.
  std::stable_sort(buttons.begin(), buttons.end(), [](const TButton* first, const TButton* second) {
    return first->TabOrder < second->TabOrder;
  });
  return buttons;
}

void TForm::Close() {
  owner_.Terminate();
}

// Reached only when a form class does not override it, so a description with any component then
// fails to load.
void TForm::BindField(std::string_view name, TComponent&) {
  throw EResNotFound(className_ + " has no field " + std::string(name));
}

TNotifyEvent TForm::MethodAddress(std::string_view name) {
  throw EResNotFound(className_ + " has no method " + std::string(name));
}

void TForm::Load() {
  if (resource_ == nullptr) return;
  Left = resource_->Left;
  Top = resource_->Top;
  ClientWidth = resource_->ClientWidth;
  ClientHeight = resource_->ClientHeight;
  Caption = resource_->Caption;

  std::vector<TComponent*> created;
  for (const auto& description : resource_->Components) created.push_back(&Create(description));

  // Binding starts once every component exists; created[i] matches Components[i] because Create
  // returns one component per description.
  for (std::size_t i = 0; i < created.size(); ++i) {
    const auto& description = resource_->Components[i];
    BindField(description.Name, *created[i]);
    if (description.OnEvent.empty()) continue;
    auto handler = MethodAddress(description.OnEvent);
    // The component is a button or a timer, so the handler is moved at most once. For a paint box
    // the name must still resolve, but the handler is dropped.
    if (auto* button = dynamic_cast<TButton*>(created[i])) button->OnClick = std::move(handler);
    if (auto* timer = dynamic_cast<TTimer*>(created[i])) timer->SetOnTimer(std::move(handler));
  }
}

TComponent& TForm::Create(const ComponentDescription& description) {
  const std::string name(description.Name);
  std::unique_ptr<TComponent> component;
  switch (description.Class) {
    case ComponentClass::Button: {
      auto button = std::make_unique<TButton>(name, owner_);
      button->Left = description.Left;
      button->Top = description.Top;
      button->Width = description.Width;
      button->Height = description.Height;
      button->Caption = description.Caption;
      button->TabOrder = description.TabOrder;
      // The pointer stays valid after the move below, which transfers ownership and leaves the
      // button where it is.
      buttons_.push_back(button.get());
      component = std::move(button);
      break;
    }
    case ComponentClass::PaintBox: {
      auto box = std::make_unique<TPaintBox>(name, description.Width, description.Height,
                                             owner_.WindowColour());
      box->Left = description.Left;
      box->Top = description.Top;
      box->Descriptions = description.Descriptions;
      paintBoxes_.push_back(box.get());
      component = std::move(box);
      break;
    }
    case ComponentClass::Timer: {
      // Applied before OnTimer is bound, so a timer never starts while the form is being built.
      auto timer = std::make_unique<TTimer>(name, owner_.Clock());
      timer->SetEnabled(description.Enabled);
      timer->SetInterval(description.Interval);
      component = std::move(timer);
      break;
    }
  }
  components_.push_back(std::move(component));
  return *components_.back();
}

}  // namespace ringwave
