// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/Component.h"
#include "platform/Controls.h"
#include "platform/FormHost.h"
#include "platform/Timer.h"

namespace ringwave {

enum class ComponentClass { Button, PaintBox, Timer };

// One component of a form description. A property that does not apply to the class is ignored.
struct ComponentDescription {
  ComponentClass Class = ComponentClass::Button;
  std::string_view Name = {};
  std::int32_t Left = 0;
  std::int32_t Top = 0;
  std::int32_t Width = 0;
  std::int32_t Height = 0;
  std::string_view Caption = {};
  std::int32_t TabOrder = 0;
  bool Enabled = true;
  std::uint32_t Interval = 1000;
  // OnClick of a button, OnTimer of a timer: a published method's name.
  std::string_view OnEvent = {};
  // A paint box's accessible description in each state of its picture.
  PictureDescriptions Descriptions = {};
};

// What a form class is built from: the window's properties and its components in creation order,
// bound to the class by the names of its published fields and methods.
struct FormDescription {
  std::int32_t Left = 0;
  std::int32_t Top = 0;
  std::int32_t ClientWidth = 0;
  std::int32_t ClientHeight = 0;
  std::string_view Caption = {};
  std::span<const ComponentDescription> Components = {};
};

// When set, a form class must come with a description; creating one without fails.
inline bool RequireDerivedFormResource = false;

class EResNotFound : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class TForm : public TComponent {
 public:
  // Fails with EResNotFound, naming the class, when RequireDerivedFormResource is set and the
  // class has no description.
  TForm(FormHost& owner, std::string_view className, const FormDescription* resource);

  std::string_view ClassName() const { return className_; }
  std::int32_t Left = 0;
  std::int32_t Top = 0;
  std::int32_t ClientWidth = 0;
  std::int32_t ClientHeight = 0;
  std::string Caption;

  const std::vector<std::unique_ptr<TComponent>>& Components() const { return components_; }
  // The controls as the backends and the application show and serve them: the buttons in tab
  // order, the lowest TabOrder first and creation order among equals, which is the order in which
  // the focus goes round; the paint boxes in creation order.
  std::vector<TButton*> ButtonsInTabOrder() const;
  const std::vector<TPaintBox*>& PaintBoxes() const { return paintBoxes_; }

  // Builds the form from its description: its properties, then its components in order with
  // theirs, then the binding of published fields and handlers. Whoever creates a form calls it
  // once, right after construction (TApplication::CreateForm does): the binding calls the class's
  // own virtual methods, which its constructor could not.
  void Load();

  // Closing the main form ends the application.
  void Close();

 protected:
  // The published members that the description binds by name.
  virtual void BindField(std::string_view name, TComponent& component);
  virtual TNotifyEvent MethodAddress(std::string_view name);

 private:
  TComponent& Create(const ComponentDescription& description);

  FormHost& owner_;
  std::string className_;
  const FormDescription* resource_;
  std::vector<std::unique_ptr<TComponent>> components_;
  // Each of components_ that is one, not owned.
  std::vector<TButton*> buttons_;
  std::vector<TPaintBox*> paintBoxes_;
};

// A form class's published members, as one table: fields by the component types they hold, and
// handlers.
template <class Form>
struct Published {
  using Field = std::variant<TButton * Form::*, TPaintBox * Form::*, TTimer * Form::*>;
  struct FieldEntry {
    std::string_view Name;
    Field Address;
  };
  struct MethodEntry {
    std::string_view Name;
    void (Form::*Address)(TObject& sender);
  };
  std::span<const FieldEntry> Fields;
  std::span<const MethodEntry> Methods;

  // Sets the field of that name; a name or a type the class does not publish is a description
  // fault.
  void BindField(Form& form, std::string_view name, TComponent& component) const {
    for (const auto& entry : Fields) {
      if (entry.Name != name) continue;
      std::visit(
          [&](auto address) {
            using Target = std::remove_pointer_t<std::remove_reference_t<decltype(form.*address)>>;
            auto* typed = dynamic_cast<Target*>(&component);
            if (typed == nullptr) throw EResNotFound(std::string(name) + " has the wrong class");
            form.*address = typed;
          },
          entry.Address);
      return;
    }
    throw EResNotFound(std::string(form.ClassName()) + " has no field " + std::string(name));
  }

  TNotifyEvent MethodAddress(Form& form, std::string_view name) const {
    for (const auto& entry : Methods) {
      if (entry.Name == name) {
        return TNotifyEvent(
            std::string(entry.Name),
            [&form, address = entry.Address](TObject& sender) { (form.*address)(sender); });
      }
    }
    throw EResNotFound(std::string(form.ClassName()) + " has no method " + std::string(name));
  }
};

// The base of a form class that publishes its members in one Published table: it binds the
// description's fields and handlers through that table, so the class only states it.
template <class Form>
class TPublishedForm : public TForm {
 public:
  TPublishedForm(FormHost& owner, std::string_view className, const FormDescription* resource,
                 const Published<Form>& members)
      : TForm(owner, className, resource), members_(members) {}

 protected:
  void BindField(std::string_view name, TComponent& component) final {
    members_.BindField(Self(), name, component);
  }
  TNotifyEvent MethodAddress(std::string_view name) final {
    return members_.MethodAddress(Self(), name);
  }

 private:
  Form& Self() { return static_cast<Form&>(*this); }

  const Published<Form>& members_;
};

}  // namespace ringwave
