// DirectDraw Surface files with DXT1, DXT3 or DXT5 blocks, handed over as stored. Only the
// magic, height, width, mip-map count and FourCC are read, so a cube map or volume comes out as
// its first two-dimensional chain. A mip-map count of 2 or more is taken as a complete chain
// down to 1 by 1, however many levels the file holds.
//
// A file shorter than its data is not an error: the upload sends the whole buffer, so the part
// the file does not fill is zero. Sides beyond the library's dimension cap yield
// IMAGE_UNSUPPORTED.

#include <cstdlib>
#include <cstring>

#include "image/byte_cursor.h"
#include "image/image.h"
#include "platform/file_io.h"

namespace {

constexpr size_t kHeaderBytes = 124;

struct BlockFormat {
    char fourcc[4];
    uint32_t code;
    uint32_t channels;
    uint32_t block_bytes;
};

const BlockFormat kFormats[] = {
    {{'D', 'X', 'T', '1'}, IMAGE_DXT1, 3, 8},
    {{'D', 'X', 'T', '3'}, IMAGE_DXT3, 4, 16},
    {{'D', 'X', 'T', '5'}, IMAGE_DXT5, 4, 16},
};

const BlockFormat* find_format(const uint8_t* fourcc) {
    for (const BlockFormat& f : kFormats)
        if (std::memcmp(f.fourcc, fourcc, 4) == 0) return &f;
    return nullptr;
}

bool level_bytes(uint32_t w, uint32_t h, uint32_t block_bytes, size_t* out) {
    size_t blocks = 0;
    return checked_mul((size_t(w) + 3) / 4, (size_t(h) + 3) / 4, &blocks) &&
           checked_mul(blocks, block_bytes, out);
}

// One level, or every level from width by height down to 1 by 1.
bool data_bytes(uint32_t width, uint32_t height, bool chain, uint32_t block_bytes, size_t* out) {
    if (width > IMAGE_MAX_DIMENSION || height > IMAGE_MAX_DIMENSION) return false;
    if (!chain) return level_bytes(width, height, block_bytes, out) && *out <= IMAGE_MAX_BYTES;
    size_t total = 0, level = 0;
    uint32_t w = width, h = height;
    while (w > 1 || h > 1) {
        if (!level_bytes(w, h, block_bytes, &level) || !checked_add(total, level, &total))
            return false;
        if (w > 1) w /= 2;
        if (h > 1) h /= 2;
    }
    if (!checked_add(total, block_bytes, &total)) return false;
    *out = total;
    return total <= IMAGE_MAX_BYTES;
}

int32_t read_dds_stream(FILE* file, unsigned char** pixels, uint32_t* width, uint32_t* height,
                        uint32_t* channels, uint32_t* format) {
    uint8_t magic[4];
    if (std::fread(magic, 1, 4, file) != 4 || std::memcmp(magic, "DDS ", 4) != 0)
        return IMAGE_UNSUPPORTED;
    // A header cut short reads as zeros, and a zero FourCC matches no format.
    uint8_t header[kHeaderBytes] = {};
    size_t got = std::fread(header, 1, kHeaderBytes, file);
    ByteCursor fields(header, got);
    fields.seek(8);
    uint32_t h = fields.get32le();
    uint32_t w = fields.get32le();
    fields.seek(24);
    uint32_t mipmaps = fields.get32le();
    *width = w;
    *height = h;
    const uint8_t* fourcc = header + 80;
    *channels = std::memcmp(fourcc, "DXT1", 4) == 0 ? 3 : 4;
    const BlockFormat* blocks = find_format(fourcc);
    if (blocks == nullptr) return IMAGE_UNSUPPORTED;
    bool chain = mipmaps >= 2;
    *format = blocks->code | (chain ? IMAGE_MIPMAPS : 0);

    size_t size = 0;
    if (!data_bytes(w, h, chain, blocks->block_bytes, &size)) return IMAGE_UNSUPPORTED;
    unsigned char* data = static_cast<unsigned char*>(std::calloc(size ? size : 1, 1));
    if (data == nullptr) return IMAGE_DECODE_FAILED;
    std::fread(data, 1, size, file);
    *pixels = data;
    return IMAGE_OK;
}

}  // namespace

int32_t read_dds(const char* path, unsigned char** pixels, uint32_t* width, uint32_t* height,
                 uint32_t* channels, uint32_t* format) {
    FILE* file = fopen_native(path, "rb");
    if (file == nullptr) return IMAGE_OPEN_FAILED;
    int32_t status = read_dds_stream(file, pixels, width, height, channels, format);
    std::fclose(file);
    return status;
}
