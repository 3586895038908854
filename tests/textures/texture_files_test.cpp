// The six generated files, read back through the image library the way the scene reads them.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "image/dxt.h"
#include "image/image.h"
#include "image/normal_map.h"
#include "tests/support/scratch_folder.h"

namespace {

const std::string textureDir = GOBO_TEXTURE_DIR;
const char* const textureFiles[] = {
    "Spotlight.png", "font2.dds", "Particle.png", "Wood.dds", "WoodBump.png", "metalvent2.jpg"};

struct Image {
    int32_t status = -1;
    std::vector<uint8_t> data;
    uint32_t width = 0, height = 0, channels = 0, format = 0;
    const uint8_t* at(uint32_t x, uint32_t y) const { return &data[(y * width + x) * channels]; }
};

// load_image, with a compressed base level decoded by the library's own DXT decoder.
Image load(const std::string& name) {
    Image img;
    unsigned char* pixels = nullptr;
    std::string path = textureDir + "/" + name;
    img.status =
        load_image(path.c_str(), &pixels, &img.width, &img.height, &img.channels, &img.format);
    if (img.status != IMAGE_OK) return img;
    uint32_t kind = img.format & ~IMAGE_MIPMAPS;
    if (kind == IMAGE_PLAIN) {
        img.data.assign(pixels, pixels + size_t(img.width) * img.height * img.channels);
    } else {
        img.data.resize(size_t(img.width) * img.height * img.channels);
        const unsigned char* src = pixels;
        dxt_decode(img.data.data(), &src, img.width, img.height, img.channels, int(kind));
    }
    std::free(pixels);
    return img;
}

std::vector<char> file_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

size_t dxt_chain_bytes(uint32_t w, uint32_t h, size_t blockBytes) {
    size_t total = 0;
    for (;;) {
        total += size_t((w + 3) / 4) * ((h + 3) / 4) * blockBytes;
        if (w == 1 && h == 1) return total;
        if (w > 1) w /= 2;
        if (h > 1) h /= 2;
    }
}

}  // namespace

TEST(TextureFiles, LoadWithTheKindsTheSceneUses) {
    struct Case {
        const char* name;
        uint32_t width, height, channels, format;
    } cases[] = {
        {"Spotlight.png", 256, 256, 3, IMAGE_PLAIN},
        {"font2.dds", 512, 512, 4, IMAGE_DXT5 | IMAGE_MIPMAPS},
        {"Particle.png", 128, 128, 3, IMAGE_PLAIN},
        {"Wood.dds", 512, 512, 3, IMAGE_DXT1 | IMAGE_MIPMAPS},
        {"WoodBump.png", 512, 512, 3, IMAGE_PLAIN},  // grey, delivered as RGB by the reader
        {"metalvent2.jpg", 256, 256, 3, IMAGE_PLAIN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Image img = load(c.name);
        ASSERT_EQ(img.status, IMAGE_OK);
        EXPECT_EQ(img.width, c.width);
        EXPECT_EQ(img.height, c.height);
        EXPECT_EQ(img.channels, c.channels);
        EXPECT_EQ(img.format, c.format);
        if (c.format & IMAGE_MIPMAPS) {
            // The reader takes a short file without complaint; the chain must really be there, or
            // the upload would send unset bytes as the small levels.
            size_t block = (c.format & ~IMAGE_MIPMAPS) == IMAGE_DXT1 ? 8 : 16;
            EXPECT_EQ(file_bytes(textureDir + "/" + c.name).size(),
                      128 + dxt_chain_bytes(c.width, c.height, block));
        }
    }
}

TEST(TextureFiles, SameBytesOnEveryRun) {
    const testsupport::ScratchFolder folders[2];
    std::string runs[2] = {folders[0].path(), folders[1].path()};
    for (const std::string& dir : runs) {
        std::string command =
            std::string("'") + GOBO_MAKE_TEXTURES + "' '" + dir + "' '" + GOBO_TEXTURE_FONT + "'";
        ASSERT_EQ(std::system(command.c_str()), 0);
    }
    for (const char* name : textureFiles) {
        SCOPED_TRACE(name);
        std::vector<char> first = file_bytes(runs[0] + "/" + name);
        ASSERT_FALSE(first.empty());
        EXPECT_TRUE(first == file_bytes(runs[1] + "/" + name));
        // And the build's own copy is what the generator makes now.
        EXPECT_TRUE(first == file_bytes(textureDir + "/" + name));
    }
}

TEST(TextureFiles, FontHasAsciiAtItsCodesInsideTheCells) {
    Image font = load("font2.dds");
    ASSERT_EQ(font.status, IMAGE_OK);
    const uint32_t cell = font.width / 16;
    for (int code = 0; code < 256; ++code) {
        SCOPED_TRACE(code);
        uint32_t x0 = (code % 16) * cell, y0 = (code / 16) * cell;
        int maxAlpha = 0, edgeAlpha = 0;
        double inkY = 0, ink = 0, opaque = 0, opaqueGrey = 0;
        for (uint32_t y = 0; y < cell; ++y) {
            for (uint32_t x = 0; x < cell; ++x) {
                const uint8_t* t = font.at(x0 + x, y0 + y);
                maxAlpha = std::max(maxAlpha, int(t[3]));
                if (x == 0 || y == 0 || x == cell - 1 || y == cell - 1) {
                    edgeAlpha = std::max(edgeAlpha, int(t[3]));
                }
                if (t[3] >= 240) {
                    opaque += 1;
                    opaqueGrey += (t[0] + t[1] + t[2]) / 3.0;
                }
                inkY += double(y) * t[3];
                ink += t[3];
            }
        }
        // Ink touching a cell's edge bleeds into the neighbour under linear filtering.
        EXPECT_LT(edgeAlpha, 16);
        if (code > 32 && code < 127) {
            EXPECT_GE(maxAlpha, 240);
            // The opaque texels are the glyph itself, white within the compression's error.
            EXPECT_GE(opaqueGrey / opaque, 235.0);
        } else {
            EXPECT_EQ(maxAlpha, 0);
        }
        // Row 0 is the top of the cell: an underscore sits low, a caret high.
        if (code == '_') {
            EXPECT_GT(inkY / ink, cell * 0.6);
        }
        if (code == '^' || code == '`') {
            EXPECT_LT(inkY / ink, cell * 0.4);
        }
    }
}

TEST(TextureFiles, ClampedImagesAreDarkAtTheirBorder) {
    struct Case {
        const char* name;
        int maxBorder;  // brightest border byte allowed
    } cases[] = {{"Spotlight.png", 8}, {"Particle.png", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Image img = load(c.name);
        ASSERT_EQ(img.status, IMAGE_OK);
        int border = 0, brightest = 0;
        for (uint32_t y = 0; y < img.height; ++y) {
            for (uint32_t x = 0; x < img.width; ++x) {
                for (uint32_t ch = 0; ch < img.channels; ++ch) {
                    int v = img.at(x, y)[ch];
                    brightest = std::max(brightest, v);
                    if (x == 0 || y == 0 || x == img.width - 1 || y == img.height - 1) {
                        border = std::max(border, v);
                    }
                }
            }
        }
        EXPECT_LE(border, c.maxBorder);
        EXPECT_GE(brightest, 200);
    }
}

// Mean absolute difference between two rows or columns of the first channel.
double line_difference(const Image& img, bool columns, uint32_t a, uint32_t b) {
    uint32_t n = columns ? img.height : img.width;
    double sum = 0;
    for (uint32_t i = 0; i < n; ++i) {
        int va = columns ? img.at(a, i)[0] : img.at(i, a)[0];
        int vb = columns ? img.at(b, i)[0] : img.at(i, b)[0];
        sum += std::abs(va - vb);
    }
    return sum / n;
}

TEST(TextureFiles, RepeatedImagesTileWithoutAVisibleEdge) {
    // (The metal is not in the list: its panel seam is a groove drawn on purpose across the wrap.)
    for (const char* name : {"Wood.dds", "WoodBump.png"}) {
        SCOPED_TRACE(name);
        Image img = load(name);
        ASSERT_EQ(img.status, IMAGE_OK);
        for (bool columns : {true, false}) {
            uint32_t n = columns ? img.width : img.height;
            double interior = 0;
            for (uint32_t i = 0; i + 1 < n; ++i)
                interior += line_difference(img, columns, i, i + 1);
            interior /= n - 1;
            // The step across the wrap is no larger than a typical step between neighbours.
            EXPECT_LE(line_difference(img, columns, n - 1, 0), 2 * interior + 1) << columns;
        }
    }
}

TEST(TextureFiles, WoodReliefLiesUnderItsPlanksAndShows) {
    Image colour = load("Wood.dds");
    Image height = load("WoodBump.png");
    ASSERT_EQ(colour.status, IMAGE_OK);
    ASSERT_EQ(height.status, IMAGE_OK);
    ASSERT_EQ(colour.width, height.width);
    ASSERT_EQ(colour.height, height.height);
    size_t grooves = 0, darkGrooves = 0;
    for (uint32_t y = 0; y < height.height; ++y) {
        for (uint32_t x = 0; x < height.width; ++x) {
            if (height.at(x, y)[0] < 64) {
                ++grooves;
                const uint8_t* c = colour.at(x, y);
                if (c[0] + c[1] + c[2] < 3 * 64) ++darkGrooves;
            }
        }
    }
    EXPECT_GT(grooves, size_t(height.width) * 4) << "seams run along and across the planks";
    EXPECT_GE(darkGrooves, grooves * 95 / 100) << "the colour map's seams lie on the grooves";

    // Through the scene's own conversion, the grain tilts a good share of the plank surface.
    unsigned char* pixels = static_cast<unsigned char*>(std::malloc(height.data.size()));
    std::copy(height.data.begin(), height.data.end(), pixels);
    uint32_t w = height.width, h = height.height, ch = height.channels;
    ASSERT_EQ(image_to_grey(&pixels, &w, &h, &ch), 0);
    image_filter(
        &pixels, &w, &h, &ch, height_to_normal, 1, 1, 1, 1, IMAGE_EDGE_CLAMP, w, h, 3, nullptr);
    size_t tilted = 0;
    for (size_t i = 0; i < size_t(w) * h; ++i) {
        // Blue below 252 of 255 is a tilt of more than about 12 degrees.
        if (pixels[i * 3 + 2] < 252) ++tilted;
    }
    std::free(pixels);
    EXPECT_GT(tilted, size_t(w) * h / 5);
}
