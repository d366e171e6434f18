// SdlInputSource: keyboard and mouse state kept from the SDL events as SDL queues them.
#pragma once

#include <mutex>

#include "platform/input/InputSource.h"

union SDL_Event;

namespace platform {

class Window;

// SdlInputSource watches SDL's event stream (SDL_AddEventWatch), so its state follows every key,
// button, motion, wheel and text event as soon as SDL queues it, whoever later takes the event
// records from the window. Text events give each key press the character it typed. It needs
// SDL's event subsystem (the window opens it); events pushed with SDL_PushEvent are seen too,
// which is how tests inject input. The relative pointer is SDL's relative mouse mode, which needs
// SDL's video (without it the pointer stays as it is). At most one instance at a time.
class SdlInputSource : public InputSource {
 public:
  // `window` (may be null: no window area) is the game window, which must outlive the source.
  explicit SdlInputSource(const Window* window = nullptr);
  ~SdlInputSource() override;
  SdlInputSource(const SdlInputSource&) = delete;
  SdlInputSource& operator=(const SdlInputSource&) = delete;

  void ReadKeys(KeySnapshot& keys) override;
  MouseSample ReadMouse() override;
  int TypedCharacter(int keyCode) const override;
  double Milliseconds() const override;
  PointerArea WindowArea() const override;
  void SetRelativeMouse(bool on) override;

 private:
  static int Watch(void* self, SDL_Event* event);
  void Take(const SDL_Event& event);

  const Window* m_window;
  bool m_relative = false;
  mutable std::mutex m_mutex;  // SDL may call the watch from whichever thread pushes an event
  KeySnapshot m_keys{};
  KeySnapshot m_typed{};
  int m_lastPressed = -1;
  MouseSample m_mouse;
};

// The Windows-1252 byte of a UTF-8 text's first character, 0 when it has none.
int Cp1252FromUtf8(const char* text);

}  // namespace platform
