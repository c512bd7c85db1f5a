#pragma once

// The one place the GL headers come in: OpenGL ES 3.0, linked directly (libGLESv2).
#include <GLES3/gl3.h>
