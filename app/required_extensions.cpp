// The required-extension check of start-up and the text of its message box.
#include "app/required_extensions.h"

#include "glext/gl_extensions.h"

namespace {

void appendLine(RequiredExtensions& check, bool supported, const char* line) {
    (supported ? check.supported : check.missing) += line;
}

// The floor pass draws with four texture units at once, and the passes call these entry points
// without looking at a flag: a driver that lists the extension but falls short must be refused
// here, not found out by a null call in the first frame.
bool multitextureUsable() {
    if (!glext::hasArbMultitexture || !glext::glActiveTextureARB || !glext::glMultiTexCoord2fARB ||
        !glext::glMultiTexCoord3fARB)
        return false;
    GLint units = 0;
    glGetIntegerv(GL_MAX_TEXTURE_UNITS_ARB, &units);
    return units >= 4;
}

}  // namespace

RequiredExtensions CheckRequiredExtensions() {
    RequiredExtensions check;
    // Only the ARB form of DOT3 will do: the EXT form's results are scaled differently.
    appendLine(check, glext::hasArbTextureEnvDot3, "GL_ARB_texture_env_dot3\n");
    appendLine(check,
               glext::hasArbTextureEnvCrossbar || glext::hasNvTextureEnvCombine4,
               "GL_ARB_texture_env_crossbar/GL_NV_texture_env_combine4\n");
    // The frame commits the blend equation and the set-up uploads the light volume through
    // these pointers, so a listed extension whose function is missing does not count either.
    appendLine(
        check, glext::hasExtBlendSubtract && glext::glBlendEquationEXT, "GL_EXT_blend_subtract\n");
    appendLine(check, glext::hasExtTexture3D && glext::glTexImage3DEXT, "GL_EXT_texture3D\n");
    appendLine(check, glext::hasExtTextureEdgeClamp, "GL_EXT_texture_edge_clamp\n");
    appendLine(check, multitextureUsable(), "GL_ARB_multitexture\n");
    return check;
}

CString MissingExtensionsText(const RequiredExtensions& check) {
    CString text = "The following required OpenGL extensions are supported:\n\n";
    text += check.supported;
    text +=
        "\nToo bad, these required OpenGL extension aren't supported by the graphic card and "
        "driver you're using:\n\n";
    text += check.missing;
    text += "\nThis application will now exit.";
    return text;
}

CString NoContextText(const char* reason) {
    CString text = "No OpenGL context could be created for the window:\n\n";
    text += reason;
    text += "\n\nThis application will now exit.";
    return text;
}
