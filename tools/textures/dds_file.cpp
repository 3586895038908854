/*
 * Builds a DDS file in memory, a header followed by the compressed levels from the base down, and
 * hands it to write_bytes in one piece. The kind chooses both the squish flags and the FourCC,
 * which must agree for a reader to decode the blocks. Nothing reaches the disk until every level
 * has been compressed.
 */
#include <squish.h>

#include <cstdint>
#include <cstdio>

#include "tools/textures/image_files.h"

namespace {

// Low byte first, whatever the host's byte order: 0x12345678 becomes 78 56 34 12.
void put32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
}

// The first letter goes in the low byte, so put32 writes the letters in reading order. The uint8_t
// casts stop a negative char from spreading into the higher bytes.
uint32_t fourcc(const char* s) {
    return uint32_t(uint8_t(s[0])) | uint32_t(uint8_t(s[1])) << 8 | uint32_t(uint8_t(s[2])) << 16 |
           uint32_t(uint8_t(s[3])) << 24;
}

// The full standard header, so that any DDS viewer opens the files too; gobo's reader looks only
// at the sizes, the mip-map count and the FourCC.
std::vector<uint8_t> dds_header(int width, int height, int levels, uint32_t code, int level0Bytes) {
    const uint32_t caps = 0x1, heightFlag = 0x2, widthFlag = 0x4, pixelFormat = 0x1000,
                   mipCount = 0x20000, linearSize = 0x80000;
    const uint32_t capsTexture = 0x1000, capsComplex = 0x8, capsMipmap = 0x400000;
    // The order of the fields is the format: 4 bytes of magic and 124 of header, 128 in all before
    // the first level.
    std::vector<uint8_t> h;
    put32(h, fourcc("DDS "));
    put32(h, 124);
    put32(h,
          caps | heightFlag | widthFlag | pixelFormat | linearSize | (levels > 1 ? mipCount : 0));
    put32(h, uint32_t(height));
    put32(h, uint32_t(width));
    put32(h, uint32_t(level0Bytes));
    put32(h, 0);  // depth
    put32(h, uint32_t(levels));
    for (int i = 0; i < 11; ++i) put32(h, 0);
    put32(h, 32);   // pixel format size
    put32(h, 0x4);  // DDPF_FOURCC
    put32(h, code);
    for (int i = 0; i < 5; ++i) put32(h, 0);  // bit count and masks
    put32(h, capsTexture | (levels > 1 ? capsComplex | capsMipmap : 0));
    for (int i = 0; i < 4; ++i) put32(h, 0);  // caps2, caps3, caps4, reserved
    return h;
}

}  // namespace

bool write_dds(const std::string& path, const std::vector<Raster>& levels, DxtKind kind) {
    if (levels.empty()) return false;
    int flags = kind == DxtKind::Dxt1   ? squish::kDxt1
                : kind == DxtKind::Dxt3 ? squish::kDxt3
                                        : squish::kDxt5;
    if (kind != DxtKind::Dxt1) flags |= squish::kWeightColourByAlpha;
    const char* name = kind == DxtKind::Dxt1 ? "DXT1" : kind == DxtKind::Dxt3 ? "DXT3" : "DXT5";

    const Raster& base = levels.front();
    // Storage goes by whole 4 by 4 blocks, 8 bytes each for DXT1 and 16 for the others, so even a
    // 1 by 1 level takes a full block.
    int level0Bytes = squish::GetStorageRequirements(base.width, base.height, flags);
    std::vector<uint8_t> out =
        dds_header(base.width, base.height, int(levels.size()), fourcc(name), level0Bytes);
    for (const Raster& level : levels) {
        if (level.channels != 4) {
            std::fprintf(stderr, "%s: DDS levels must be RGBA\n", path.c_str());
            return false;
        }
        // The offset is noted before the buffer grows, and out.data() is read after it, because
        // resizing may move the bytes.
        size_t at = out.size();
        out.resize(at + size_t(squish::GetStorageRequirements(level.width, level.height, flags)));
        squish::CompressImage(level.data.data(), level.width, level.height, out.data() + at, flags);
    }
    return write_bytes(path, out, "DDS");
}
