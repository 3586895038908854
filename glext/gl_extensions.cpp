#include "glext/gl_extensions.h"

// The flags and entry points start false and null: nothing is offered until the loader says so.
namespace glext {

#define GLEXT_DEFINE_FLAG(search, flag, ...) bool flag = false;
GLEXT_ROWS(GLEXT_DEFINE_FLAG)
#undef GLEXT_DEFINE_FLAG

#define GLEXT_DEFINE_POINTER(type, name) type name = nullptr;
GLEXT_ENTRY_POINTS(GLEXT_DEFINE_POINTER)
#undef GLEXT_DEFINE_POINTER

}  // namespace glext
