/*
 * Passes typed lines to the command console and shows the answers in an ImGui panel. Construction
 * redirects the console's output into a local stream, which submit() drains into the scroll-back
 * after each command. Events reach the panel through handle(), and draw() calls submit() when
 * Enter is pressed in the input field. Until init() has succeeded, both handle() and draw() do
 * nothing and return false.
 */
#include "engine/desktop/dev_console.h"

#include <SDL.h>
#include <imgui.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>

#include "engine/console/console.h"

namespace dm::desktop {

namespace {
constexpr std::size_t kKeptLines = 500;  // scroll-back; older answers drop off the top

// Key repeats are ignored, so holding the key does not flip the panel open and shut. Scancodes
// name a physical key, whatever the keyboard layout.
bool isConsoleKey(const SDL_Event& e) {
  return e.type == SDL_KEYDOWN && !e.key.repeat &&
         (e.key.keysym.scancode == SDL_SCANCODE_GRAVE || e.key.keysym.scancode == SDL_SCANCODE_F1);
}
}  // namespace

DevConsole::DevConsole(Console& console) : console_(console), previousOutput_(console.out()) {
  console_.setOutput(out_);
}

// Gives the earlier stream back first, because out_ dies with this object. The ImGui backends go
// before the context they depend on.
DevConsole::~DevConsole() {
  console_.setOutput(previousOutput_);
  if (!ready_) return;
  ImGui_ImplOpenGL3_Shutdown();
  ImGui_ImplSDL2_Shutdown();
  ImGui::DestroyContext();
}

bool DevConsole::init(SDL_Window* window, void* glContext, GraphicsApi api) {
  IMGUI_CHECKVERSION();
  ImGui::CreateContext();
  ImGui::GetIO().IniFilename = nullptr;  // the panel's place is not worth a file
  ImGui::StyleColorsDark();
  if (!ImGui_ImplSDL2_InitForOpenGL(window, glContext) || !ImGui_ImplOpenGL3_Init(api == GraphicsApi::Gles30 ? "#version 300 es" : "#version 330 core")) {
    ImGui::DestroyContext();
    return false;
  }
  ready_ = true;
  lines_.push_back("Developer console: type a command (scene, frames, int, setint, tap, call ...); ` closes.");
  return true;
}

void DevConsole::toggle() {
  open_ = !open_;
  focusInput_ = open_;
}

bool DevConsole::handle(const SDL_Event& e) {
  if (!ready_) return false;
  if (isConsoleKey(e)) {
    toggle();
    return true;
  }
  if (!open_) return false;
  ImGui_ImplSDL2_ProcessEvent(&e);
  // ImGui updates the capture flags when a frame begins, so they describe the last drawn panel.
  // Mouse motion is forwarded above but never claimed.
  const ImGuiIO& io = ImGui::GetIO();
  const bool keyboard = e.type == SDL_KEYDOWN || e.type == SDL_KEYUP || e.type == SDL_TEXTINPUT;
  const bool mouse = e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_MOUSEBUTTONUP || e.type == SDL_MOUSEWHEEL;
  return (keyboard && io.WantCaptureKeyboard) || (mouse && io.WantCaptureMouse);
}

void DevConsole::submit() {
  const std::string line = input_;
  input_[0] = '\0';
  if (line.empty()) return;
  lines_.push_back("> " + line);
  const ConsoleResult r = console_.execute(line);
  std::string answer = out_.str();
  out_.str({});
  std::size_t start = 0;
  // An answer of "a\nb\n" gives two lines with no empty third; a last piece without a newline is
  // kept.
  while (start < answer.size()) {
    const std::size_t end = answer.find('\n', start);
    lines_.push_back(answer.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  if (!r.ok) lines_.push_back("error: " + r.error);
  if (lines_.size() > kKeptLines) lines_.erase(lines_.begin(), lines_.begin() + static_cast<long>(lines_.size() - kKeptLines));
}

bool DevConsole::draw() {
  if (!ready_ || !open_) return false;
  ImGui_ImplOpenGL3_NewFrame();
  ImGui_ImplSDL2_NewFrame();
  ImGui::NewFrame();
  const ImGuiIO& io = ImGui::GetIO();
  ImGui::SetNextWindowPos(ImVec2(0, 0), ImGuiCond_Always);
  ImGui::SetNextWindowSize(ImVec2(io.DisplaySize.x, io.DisplaySize.y * 0.45f), ImGuiCond_Always);
  ImGui::Begin("Console", nullptr, ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove);
  const float inputHeight = ImGui::GetFrameHeightWithSpacing();
  ImGui::BeginChild("lines", ImVec2(0, -inputHeight));
  for (const std::string& l : lines_) ImGui::TextUnformatted(l.c_str());
  // Follows new lines only when the view is already at the bottom, so a reader who scrolled up
  // stays there.
  if (ImGui::GetScrollY() >= ImGui::GetScrollMaxY()) ImGui::SetScrollHereY(1.0f);
  ImGui::EndChild();
  ImGui::PushItemWidth(-1);
  if (focusInput_) {
    ImGui::SetKeyboardFocusHere();
    focusInput_ = false;
  }
  if (ImGui::InputText("##input", input_, sizeof input_, ImGuiInputTextFlags_EnterReturnsTrue)) {
    submit();
    // Enter takes the focus from the field; -1 returns it to the widget just submitted, ready for
    // the next command.
    ImGui::SetKeyboardFocusHere(-1);
  }
  ImGui::PopItemWidth();
  ImGui::End();
  ImGui::Render();
  ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
  return true;
}

}  // namespace dm::desktop
