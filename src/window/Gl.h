#pragma once

// OpenGL 3.3 core through GLVND's libGL, which dispatches to the context SDL made, GLX or EGL.
#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES 1
#endif
#include <GL/gl.h>
#include <GL/glext.h>
