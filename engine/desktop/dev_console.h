// The developer console in the window: the runtime's command language typed into a Dear
// ImGui panel, its answers shown above the input line. Opened and closed with the backquote
// key or F1; while it is open it has the keyboard, and the game's controls are let go.
#pragma once

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/desktop/graphics_api.h"

union SDL_Event;
struct SDL_Window;

namespace dm {
class World;
class Console;
}  // namespace dm

namespace dm::desktop {

class DevConsole {
 public:
  // Runs its commands through `console` (the game's, with the game's own commands), whose
  // answers it takes over for its panel.
  explicit DevConsole(Console& console);
  ~DevConsole();
  DevConsole(const DevConsole&) = delete;
  DevConsole& operator=(const DevConsole&) = delete;

  bool init(SDL_Window* window, void* glContext, GraphicsApi api);
  // Returns true when the event was the console's (its key, or typing while open).
  bool handle(const SDL_Event& event);
  // Draws the panel when open; returns whether it drew.
  bool draw();
  bool open() const { return open_; }
  void toggle();
  Console& console() { return console_; }

 private:
  void submit();

  std::ostringstream out_;
  Console& console_;
  std::ostream& previousOutput_;  // given back to the console when the panel goes
  std::vector<std::string> lines_;
  char input_[256] = {};
  bool open_ = false;
  bool ready_ = false;
  bool focusInput_ = false;
};

}  // namespace dm::desktop
