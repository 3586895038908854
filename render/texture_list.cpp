// The Renderer's texture list: handles are indices, handed out in creation order from 0.
#include "render/image_texture.h"
#include "render/light_vector_volume.h"
#include "render/renderer.h"

#include "image/image.h"

Texture* Renderer::texture(int handle) const {
    if (handle < 0 || handle >= textures.elementCount) return nullptr;
    return textures.elements[handle];
}

// Nothing is ever removed, so no slot is null and every new texture is appended; the scan for a
// null slot keeps that rule explicit should a slot ever be emptied.
int Renderer::insertTexture(Texture* texture) {
    for (int i = 0; i < textures.elementCount; ++i) {
        if (!textures.elements[i]) {
            textures.elements[i] = texture;
            return i;
        }
    }
    int handle = textures.elementCount;
    textures.add(texture);
    return handle;
}

int Renderer::addTexture(const char* imagePath) { return addTexture(imagePath, nullptr); }

int Renderer::addTexture(const char* imagePath, int32_t* readStatus) {
    ImageTexture* image = new ImageTexture;
    const int32_t status = image->read(imagePath);
    if (readStatus) *readStatus = status;
    if (status != IMAGE_OK) {
        delete image;
        return -1;
    }
    return insertTexture(image);
}

int Renderer::addLightVectorVolume(unsigned edgeSize) {
    LightVectorVolume* volume = new LightVectorVolume;
    volume->generate(edgeSize);
    return insertTexture(volume);
}

int Renderer::addRawTexture(unsigned char* pixels, unsigned imageWidth, unsigned imageHeight,
                            unsigned channels) {
    ImageTexture* image = new ImageTexture;
    image->setPixels(pixels, imageWidth, imageHeight, channels);
    return insertTexture(image);
}

// Only image textures can become normal maps; the volume's pixels are already vectors.
bool Renderer::makeNormalMap(int handle) {
    ImageTexture* image = dynamic_cast<ImageTexture*>(texture(handle));
    return image && image->makeNormalMap();
}

bool Renderer::setTextureFilter(int handle, GLenum minFilter) {
    Texture* t = texture(handle);
    if (!t) return false;
    t->setFilter(minFilter);
    return true;
}

bool Renderer::setTextureWrap(int handle, GLenum wrapS, GLenum wrapT) {
    Texture* t = texture(handle);
    if (!t) return false;
    t->setWrap(wrapS, wrapT, GL_REPEAT);
    return true;
}

bool Renderer::setTextureFormat(int handle, GLenum internalFormat) {
    Texture* t = texture(handle);
    if (!t) return false;
    t->setInternalFormat(internalFormat);
    return true;
}

// A texture without pixels (already uploaded) refuses, so a second call sends nothing.
bool Renderer::uploadTextures() {
    for (int i = 0; i < textures.elementCount; ++i)
        if (textures.elements[i]) textures.elements[i]->upload();
    return true;
}
