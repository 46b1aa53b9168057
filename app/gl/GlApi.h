#pragma once
// The one include for OpenGL calls: glad's loader, generated at configure time for desktop GL 3.3
// core and GLES 3.0 together. Only the code under app/gl (and the window that makes the context)
// includes it; the engine never does.
#include <glad/gl.h>
