#pragma once

#include <string>

#include "window/Gl.h"

namespace cp::window {

// Compiles and links a vertex and a fragment shader; 0 and a message in `error` when either
// fails (the driver's own words for a compile error).
GLuint linkProgram(const char* vertexSource, const char* fragmentSource, std::string& error);

}  // namespace cp::window
