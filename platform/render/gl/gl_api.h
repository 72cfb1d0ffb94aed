#pragma once
// The OpenGL ES 3 entry points: through libepoxy on the desktop, where the driver's functions
// are found at run time, and straight from the browser's WebGL 2 in the web build.

#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif
