// SPDX-License-Identifier: MIT
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

namespace ringwave {

class TObject {
 public:
  TObject() = default;
  TObject(const TObject&) = delete;
  TObject& operator=(const TObject&) = delete;
  virtual ~TObject() = default;
};

// An event handler bound by name: the handler's name travels with it, so whoever runs it can say
// which one ran (or which one failed). The name is the event's own, whatever it was built from.
// Copies share one binding, so that a copy taken to run the handler keeps it whole, name and
// captures, even when the handler destroys the component it was bound to.
class TNotifyEvent {
 public:
  TNotifyEvent() = default;
  TNotifyEvent(std::string name, std::function<void(TObject& sender)> handler)
      : binding_(std::make_shared<const Binding>(std::move(name), std::move(handler))) {}

  bool IsBound() const { return binding_ != nullptr && binding_->Handler; }
  std::string_view Name() const {
    return binding_ != nullptr ? binding_->Name : std::string_view();
  }
  void operator()(TObject& sender) const { binding_->Handler(sender); }

 private:
  struct Binding {
    Binding(std::string name, std::function<void(TObject& sender)> handler)
        : Name(std::move(name)), Handler(std::move(handler)) {}
    std::string Name;
    std::function<void(TObject& sender)> Handler;
  };
  std::shared_ptr<const Binding> binding_;
};

class TComponent : public TObject {
 public:
  explicit TComponent(std::string name) : name_(std::move(name)) {}
  const std::string& Name() const { return name_; }

 private:
  std::string name_;
};

}  // namespace ringwave
