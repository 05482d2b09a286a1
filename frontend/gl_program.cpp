/*
 * Turns a pair of GLSL sources into a linked program: each stage is compiled on its own, then both
 * are attached and linked. A failure at either step logs GL's own message, deletes the objects
 * made so far and comes back as 0. A GL context must be current throughout.
 */
#include "frontend/gl_program.hpp"

#include <string>
#include <vector>

#include "platform/core/log.hpp"

namespace frontend {
namespace {

std::string infoLog(GLuint object, bool program) {
    GLint length = 0;
    if (program)
        glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
    else
        glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    // GL's length includes the terminating null and is 0 when there is no log, so one zeroed byte
    // at least keeps the result a valid empty string.
    std::vector<char> text(size_t(length > 0 ? length : 1), '\0');
    if (program)
        glGetProgramInfoLog(object, GLsizei(text.size()), nullptr, text.data());
    else
        glGetShaderInfoLog(object, GLsizei(text.size()), nullptr, text.data());
    return text.data();
}

// Every shader is written once, in the common part of GLSL 3.30 and GLSL ES 3.00; this line
// names the dialect of the context (ES 3.0 in a browser, 3.3 core on the desktop).
#ifdef __EMSCRIPTEN__
constexpr const char* kPrelude = "#version 300 es\nprecision highp float;\nprecision highp int;\n";
#else
constexpr const char* kPrelude = "#version 330 core\n";
#endif

GLuint compile(std::string_view name, GLenum stage, const char* source, const char* defines) {
    GLuint shader = glCreateShader(stage);
    // GLSL wants #version ahead of everything else, so the defines can only follow the prelude.
    // Without a length array each string is read up to its null, so `defines` may be empty but not
    // null.
    const char* sources[3] = {kPrelude, defines, source};
    glShaderSource(shader, 3, sources, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok == GL_TRUE) return shader;
    platform::logError("Frontend: shader \"" + std::string(name) + "\" (" +
                       (stage == GL_VERTEX_SHADER ? "vertex" : "fragment") + ") does not compile: " +
                       infoLog(shader, false));
    glDeleteShader(shader);
    return 0;
}

}  // namespace

GLuint buildProgram(std::string_view name, const char* vertexSource, const char* fragmentSource,
                    const char* defines) {
    GLuint vs = compile(name, GL_VERTEX_SHADER, vertexSource, defines);
    // The fragment stage is skipped once the vertex stage has failed, so only `vs` can be left
    // over to delete below.
    GLuint fs = vs ? compile(name, GL_FRAGMENT_SHADER, fragmentSource, defines) : 0;
    if (!vs || !fs) {
        if (vs) glDeleteShader(vs);
        return 0;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // An attached shader is only marked for deletion here; GL frees it together with the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok == GL_TRUE) return program;
    platform::logError("Frontend: shader \"" + std::string(name) + "\" does not link: " + infoLog(program, true));
    glDeleteProgram(program);
    return 0;
}

}  // namespace frontend
