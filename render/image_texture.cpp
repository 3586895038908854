#include "render/image_texture.h"

#include "image/image.h"
#include "image/image_reason.h"
#include "image/normal_map.h"
#include "image/upload.h"

#include <cstdlib>

ImageTexture::~ImageTexture() { std::free(pixels); }

bool ImageTexture::load(const char* imagePath) { return read(imagePath) == IMAGE_OK; }

int32_t ImageTexture::read(const char* imagePath) {
    std::free(pixels);
    pixels = nullptr;
    unsigned char* image = nullptr;
    // A failing reader may have written some out-parameters; none of them is kept then.
    unsigned width = 0, height = 0, bytesPerTexel = 0, format = 0;
    const int32_t status = load_image(imagePath, &image, &width, &height, &bytesPerTexel, &format);
    if (status != IMAGE_OK) return status;
    pixels = image;
    imageWidth = width;
    imageHeight = height;
    channels = bytesPerTexel;
    dataFormat = format;
    imageDepth = 1;
    return IMAGE_OK;
}

void ImageTexture::setPixels(unsigned char* pixels, unsigned imageWidth, unsigned imageHeight,
                             unsigned channels) {
    std::free(this->pixels);
    this->pixels = pixels;
    this->imageWidth = imageWidth;
    this->imageHeight = imageHeight;
    this->channels = channels;
    imageDepth = 1;
}

// Compressed blocks (or a stored mip chain) are not a height map: filtering them would read
// width x height texels from a buffer that does not hold them. A heap that cannot hold the grey
// image or the normals drops the texture, as a file that cannot be read is: lighting the floor
// with the unconverted heights would be a wrong picture.
bool ImageTexture::makeNormalMap() {
    if (!pixels || dataFormat != IMAGE_PLAIN) return false;
    if (channels == 3 &&
        image_to_grey(&pixels, &imageWidth, &imageHeight, &channels) == IMAGE_DECODE_FAILED)
        return dropPixels();
    if (channels != 1) return false;
    if (!image_height_to_normals(&pixels, &imageWidth, &imageHeight, &channels))
        return dropPixels();
    textureFlags |= NormalMap;
    return true;
}

bool ImageTexture::dropPixels() {
    std::free(pixels);
    pixels = nullptr;
    return false;
}

// The pixels are freed once they are in OpenGL, so a texture is uploaded at most once. An image
// the upload could not send (too large for the driver, or its memory not to be had) leaves the
// texture without an OpenGL object, as a texture whose pixels were dropped has: it then binds no
// image, as a file that cannot be read would have given none.
bool ImageTexture::upload() {
    if (!pixels) return false;
    bindForUpload();
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GLint(minFilter));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GLint(magFilter));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GLint(wrapS));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GLint(wrapT));
    const bool sent = upload_image_2d(GL_TEXTURE_2D,
                                      &pixels,
                                      &imageWidth,
                                      &imageHeight,
                                      &channels,
                                      &dataFormat,
                                      &internalFormat,
                                      &minFilter,
                                      textureFlags);
    std::free(pixels);
    pixels = nullptr;
    if (!sent) {
        notSentReason = image_reason();
        unload();
    }
    return sent;
}
