#pragma once
// OpenGL 3.3 core declarations for the front-end. Entry points are linked directly: Mesa's
// libraries export every core function, so no loader is needed.
#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES 1
#endif
#include <GL/glcorearb.h>
