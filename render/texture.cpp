#include "render/texture.h"

Texture::~Texture() = default;

bool Texture::unload() {
    if (textureName != noObject) {
        GLuint name = GLuint(textureName);
        glDeleteTextures(1, &name);
        textureName = noObject;
    }
    return true;
}

// A texture without an OpenGL object (one whose pixels were dropped before its upload) binds
// the default object, which has no image: the unit then draws as if it were switched off, as
// for a file that could not be read, instead of sampling whatever was bound there before.
bool Texture::bind() {
    if (textureName == noObject) {
        glBindTexture(textureTarget, 0);
        return false;
    }
    glBindTexture(textureTarget, GLuint(textureName));
    return true;
}

bool Texture::unbind() { return true; }

// A filter that samples nearest within a level magnifies with GL_NEAREST too; the ones that
// sample linearly within a level magnify with GL_LINEAR.
GLenum Texture::setFilter(GLenum minFilter) {
    this->minFilter = minFilter;
    magFilter = (minFilter == GL_NEAREST || minFilter == GL_NEAREST_MIPMAP_NEAREST ||
                 minFilter == GL_NEAREST_MIPMAP_LINEAR)
                    ? GL_NEAREST
                    : GL_LINEAR;
    return minFilter;
}

void Texture::setWrap(GLenum wrapS, GLenum wrapT, GLenum wrapR) {
    this->wrapS = wrapS;
    this->wrapT = wrapT;
    this->wrapR = wrapR;
}

void Texture::setInternalFormat(GLenum internalFormat) { this->internalFormat = internalFormat; }

void Texture::bindForUpload() {
    if (textureName == noObject) {
        GLuint name = 0;
        glGenTextures(1, &name);
        textureName = int(name);
    }
    glBindTexture(textureTarget, GLuint(textureName));
}
