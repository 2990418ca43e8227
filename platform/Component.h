// SPDX-License-Identifier: MIT
#pragma once

#include <functional>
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
// which one ran (or which one failed).
class TNotifyEvent {
 public:
  TNotifyEvent() = default;
  TNotifyEvent(std::string_view name, std::function<void(TObject& sender)> handler)
      : name_(name), handler_(std::move(handler)) {}

  bool IsBound() const { return static_cast<bool>(handler_); }
  std::string_view Name() const { return name_; }
  void operator()(TObject& sender) const { handler_(sender); }

 private:
  std::string_view name_;
  std::function<void(TObject& sender)> handler_;
};

class TComponent : public TObject {
 public:
  explicit TComponent(std::string name) : name_(std::move(name)) {}
  const std::string& Name() const { return name_; }

 private:
  std::string name_;
};

}  // namespace ringwave
