// A Renderer on the recording OpenGL stand-in, with textures whose OpenGL names are known, so
// that tests can state exactly which calls apply issues.
#pragma once

#include "glext/gl_extensions.h"
#include "render/renderer.h"
#include "render/texture.h"
#include "tests/support/gl_recorder.h"

#include <cstdlib>
#include <memory>
#include <vector>

namespace rendertest {

using glrec::Call;

// Handles of the textures every RecordedRenderer holds; the OpenGL name of handle h is 100 + h.
enum { Volume = 0, Bump, Spot, Step, Particle, Wood, TextureCount };

inline int nameOf(int handle) { return 100 + handle; }

// A renderer with `units` texture units (1 and no GL_ARB_multitexture when units is 1).
inline std::unique_ptr<Renderer> makeRenderer(int units) {
    glrec::reset();
    glrec::installEntryPoints();
    glext::hasArbMultitexture = units > 1;
    glrec::setInteger(GL_MAX_TEXTURE_UNITS_ARB, units);
    auto renderer = std::make_unique<Renderer>();
    renderer->addLightVectorVolume(2);
    for (int h = Bump; h < TextureCount; ++h)
        renderer->addRawTexture(static_cast<unsigned char*>(std::calloc(4, 1)), 2, 2, 1);
    for (int h = 0; h < TextureCount; ++h) renderer->texture(h)->textureName = nameOf(h);
    glrec::clearLog();
    return renderer;
}

inline Call active(int unit) {
    return Call("glActiveTextureARB", {double(GL_TEXTURE0_ARB + unit)});
}
inline Call enable(GLenum cap) { return Call("glEnable", {double(cap)}); }
inline Call disable(GLenum cap) { return Call("glDisable", {double(cap)}); }
inline Call bind(GLenum target, int handle) {
    return Call("glBindTexture", {double(target), double(nameOf(handle))});
}
inline Call env(GLenum name, double value) {
    return Call("glTexEnvi", {double(GL_TEXTURE_ENV), double(name), value});
}

}  // namespace rendertest
