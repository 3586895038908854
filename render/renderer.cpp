#include "render/renderer.h"

#include "glext/gl_extensions.h"
#include "render/texture.h"

namespace {

constexpr int noTexture = -1;

int queryUnitCount() {
    if (!glext::hasArbMultitexture) return 1;
    GLint units = 0;
    glGetIntegerv(GL_MAX_TEXTURE_UNITS_ARB, &units);
    // A driver that claims the extension reports at least two units; never build empty arrays.
    return units > 0 ? units : 1;
}

}  // namespace

// The initial current values are OpenGL's defaults for a fresh context, so the Renderer must be
// constructed on a context in its default state.
Renderer::Renderer()
    : unitCount(queryUnitCount()),
      activeUnit(0),
      currentTexture(new int[unitCount]),
      pendingTexture(new int[unitCount]),
      currentMode(new int[unitCount]),
      pendingMode(new int[unitCount]),
      pendingSrc(GL_ONE),
      pendingDst(GL_ZERO),
      currentSrc(GL_ONE),
      currentDst(GL_ZERO),
      currentEquation(GL_FUNC_ADD_EXT),
      pendingEquation(GL_FUNC_ADD_EXT),
      blendEnabled(false) {
    resetPending();
    for (int u = 0; u < unitCount; ++u) {
        currentTexture[u] = noTexture;
        currentMode[u] = Modulate;
    }
}

Renderer::~Renderer() {
    for (int i = 0; i < textures.elementCount; ++i) delete textures.elements[i];
    delete[] currentTexture;
    delete[] pendingTexture;
    delete[] currentMode;
    delete[] pendingMode;
}

// A handle that names no texture switches the unit off, as -1 does, rather than reach apply.
void Renderer::setPendingTexture(int unit, int handle) {
    if (unit < unitCount) pendingTexture[unit] = texture(handle) ? handle : noTexture;
}

void Renderer::setPendingMode(int unit, int mode) {
    if (unit < unitCount) pendingMode[unit] = mode;
}

bool Renderer::setTexture(int t0) {
    setPendingTexture(0, t0);
    return true;
}

bool Renderer::setTextures(int t0, int t1, int t2) {
    setPendingTexture(0, t0);
    setPendingTexture(1, t1);
    setPendingTexture(2, t2);
    return true;
}

bool Renderer::setTextures(int t0, int t1, int t2, int t3) {
    setTextures(t0, t1, t2);
    setPendingTexture(3, t3);
    return true;
}

bool Renderer::setTextureModes(int m0, int m1, int m2) {
    setPendingMode(0, m0);
    setPendingMode(1, m1);
    setPendingMode(2, m2);
    return true;
}

bool Renderer::setTextureModes(int m0, int m1, int m2, int m3) {
    setTextureModes(m0, m1, m2);
    setPendingMode(3, m3);
    return true;
}

bool Renderer::setBlend(GLenum srcFactor, GLenum dstFactor) {
    pendingSrc = srcFactor;
    pendingDst = dstFactor;
    return true;
}

bool Renderer::setBlendEquation(GLenum mode) {
    pendingEquation = mode;
    return true;
}

bool Renderer::setActiveUnit(int unitIndex) {
    if (glext::hasArbMultitexture && unitIndex != activeUnit) {
        glext::glActiveTextureARB(GL_TEXTURE0_ARB + unitIndex);
        activeUnit = unitIndex;
    }
    return true;
}

void Renderer::resetPending() {
    for (int u = 0; u < unitCount; ++u) {
        pendingTexture[u] = noTexture;
        pendingMode[u] = Modulate;
    }
    pendingSrc = GL_ONE;
    pendingDst = GL_ZERO;
    pendingEquation = GL_FUNC_ADD_EXT;
}

void Renderer::switchUnitOff(int unit) {
    Texture* current = texture(currentTexture[unit]);
    setActiveUnit(unit);
    current->unbind();
    glDisable(current->textureTarget);
    currentTexture[unit] = noTexture;
}

void Renderer::applyUnitTexture(int unit) {
    int wanted = pendingTexture[unit];
    int held = currentTexture[unit];
    setActiveUnit(unit);
    if (held == wanted) return;
    Texture* next = texture(wanted);
    if (held == noTexture) {
        glEnable(next->textureTarget);
    } else {
        Texture* current = texture(held);
        current->unbind();
        // The target enable must change before the bind, or the unit samples the old target.
        if (next->textureTarget != current->textureTarget) {
            glDisable(current->textureTarget);
            glEnable(next->textureTarget);
        }
    }
    next->bind();
    currentTexture[unit] = wanted;
}

bool Renderer::apply() {
    for (int u = 0; u < unitCount; ++u) {
        if (pendingTexture[u] == noTexture) {
            // A unit switched off keeps its mode: it is set again only when a pass changes it.
            if (currentTexture[u] != noTexture) switchUnitOff(u);
            continue;
        }
        applyUnitTexture(u);
        if (pendingMode[u] != currentMode[u]) {
            applyTextureMode(u, pendingMode[u]);
            currentMode[u] = pendingMode[u];
        }
    }
    commitBlend(pendingSrc, pendingDst);
    if (pendingEquation != currentEquation) {
        glext::glBlendEquationEXT(pendingEquation);
        currentEquation = pendingEquation;
    }
    resetPending();
    return true;
}

// (GL_ONE, GL_ZERO) means "no blending": it switches blending off and leaves the cached factors,
// so a later pass with the same factors as before needs no glBlendFunc.
void Renderer::commitBlend(GLenum srcFactor, GLenum dstFactor) {
    if (srcFactor == GL_ONE && dstFactor == GL_ZERO) {
        if (blendEnabled) {
            glDisable(GL_BLEND);
            blendEnabled = false;
        }
        return;
    }
    if (srcFactor != currentSrc || dstFactor != currentDst) {
        glBlendFunc(srcFactor, dstFactor);
        currentSrc = srcFactor;
        currentDst = dstFactor;
    }
    if (!blendEnabled) {
        glEnable(GL_BLEND);
        blendEnabled = true;
    }
}

bool Renderer::releaseTextures() {
    for (int u = 0; u < unitCount; ++u)
        if (currentTexture[u] != noTexture) switchUnitOff(u);
    for (int i = 0; i < textures.elementCount; ++i)
        if (textures.elements[i]) textures.elements[i]->unload();
    return true;
}
