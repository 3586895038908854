// A texture owned by the Renderer and named by its index in the Renderer's texture list. It
// keeps its pixels in memory from creation until upload; the sampling settings below take effect
// at that upload. Its OpenGL object is deleted only by unload, which the Renderer's
// releaseTextures calls while the context is still current: the destructors issue no OpenGL call.
#pragma once

#include <GL/gl.h>

#include "image/upload.h"

class Texture {
public:
    // The pixels hold a normal map: generated mip levels are renormalised. The bit is the
    // upload's own, as the flags are handed to it unchanged.
    enum Flags { NormalMap = IMAGE_FLAG_NORMAL_MAP };
    static constexpr int noObject = -2;  // textureName before the OpenGL object exists

    virtual ~Texture();
    virtual bool upload() = 0;
    virtual bool unload();
    virtual bool bind();
    virtual bool unbind();

    // Stores the minification filter and derives the magnification filter from it; returns it.
    GLenum setFilter(GLenum minFilter);
    void setWrap(GLenum wrapS, GLenum wrapT, GLenum wrapR);
    void setInternalFormat(GLenum internalFormat);

    int textureName = noObject;
    GLenum textureTarget;
    int textureFlags = 0;
    GLenum minFilter = GL_LINEAR_MIPMAP_LINEAR;
    GLenum magFilter = GL_LINEAR;
    GLenum wrapS = GL_REPEAT, wrapT = GL_REPEAT, wrapR = GL_REPEAT;
    GLenum internalFormat = GL_RGB8;
    unsigned imageWidth = 0, imageHeight = 0, imageDepth = 0;
    unsigned channels = 0;

protected:
    explicit Texture(GLenum target) : textureTarget(target) {}
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;
    // Creates the OpenGL object on first use and binds it to the texture's target.
    void bindForUpload();
};
