#pragma once
// Compiling and linking small GLSL programs.
#include <string_view>

#include "frontend/gl.hpp"

namespace frontend {

// Builds a program from vertex and fragment sources written without a #version line (the
// context's dialect is put before them, then `defines`: lines such as "#define X 1\n" that
// pick a variant of the sources). Returns 0 with an error line naming the program when a
// stage does not compile or the link fails.
GLuint buildProgram(std::string_view name, const char* vertexSource, const char* fragmentSource,
                    const char* defines = "");

}  // namespace frontend
