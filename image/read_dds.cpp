// DirectDraw Surface files with DXT1, DXT3 or DXT5 blocks, handed over as stored. Only the
// magic, height, width, mip-map count and FourCC are read, so a cube map or volume comes out as
// its first two-dimensional chain. A mip-map count of 2 or more is taken as a complete chain
// down to 1 by 1, however many levels the file holds.
//
// A file shorter than its data is not an error: the upload sends the whole buffer, so the part
// the file does not fill is zero, and image_reason() says how much was missing. A side of 0, or
// one beyond the library's dimension cap, yields IMAGE_UNSUPPORTED.

#include <cstdlib>
#include <cstring>

#include "image/byte_cursor.h"
#include "image/dxt.h"
#include "image/image.h"
#include "image/image_reason.h"
#include "image/pixel_buffer.h"
#include "platform/file_io.h"

namespace {

// The header after the 4-byte magic, and the fields read from it.
constexpr size_t headerBytes = 124;
constexpr size_t heightOffset = 8;  // followed by the width
constexpr size_t mipMapCountOffset = 24;
constexpr size_t fourCcOffset = 80;

struct BlockFormat {
    char fourcc[4];
    uint32_t code;
};

const BlockFormat formats[] = {
    {{'D', 'X', 'T', '1'}, IMAGE_DXT1},
    {{'D', 'X', 'T', '3'}, IMAGE_DXT3},
    {{'D', 'X', 'T', '5'}, IMAGE_DXT5},
};

const BlockFormat* find_format(const uint8_t* fourcc) {
    for (const BlockFormat& f : formats)
        if (std::memcmp(f.fourcc, fourcc, 4) == 0) return &f;
    return nullptr;
}

// One level, or every level from width by height down to 1 by 1, within the library's caps. A
// side of 0 holds no texel to upload, and a chain from it would never reach 1 by 1.
bool data_bytes(uint32_t width, uint32_t height, bool chain, uint32_t kind, size_t* out) {
    if (width == 0 || height == 0) return false;
    if (width > IMAGE_MAX_DIMENSION || height > IMAGE_MAX_DIMENSION) return false;
    *out = dxt_data_bytes(width, height, kind, chain);
    return *out <= IMAGE_MAX_BYTES;
}

int32_t read_dds_stream(FILE* file, unsigned char** pixels, uint32_t* width, uint32_t* height,
                        uint32_t* channels, uint32_t* format) {
    uint8_t magic[4];
    if (std::fread(magic, 1, 4, file) != 4 || std::memcmp(magic, "DDS ", 4) != 0) {
        set_image_reason("its magic is not \"DDS \"");
        return IMAGE_UNSUPPORTED;
    }
    // A header cut short reads as zeros, and a zero FourCC matches no format.
    uint8_t header[headerBytes] = {};
    size_t got = std::fread(header, 1, headerBytes, file);
    ByteCursor fields(header, got);
    fields.seek(heightOffset);
    uint32_t h = fields.get32le();
    uint32_t w = fields.get32le();
    fields.seek(mipMapCountOffset);
    uint32_t mipmaps = fields.get32le();
    *width = w;
    *height = h;
    const uint8_t* fourcc = header + fourCcOffset;
    *channels = std::memcmp(fourcc, "DXT1", 4) == 0 ? 3 : 4;
    const BlockFormat* blocks = find_format(fourcc);
    if (blocks == nullptr) {
        set_image_reason("its pixel format is not DXT1, DXT3 or DXT5");
        return IMAGE_UNSUPPORTED;
    }
    bool chain = mipmaps >= 2;
    *format = blocks->code | (chain ? IMAGE_MIPMAPS : 0);

    size_t size = 0;
    if (!data_bytes(w, h, chain, blocks->code, &size)) {
        if (w == 0 || h == 0)
            set_image_reason("its header claims %u by %u texels, a side of none", w, h);
        else if (w > IMAGE_MAX_DIMENSION || h > IMAGE_MAX_DIMENSION)
            set_size_reason(w, h, 4);
        else
            set_image_reason(
                "its header claims %u by %u texels: %.0f MiB of blocks, above the "
                "%zu MiB a picture may take",
                w,
                h,
                double(size) / double(1 << 20),
                IMAGE_MAX_BYTES >> 20);
        return IMAGE_UNSUPPORTED;
    }
    unsigned char* data = alloc_zeroed_pixels(size);
    if (data == nullptr) {
        set_image_reason("the heap cannot hold its blocks");
        return IMAGE_DECODE_FAILED;
    }
    const size_t filled = std::fread(data, 1, size, file);
    if (filled < size)
        set_image_reason(
            "the file holds %zu of the %zu bytes of blocks its header claims: the "
            "%zu missing are drawn as zeros (black)",
            filled,
            size,
            size - filled);
    *pixels = data;
    return IMAGE_OK;
}

}  // namespace

int32_t read_dds(const char* path, unsigned char** pixels, uint32_t* width, uint32_t* height,
                 uint32_t* channels, uint32_t* format) {
    clear_image_reason();
    FILE* file = fopen_native(path, "rb");
    if (file == nullptr) {
        set_image_reason("%s", last_open_failure().c_str());
        return IMAGE_OPEN_FAILED;
    }
    int32_t status = read_dds_stream(file, pixels, width, height, channels, format);
    std::fclose(file);
    return status;
}
