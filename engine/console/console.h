// The console: a line-based command language over a world (store keys, controls, buttons,
// operations, scenes, frames, texts), used by the in-game developer console, `--script` files
// and tests. One command a line; `#` starts a comment; a word in double quotes may hold spaces.
//
//   scene NAME            load the scene at once and run its first frame
//   scene                 prints "scene = GamePlay", the scene now loaded
//   frames N              advance N frames
//   seconds S             advance frames until S seconds of real time have passed
//   timescale             prints "timescale = 0.5", the scale frames run at (0 while paused)
//   int KEY / str KEY     prints "KEY = 42" / "KEY = unlocked" from the store
//   setint KEY N / setstr KEY TEXT
//   hold C / release C    a control held from the next frame on / let go
//   press C               pressed in the next frame, held for that frame only
//   axis C VALUE          a control's raw axis from the next frame on
//   tap OBJECT            press the UI button on the named object, as a finger on its middle
//                         would: an error names the dialog or picture covering it, or what hides it;
//                         an object in the world with a collider (a barrel) hears the tap itself
//   click X Y             press at a point of the 1280 x 720 screen; prints what it pressed
//                         ("click: pressed \"Start\""), what took it, or "click: nothing there"
//   call TYPE OP [ARG..]  call an operation of the one active component of that type
//   call OBJECT TYPE OP [ARG..]  the same of the component on the named object (or path)
//   get TYPE FIELD        prints "TYPE.FIELD = value" of the one active component of that type
//   get OBJECT TYPE FIELD the same of the component on the named object (active or not)
//   set TYPE FIELD VALUE / set OBJECT TYPE FIELD VALUE
//                         FIELD is a name (SelectedLevels), a list's entry (totalZombies[3],
//                         from 0) or a member of a list's record (levelDetails[2].LevelTime);
//                         a list itself reads as its length and is set entry by entry. Values
//                         print as they are set: 42, 0.5, true/false, text, an object's name
//                         (the carrier's, for a component) or none
//   count TYPE            prints "TYPE: 3 active"
//   objects TAG           prints "TAG: Walker1 Walker2" (or "TAG: none"), active ones in creation order
//   place OBJECT X Y Z    set the object's world position
//   text OBJECT           prints "OBJECT: " and the text it shows
//   shown OBJECT          prints "OBJECT: shown" or "OBJECT: hidden"
//   log                   prints the log lines written since the last `log`
//   sounds                prints the sounds started since the last `sounds`
//   opened                prints the web addresses opened so far
//   hash                  prints "hash = " and the state hash
//
// Games may add commands of their own (addCommand). An unknown name (type, field, object),
// a type with more than one active component where one is meant, or a value of the wrong
// kind is an error.
#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

namespace dm {

class World;

struct ConsoleResult {
  bool ok = true;
  std::string error;  // what was wrong, when !ok
};

class Console {
 public:
  // Frames advanced by `frames` and `seconds` last `frameTime` real seconds each.
  Console(World& world, std::ostream& out, float frameTime = 1.0f / 60.0f);

  // Runs one line. Empty lines and comments do nothing.
  ConsoleResult execute(std::string_view line);
  // Runs a whole script; stops at the first error with "line N: <error>" on `err`.
  // Returns the process exit code: 0, or 2 on an error.
  int run(std::istream& script, std::ostream& err);

  using Handler = std::function<ConsoleResult(const std::vector<std::string>& args)>;
  // A handler that prints is handed the console's output at the moment it runs, so it answers
  // wherever the command was typed (the window's panel takes the output over after startup).
  using AnsweringHandler = std::function<ConsoleResult(const std::vector<std::string>& args, std::ostream& out)>;
  void addCommand(std::string name, std::string usage, Handler handler);
  void addCommand(std::string name, std::string usage, AnsweringHandler handler);

  // Advances one frame (what `frames 1` does); the window mode steps the world itself.
  void stepFrame();
  float frameTime() const { return frameTime_; }
  World& world() { return world_; }
  std::ostream& out() { return *out_; }
  // Where printed answers go from now on (the window's console panel takes them over).
  void setOutput(std::ostream& out) { out_ = &out; }

  // Splits a line into words: spaces separate, double quotes group, '#' outside quotes ends.
  static bool split(std::string_view line, std::vector<std::string>& words, std::string& error);

 private:
  struct Command {
    std::string name;
    std::string usage;
    AnsweringHandler handler;
  };
  const Command* find(std::string_view name) const;
  void addBuiltins();

  World& world_;
  std::ostream* out_;
  float frameTime_;
  std::vector<Command> commands_;
};

// A hash of the world's state: the scene, frame and step counts, game time, time scale and
// the random source's place; every object (in creation order) with its name, active flags,
// transform and text; and every store key with its value. Two runs with the same seed and
// script give the same hash; another seed or frame time gives another.
std::uint64_t stateHash(World& world);

}  // namespace dm
