#include "render/texture.h"

Texture::~Texture() = default;

bool Texture::unload() {
    if (textureName != -2) {
        GLuint name = GLuint(textureName);
        glDeleteTextures(1, &name);
        textureName = -2;
    }
    return true;
}

bool Texture::bind() {
    if (textureName == -2) return false;
    glBindTexture(textureTarget, GLuint(textureName));
    return true;
}

bool Texture::unbind() { return true; }

// Only GL_NEAREST and GL_NEAREST_MIPMAP_LINEAR give nearest magnification;
// GL_NEAREST_MIPMAP_NEAREST, like every linear filter, gives GL_LINEAR.
GLenum Texture::setFilter(GLenum minFilter) {
    this->minFilter = minFilter;
    magFilter =
        (minFilter == GL_NEAREST || minFilter == GL_NEAREST_MIPMAP_LINEAR) ? GL_NEAREST : GL_LINEAR;
    return minFilter;
}

void Texture::setWrap(GLenum wrapS, GLenum wrapT, GLenum wrapR) {
    this->wrapS = wrapS;
    this->wrapT = wrapT;
    this->wrapR = wrapR;
}

void Texture::setInternalFormat(GLenum internalFormat) { this->internalFormat = internalFormat; }

void Texture::bindForUpload() {
    if (textureName == -2) {
        GLuint name = 0;
        glGenTextures(1, &name);
        textureName = int(name);
    }
    glBindTexture(textureTarget, GLuint(textureName));
}
