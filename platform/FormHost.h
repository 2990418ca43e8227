// SPDX-License-Identifier: MIT
#pragma once

#include "platform/BeatClock.h"
#include "platform/Colour.h"
#include "platform/Component.h"

namespace ringwave {

// What a form and its controls ask of the application that owns them, as TimerDispatcher is what
// the beat clock asks of it for the timers: the application implements both, so nothing below it
// needs to know it.
class FormHost {
 public:
  virtual ~FormHost() = default;
  // Runs one handler as the event loop does: an exception that escapes it is reported and the loop
  // goes on. The handler is a copy, which stays whole while it runs: the handler may destroy its
  // sender, and with it the sender's own event.
  virtual void Dispatch(TObject& sender, TNotifyEvent handler) = 0;
  // Called once an event has been handled: each paint box asks for one repaint of what changed,
  // so the screen never shows half of an event, and what it Shows is brought up to date.
  virtual void EventDone() = 0;
  // Closing the main form ends the loop.
  virtual void Terminate() = 0;
  // The clock that the form's timers run on, and the colour of a window before anything is drawn.
  virtual BeatClock& Clock() = 0;
  virtual TColor WindowColour() const = 0;
};

}  // namespace ringwave
