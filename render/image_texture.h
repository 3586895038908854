// A 2D texture from an image file or a raw buffer.
#pragma once

#include "render/texture.h"

#include <cstdint>
#include <string>

class ImageTexture : public Texture {
public:
    ImageTexture() : Texture(GL_TEXTURE_2D) {}
    ~ImageTexture() override;

    // Reads the file through load_image; false (and no pixels) when it cannot be read.
    bool load(const char* imagePath);
    // The same, with load_image's status (IMAGE_OK when read).
    int32_t read(const char* imagePath);
    // Adopts a malloc'd buffer of imageWidth x imageHeight x channels bytes; dataFormat stays.
    void setPixels(unsigned char* pixels, unsigned imageWidth, unsigned imageHeight,
                   unsigned channels);
    // Turns a 1- or 3-channel height map into a 3-channel normal map; false if there are no
    // pixels or the image does not end up with one grey channel, and false with the pixels
    // dropped (the texture then gets no image) when the heap cannot hold the conversion.
    bool makeNormalMap();
    bool upload() override;

    unsigned char* pixels = nullptr;
    unsigned dataFormat = 0;    // IMAGE_PLAIN or a DXT kind, with IMAGE_MIPMAPS for a stored chain
    std::string notSentReason;  // why the upload sent no image, in words; empty when it did

private:
    bool dropPixels();  // frees the pixels; false
};
