#pragma once
// OpenGL ES 3.0 functions: natively through libepoxy (it works on every context, desktop GL and
// GLES, with no init call); in the browser WebGL 2 is GLES 3 and emscripten declares it itself.
#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif
