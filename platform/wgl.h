// GDI and WGL: the window's device context, its pixel format, the OpenGL rendering context and
// the entry-point lookup. On Windows they are gdi32's and opengl32's own; elsewhere each back end
// defines them (platform/back_end.h) over its own OpenGL windows.
#pragma once

#include "platform/back_end.h"
