// Writers for the three file kinds the scene reads. Each returns false, after a message on the
// standard error stream, when the file cannot be written.
#pragma once

#include <string>
#include <vector>

#include "tools/textures/raster.h"

// The bytes as the whole file; false, after a message naming the kind of file, when it cannot
// be written.
bool write_bytes(const std::string& path, const std::vector<uint8_t>& bytes, const char* kind);

// PNG of a 1-channel (grey) or 3-channel (RGB) raster; no time stamp or other varying chunk, so
// the bytes depend on the pixels alone.
bool write_png(const std::string& path, const Raster& image);

// The PNG bytes of a grey, RGB or RGBA raster, as write_png writes them; false if the raster has
// another channel count.
bool encode_png(const Raster& image, std::vector<uint8_t>& bytes);

// Baseline JFIF of a 3-channel raster at the given quality (1 to 100).
bool write_jpeg(const std::string& path, const Raster& image, int quality);

enum class DxtKind { Dxt1, Dxt3, Dxt5 };

// DDS with a DXT1/3/5 FourCC holding every level of `levels` (base first, each halving down to
// 1 by 1), compressed with libsquish. The levels are 4-channel RGBA rasters; DXT1 ignores alpha.
bool write_dds(const std::string& path, const std::vector<Raster>& levels, DxtKind kind);

// A Windows icon holding one picture per raster (4-channel RGBA, square, 1 to 256 pixels): the
// largest sizes as PNG, which Windows reads from Vista on, the others as 32-bit bitmaps with an
// AND mask, which every reader of icons takes.
bool write_ico(const std::string& path, const std::vector<Raster>& sizes);
