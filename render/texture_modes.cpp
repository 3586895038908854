// The combiner set-up of each TextureMode. The calls go to the unit made active by the caller.
#include "render/renderer.h"

#include <GL/glext.h>

namespace {

void env(GLenum name, GLint value) { glTexEnvi(GL_TEXTURE_ENV, name, value); }

// The shared shape of the combine modes. Only the RGB combiner is set: the alpha combiner keeps
// its defaults, and the DOT3_RGBA operation writes alpha itself.
void combine(GLint operation, GLint source0, GLint source1) {
    env(GL_TEXTURE_ENV_MODE, GL_COMBINE_ARB);
    env(GL_COMBINE_RGB_ARB, operation);
    env(GL_SOURCE0_RGB_ARB, source0);
    env(GL_OPERAND0_RGB_ARB, GL_SRC_COLOR);
    env(GL_SOURCE1_RGB_ARB, source1);
    env(GL_OPERAND1_RGB_ARB, GL_SRC_COLOR);
}

void scaleOne() { env(GL_RGB_SCALE_ARB, 1); }

}  // namespace

// "Next unit's texture" is the crossbar source GL_TEXTURE0_ARB + unit + 1, which the start-up
// check guarantees through GL_ARB_texture_env_crossbar or GL_NV_texture_env_combine4.
void Renderer::applyTextureMode(int unit, int mode) {
    const GLint self = GL_TEXTURE0_ARB + unit;
    const GLint next = self + 1;
    switch (mode) {
    case Modulate: env(GL_TEXTURE_ENV_MODE, GL_MODULATE); break;
    case Replace: env(GL_TEXTURE_ENV_MODE, GL_REPLACE); break;
    case Add: env(GL_TEXTURE_ENV_MODE, GL_ADD); break;
    case PreviousTimesPrimary:
        combine(GL_MODULATE, GL_PREVIOUS_ARB, GL_PRIMARY_COLOR_ARB);
        scaleOne();
        break;
    case TextureTimesNext:
        combine(GL_MODULATE, self, next);
        scaleOne();
        break;
    case PreviousTimesNext:
        combine(GL_MODULATE, GL_PREVIOUS_ARB, next);
        scaleOne();
        break;
    case PreviousPlusPrimary:
        combine(GL_ADD, GL_PREVIOUS_ARB, GL_PRIMARY_COLOR_ARB);
        scaleOne();
        break;
    case InterpolatePrimary:
        combine(GL_INTERPOLATE_ARB, GL_PREVIOUS_ARB, GL_TEXTURE);
        env(GL_SOURCE2_RGB_ARB, GL_PRIMARY_COLOR_ARB);
        env(GL_OPERAND2_RGB_ARB, GL_SRC_COLOR);
        scaleOne();
        break;
    case Dot3Previous:
        combine(GL_DOT3_RGBA_ARB, GL_PREVIOUS_ARB, GL_TEXTURE);
        scaleOne();
        break;
    case Dot3Next:
        combine(GL_DOT3_RGBA_ARB, self, next);
        scaleOne();
        break;
    default: break;  // recorded as the unit's mode by apply, but nothing to set
    }
}
