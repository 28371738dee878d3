// Compiling and linking GLSL programs, with the driver's message in the log when one fails.
#pragma once

#include <string>

namespace dm::desktop {

// Returns 0 and fills `error` when a stage does not compile or the program does not link.
unsigned buildProgram(const char* vertexSource, const char* fragmentSource, std::string& error);

}  // namespace dm::desktop
