// The Renderer: the one object through which texture-unit, texture-environment and blend state
// change. Callers write pending values, then apply() compares them with what it believes OpenGL
// holds and issues only the calls that close the difference. Nothing else may touch those states
// (texture enables and bindings on any unit, glTexEnv, GL_BLEND, glBlendFunc, glBlendEquationEXT,
// glActiveTextureARB), or the cache stops matching the driver; setActiveUnit keeps it true for
// callers that need a unit active for their own per-unit calls.
#pragma once

#include "math/growable_array.h"

#include <GL/gl.h>

#include <cstdint>

class Texture;

// Per-unit combiner set-ups; the glTexEnvi calls of each are in texture_modes.cpp. Values outside
// 1..10 are accepted and recorded as a unit's mode but issue nothing.
enum TextureMode : int {
    Modulate = 1,          // previous x texture (classic GL_MODULATE)
    PreviousTimesPrimary,  // previous x primary colour
    TextureTimesNext,      // texture x next unit's texture
    PreviousTimesNext,     // previous x next unit's texture
    Replace,               // texture (classic GL_REPLACE)
    Add,                   // previous + texture (classic GL_ADD)
    PreviousPlusPrimary,   // previous + primary colour
    InterpolatePrimary,    // previous x primary + texture x (1 - primary)
    Dot3Previous,          // 4 (previous - 1/2) . (texture - 1/2) to RGBA
    Dot3Next,              // 4 (texture - 1/2) . (next unit's texture - 1/2) to RGBA
};

class Renderer {
public:
    // Needs the OpenGL context current and the extension layer loaded; queries only the unit count.
    Renderer();
    // Deletes the textures and arrays but issues no OpenGL call: releaseTextures does that.
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Pending state; nothing reaches OpenGL before apply. A handle is -1 (unit off) or one that
    // the texture list gave out; units at or above unitCount are not written.
    bool setTexture(int t0);
    bool setTextures(int t0, int t1, int t2);
    bool setTextures(int t0, int t1, int t2, int t3);
    bool setTextureModes(int m0, int m1, int m2);
    bool setTextureModes(int m0, int m1, int m2, int m3);
    bool setBlend(GLenum srcFactor, GLenum dstFactor);
    bool setBlendEquation(GLenum mode);

    // Immediate: selects a unit with glActiveTextureARB unless it is already the active one.
    bool setActiveUnit(int unitIndex);

    // Commits every pending value that differs from the current one, then resetPending.
    bool apply();
    void commitBlend(GLenum srcFactor, GLenum dstFactor);
    void resetPending();

    // Switches every unit off and deletes every texture's OpenGL object.
    bool releaseTextures();

    // The texture list. Handles are indices, handed out in creation order from 0; -1 = none.
    int addTexture(const char* imagePath);
    // The same, with the image library's status through readStatus (IMAGE_OK when read).
    int addTexture(const char* imagePath, int32_t* readStatus);
    int addLightVectorVolume(unsigned edgeSize);
    int addRawTexture(unsigned char* pixels, unsigned imageWidth, unsigned imageHeight,
                      unsigned channels);  // takes ownership of a malloc'd buffer
    // The per-texture operations do nothing and return false for a handle that names no texture.
    bool makeNormalMap(int handle);
    bool setTextureFilter(int handle, GLenum minFilter);
    bool setTextureWrap(int handle, GLenum wrapS, GLenum wrapT);  // wrapR becomes GL_REPEAT
    bool setTextureFormat(int handle, GLenum internalFormat);
    bool uploadTextures();

    // The texture a handle names, or null for -1 and any handle outside the list.
    Texture* texture(int handle) const;

    GrowableArray<Texture*> textures;
    int unitCount;
    int activeUnit;
    int* currentTexture;
    int* pendingTexture;
    int* currentMode;
    int* pendingMode;
    GLenum pendingSrc, pendingDst;
    GLenum currentSrc, currentDst;
    GLenum currentEquation;
    GLenum pendingEquation;
    bool blendEnabled;

private:
    void setPendingTexture(int unit, int handle);
    void setPendingMode(int unit, int mode);
    void applyUnitTexture(int unit);
    void applyTextureMode(int unit, int mode);  // texture_modes.cpp
    void switchUnitOff(int unit);
    int insertTexture(Texture* texture);
};
