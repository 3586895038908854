// The required-extension check of start-up and the text of its message box.
#include "app/required_extensions.h"

#include "glext/gl_extensions.h"

namespace {

void appendLine(RequiredExtensions& check, bool supported, const char* line) {
    (supported ? check.supported : check.missing) += line;
}

}  // namespace

RequiredExtensions CheckRequiredExtensions() {
    RequiredExtensions check;
    // Only the ARB form of DOT3 will do: the EXT form's results are scaled differently.
    appendLine(check, glext::hasArbTextureEnvDot3, "GL_ARB_texture_env_dot3\n");
    appendLine(check,
               glext::hasArbTextureEnvCrossbar || glext::hasNvTextureEnvCombine4,
               "GL_ARB_texture_env_crossbar/GL_NV_texture_env_combine4\n");
    appendLine(check, glext::hasExtBlendSubtract, "GL_EXT_blend_subtract\n");
    appendLine(check, glext::hasExtTexture3D, "GL_EXT_texture3D\n");
    appendLine(check, glext::hasExtTextureEdgeClamp, "GL_EXT_texture_edge_clamp\n");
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
