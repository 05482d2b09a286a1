#pragma once
// OpenGL declarations for the front-end: 3.3 core on the desktop, where Mesa's libraries
// export every core function (no loader needed), and OpenGL ES 3.0 (WebGL 2) in a browser.
#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES 1
#endif
#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <GL/glcorearb.h>
#endif
