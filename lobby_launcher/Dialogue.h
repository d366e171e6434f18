// Dialogue: the lobby platform's dialogue object as the component uses it: it registers a
// source and sends framed messages to the platform's message server; its events come back
// through DialogueEvents.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>

#include "platform/com/Result.h"

namespace harbrix {

// The dialogue object's events, which the component handles.
class DialogueEvents {
 public:
  virtual void OnReceive(const std::string& source, const std::string& destination, const std::string& data) = 0;
  virtual void OnSend(const std::string& source, const std::string& destination, std::int32_t tick) = 0;
  virtual void OnError(const std::string& source, const std::string& destination, std::int32_t code) = 0;
  virtual void OnClose() = 0;

 protected:
  ~DialogueEvents() = default;
};

class Dialogue {
 public:
  virtual ~Dialogue() = default;
  // Registers the source name with the object, whose events then reach the component.
  virtual platform::com::Result RegisterSource(const std::string& source) = 0;
  // Sends one frame (header and body) from `source` to `destination`.
  virtual platform::com::Result Send(const std::string& source, const std::string& destination,
                                     std::span<const std::uint8_t> frame) = 0;
};

// Creates the dialogue object anew, its events going to `events`; null when it cannot be made.
using DialogueMaker = std::function<std::unique_ptr<Dialogue>(DialogueEvents& events)>;

}  // namespace harbrix
