#include "glext/gl_extensions.h"

#include "platform/extension_list.h"

namespace glext {

PROC ExtensionLoader::entryPoint(const char* name) {
    return platform::usableEntryPoint(procAddress(name));
}

// Sets the row's flag and says whether the row's own entry points are to be fetched.
bool ExtensionLoader::probe(Search search, HDC hdc, bool& flag, const char* extension,
                            const char* alternative) {
    switch (search) {
    case Search::Gl: flag = hasGlExtension(extension); return flag;
    case Search::GlElse:
        flag = hasGlExtension(extension) || hasGlExtension(alternative);
        return flag;
    case Search::Wgl: flag = hasWglExtension(hdc, extension); return flag;
    case Search::Texture3D:
        flag = hasGlExtension(extension);
        if (flag) return true;
        // OpenGL 1.2 made 3D textures core; a driver that no longer lists the extension still
        // exports the function, which takes the same arguments.
        glTexImage3DEXT = reinterpret_cast<PFNGLTEXIMAGE3DEXTPROC>(entryPoint("glTexImage3D"));
        flag = glTexImage3DEXT != nullptr;
        return false;
    case Search::BlendEquation:
        // GL_EXT_blend_minmax, the row before, brings the same glBlendEquationEXT.
        flag = hasGlExtension(extension);
        return flag || hasExtBlendMinmax;
    }
    return false;
}

void ExtensionLoader::loadGlExtensions(HDC hdc) {
    // Everything starts out absent, so that a row that is not found leaves nothing set.
#define GLEXT_CLEAR_FLAG(search, flag, ...) flag = false;
#define GLEXT_CLEAR_POINTER(type, name)     name = nullptr;
    GLEXT_ROWS(GLEXT_CLEAR_FLAG)
    GLEXT_ENTRY_POINTS(GLEXT_CLEAR_POINTER)
#undef GLEXT_CLEAR_FLAG
#undef GLEXT_CLEAR_POINTER

    // Row by row in table order; an entry point the driver does not return is stored as null
    // and leaves its flag set.
    bool fetchRow = false;
#define GLEXT_LOAD_ROW(search, flag, ...) fetchRow = probe(Search::search, hdc, flag, __VA_ARGS__);
#define GLEXT_LOAD_FN(type, name) \
    if (fetchRow) name = reinterpret_cast<type>(entryPoint(#name));
    GLEXT_TABLE(GLEXT_LOAD_ROW, GLEXT_LOAD_FN)
#undef GLEXT_LOAD_ROW
#undef GLEXT_LOAD_FN
}

}  // namespace glext
