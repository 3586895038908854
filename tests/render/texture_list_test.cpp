// The Renderer's texture list and the image textures: handles, settings, normal maps, upload.
#include "render/image_texture.h"
#include "tests/render/recorded_renderer.h"
#include "tests/support/scratch_folder.h"

#include "image/image.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

using namespace rendertest;

namespace {

// A 24-bit Windows bitmap of w x h grey texels of the given value.
std::string writeBmp(const std::string& path, int w, int h, unsigned char value) {
    // Rows of a Windows bitmap are padded to a multiple of four bytes: w = 4 gives 12 bytes and no
    // padding, w = 2 would give 6 rounded up to 8.
    const int stride = (w * 3 + 3) & ~3;
    // The whole buffer starts as the grey value, so texels and row padding need no loop; the 54
    // bytes of headers (14 for the file, 40 for the image) are then cleared and filled in field by
    // field.
    std::vector<unsigned char> file(54 + stride * h, value);
    // The format stores numbers low byte first, so the bytes are written by shifts and do not
    // depend on the host's byte order.
    auto put32 = [&](int at, unsigned v) {
        for (int i = 0; i < 4; ++i) file[at + i] = (unsigned char)(v >> (8 * i));
    };
    std::memset(file.data(), 0, 54);
    file[0] = 'B';
    file[1] = 'M';
    put32(2, unsigned(file.size()));
    put32(10, 54);
    put32(14, 40);
    put32(18, unsigned(w));
    // A positive height means the rows run from the bottom up, which cannot show here because the
    // texels are equal. Fields left at zero include the compression, and zero there means plain
    // texels.
    put32(22, unsigned(h));
    file[26] = 1;
    file[28] = 24;
    FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(file.data(), 1, file.size(), f);
    std::fclose(f);
    return path;
}

// The copy comes from malloc because a texture's pixels are released with free, as
// ATextureWithoutPixelsBindsNoImage does by hand. The texture holds this very buffer until the
// upload, so a caller must not free it as well.
unsigned char* copyOf(const std::vector<unsigned char>& bytes) {
    auto p = static_cast<unsigned char*>(std::malloc(bytes.size()));
    std::memcpy(p, bytes.data(), bytes.size());
    return p;
}

// The cast is unchecked: the handle must be one that addTexture or addRawTexture returned, not -1
// or the light-vector volume's.
ImageTexture& imageAt(Renderer& r, int handle) {
    return *static_cast<ImageTexture*>(r.texture(handle));
}

// The recorder is reset and given its extension and unit count before the Renderer is constructed,
// so that the constructor can already find them. Unlike makeRenderer this adds no textures and
// leaves the log as it is, so tests that compare the log from its start clear it themselves.
std::unique_ptr<Renderer> emptyRenderer() {
    glrec::reset();
    glrec::installEntryPoints();
    glext::hasArbMultitexture = true;
    glrec::setInteger(GL_MAX_TEXTURE_UNITS_ARB, 4);
    return std::make_unique<Renderer>();
}

}  // namespace

TEST(TextureList, HandlesInOrderAFailedLoadTakesNoSlot) {
    const testsupport::ScratchFolder folder;
    const std::string bmp = writeBmp(folder.file("list.bmp"), 4, 2, 90);
    auto r = emptyRenderer();
    EXPECT_EQ(r->addLightVectorVolume(4), 0);
    EXPECT_EQ(r->addTexture(bmp.c_str()), 1);
    EXPECT_EQ(r->addRawTexture(copyOf({0, 255}), 2, 1, 1), 2);
    // Loading the same file again gives a new handle instead of sharing handle 1, so the list ends
    // with 3 + 5 = 8 elements.
    for (int h = 3; h <= 7; ++h) EXPECT_EQ(r->addTexture(bmp.c_str()), h);
    EXPECT_EQ(r->textures.elementCount, 8);
    EXPECT_EQ(r->texture(0)->textureTarget, GLenum(GL_TEXTURE_3D));

    const ImageTexture& file = imageAt(*r, 1);
    EXPECT_EQ(file.imageWidth, 4u);
    EXPECT_EQ(file.imageHeight, 2u);
    EXPECT_EQ(file.imageDepth, 1u);
    EXPECT_EQ(file.channels, 3u);
    EXPECT_EQ(file.dataFormat, IMAGE_PLAIN);
    // Byte 5 is the last channel of the second texel (1 * 3 + 2). The image is grey, so this does
    // not depend on the order of the colour channels.
    EXPECT_EQ(file.pixels[5], 90);

    auto s = emptyRenderer();
    EXPECT_EQ(s->addLightVectorVolume(4), 0);
    EXPECT_EQ(s->addTexture(folder.file("missing.bmp").c_str()), -1);
    EXPECT_EQ(s->addTexture(folder.file("list.tif").c_str()), -1);
    // The two failures above returned -1 and left no gap: after the volume's 0, the next good load
    // gets 1 and the count is 2.
    EXPECT_EQ(s->addTexture(bmp.c_str()), 1);
    EXPECT_EQ(s->textures.elementCount, 2);
}

TEST(TextureList, FilterChoosesTheMagnificationFilter) {
    // OpenGL accepts just GL_NEAREST and GL_LINEAR for magnification, so a mip-mapping filter is
    // reduced to the way it samples within a level: GL_NEAREST_MIPMAP_LINEAR gives GL_NEAREST
    // although it blends between levels.
    const std::pair<GLenum, GLenum> cases[] = {
        {GL_NEAREST, GL_NEAREST},
        {GL_NEAREST_MIPMAP_LINEAR, GL_NEAREST},
        {GL_NEAREST_MIPMAP_NEAREST, GL_NEAREST},
        {GL_LINEAR, GL_LINEAR},
        {GL_LINEAR_MIPMAP_NEAREST, GL_LINEAR},
        {GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR},
    };
    auto r = emptyRenderer();
    const int h = r->addRawTexture(copyOf({1}), 1, 1, 1);
    for (const auto& c : cases) {
        ASSERT_TRUE(r->setTextureFilter(h, c.first));
        EXPECT_EQ(r->texture(h)->minFilter, c.first);
        EXPECT_EQ(r->texture(h)->magFilter, c.second) << std::hex << c.first;
    }
}

TEST(TextureList, OperationsRefuseHandlesOfNoTexture) {
    auto r = emptyRenderer();
    const int volume = r->addLightVectorVolume(2);
    // The volume is the sole texture, with handle 0, so 1 is the first handle past the end, and -1
    // is what a failed load returns.
    for (int bad : {-1, 1, 99}) {
        EXPECT_FALSE(r->setTextureFilter(bad, GL_NEAREST)) << bad;
        EXPECT_FALSE(r->setTextureWrap(bad, GL_CLAMP_TO_EDGE, GL_CLAMP_TO_EDGE)) << bad;
        EXPECT_FALSE(r->setTextureFormat(bad, GL_RGB5)) << bad;
        EXPECT_FALSE(r->makeNormalMap(bad)) << bad;
    }
    EXPECT_FALSE(r->makeNormalMap(volume));  // its pixels are vectors already
    // The refused GL_NEAREST calls must not have landed on the one texture there is.
    EXPECT_EQ(r->texture(volume)->minFilter, GLenum(GL_LINEAR));
}

// The scene's step texture: one GL_LUMINANCE level, since a nearest filter needs no mip-maps.
TEST(TextureList, StepTextureIsOneLuminanceLevelNoWrapR) {
    auto r = emptyRenderer();
    const int step = r->addRawTexture(copyOf({0, 255}), 2, 1, 1);
    r->setTextureFilter(step, GL_NEAREST);
    r->setTextureWrap(step, GL_CLAMP_TO_EDGE, GL_CLAMP_TO_EDGE);
    // setTextureWrap takes S and T alone, so R keeps its GL_REPEAT; the count of four
    // glTexParameteri calls below shows that a 2D upload does not send R.
    EXPECT_EQ(r->texture(step)->wrapR, GLenum(GL_REPEAT));
    glrec::clearLog();
    EXPECT_TRUE(r->uploadTextures());

    const std::vector<Call>& calls = glrec::calls();
    const std::vector<Call> setUp = {
        Call("glGenTextures", {1}),
        Call("glBindTexture", {GL_TEXTURE_2D, 1}),
        Call("glTexParameteri", {GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST}),
        Call("glTexParameteri", {GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST}),
        Call("glTexParameteri", {GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE}),
        Call("glTexParameteri", {GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE}),
    };
    // This has to stop the test when the log is too short, since the next line forms an iterator
    // setUp.size() calls into it.
    ASSERT_GE(calls.size(), setUp.size()) << glrec::dump();
    EXPECT_EQ(std::vector<Call>(calls.begin(), calls.begin() + setUp.size()), setUp);
    EXPECT_EQ(glrec::callsNamed("glTexParameteri").size(), 4u) << glrec::dump();
    auto images = glrec::callsNamed("glTexImage2D");
    ASSERT_EQ(images.size(), 1u) << glrec::dump();
    EXPECT_EQ(images[0],
              Call("glTexImage2D",
                   {GL_TEXTURE_2D, 0, GL_LUMINANCE8, 2, 1, 0, GL_LUMINANCE, GL_UNSIGNED_BYTE}));
    EXPECT_EQ(images[0].data, (std::vector<std::uint8_t>{0, 255}));
    // The upload hands the texels to OpenGL and lets go of the program's copy, which is why the
    // bytes are checked in the recorded call.
    EXPECT_EQ(imageAt(*r, step).pixels, nullptr);
    EXPECT_EQ(r->texture(step)->textureName, 1);

    // A second upload must skip textures already sent: it succeeds without a single OpenGL call.
    glrec::clearLog();
    EXPECT_TRUE(r->uploadTextures());
    EXPECT_TRUE(glrec::calls().empty()) << glrec::dump();
}

TEST(TextureList, FormatAndWrapSettingsReachTheUpload) {
    auto r = emptyRenderer();
    const int h = r->addRawTexture(copyOf({1, 2, 3, 4}), 2, 2, 1);
    r->setTextureFilter(h, GL_LINEAR);
    // S and T get different modes so that swapping them would show. In the log they are parameters
    // 2 and 3, after the two filters.
    r->setTextureWrap(h, GL_CLAMP_TO_EDGE, GL_REPEAT);
    r->setTextureFormat(h, GL_RGB5);
    glrec::clearLog();
    r->uploadTextures();
    auto params = glrec::callsNamed("glTexParameteri");
    ASSERT_EQ(params.size(), 4u);
    EXPECT_EQ(params[2],
              Call("glTexParameteri", {GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE}));
    EXPECT_EQ(params[3], Call("glTexParameteri", {GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT}));
    auto images = glrec::callsNamed("glTexImage2D");
    ASSERT_EQ(images.size(), 1u);
    // Argument 2 of glTexImage2D is the internal format, where the chosen format replaces the one
    // that would follow from the channel count.
    EXPECT_EQ(images[0].args[2], double(GL_RGB5));
}

// A ridge of height 255 in column 2 of a 5 x 3 height map: the normals lean away from it.
TEST(TextureList, NormalMapsComeFromGreyOrColourHeightMapsOnly) {
    std::vector<unsigned char> grey(15, 0), colour(45, 0), rgba(60, 0);
    for (int y = 0; y < 3; ++y) {
        grey[y * 5 + 2] = 255;
        for (int c = 0; c < 3; ++c) colour[(y * 5 + 2) * 3 + c] = 255;
        for (int c = 0; c < 4; ++c) rgba[(y * 5 + 2) * 4 + c] = 255;
    }
    // The bytes fit n * 127.5 + 127.5 with the fraction cut off. Left of the ridge the normal (-4,
    // 0, 1) / sqrt(17) is about (-0.970, 0, 0.243) and gives 3, 127, 158; right of it x is
    // mirrored to 251. On the ridge both neighbours are equal, so the normal is straight up: 127,
    // 127, 255.
    const std::vector<unsigned char> row = {
        127, 127, 255, 3, 127, 158, 127, 127, 255, 251, 127, 158, 127, 127, 255};

    auto r = emptyRenderer();
    for (const auto* source : {&grey, &colour}) {
        // The maps have 5 * 3 = 15 texels, so 15 bytes mean one channel and 45 mean three. Both
        // must give the same three-channel result, for which the grey map's pixels grow from 15 to
        // 45 bytes.
        const unsigned channels = unsigned(source->size() / 15);
        const int h = r->addRawTexture(copyOf(*source), 5, 3, channels);
        ASSERT_TRUE(r->makeNormalMap(h)) << channels;
        const ImageTexture& t = imageAt(*r, h);
        EXPECT_EQ(t.channels, 3u);
        EXPECT_EQ(t.imageWidth, 5u);
        EXPECT_EQ(t.imageHeight, 3u);
        EXPECT_EQ(t.textureFlags & Texture::NormalMap, Texture::NormalMap);
        for (int y = 0; y < 3; ++y)
            EXPECT_EQ(std::vector<unsigned char>(t.pixels + y * 15, t.pixels + y * 15 + 15), row)
                << channels << " channels, row " << y;
    }

    const int four = r->addRawTexture(copyOf(rgba), 5, 3, 4);
    // A refusal must leave the image untouched: same buffer, same channels, same bytes and no
    // NormalMap flag.
    const unsigned char* before = imageAt(*r, four).pixels;
    EXPECT_FALSE(r->makeNormalMap(four));
    const ImageTexture& t = imageAt(*r, four);
    EXPECT_EQ(t.pixels, before);
    EXPECT_EQ(t.channels, 4u);
    EXPECT_EQ(std::vector<unsigned char>(t.pixels, t.pixels + 60), rgba);
    EXPECT_EQ(t.textureFlags, 0);

    // DXT1 blocks are not texels: filtering them would read past the 8 bytes of this 4 x 4 image.
    const int blocks = r->addRawTexture(copyOf({0, 0, 0, 0, 0, 0, 0, 0}), 4, 4, 3);
    // The format is set by hand to get a compressed image without a file. With three channels, 4 x
    // 4 plain texels would take 48 bytes.
    imageAt(*r, blocks).dataFormat = IMAGE_DXT1;
    EXPECT_FALSE(r->makeNormalMap(blocks));
    EXPECT_EQ(imageAt(*r, blocks).channels, 3u);

    r->uploadTextures();
    EXPECT_FALSE(r->makeNormalMap(0));  // uploaded: no pixels left
}

// An image the driver cannot take is dropped at upload: its OpenGL object is deleted again, so a
// pass given its handle binds the default object, which has no image, as for a texture whose
// pixels were dropped before (below).
TEST(TextureList, UnsendableTextureDroppedLikeUnreadable) {
    auto r = emptyRenderer();
    // The limit is set after emptyRenderer, whose reset comes first, and before the upload, so 4 x
    // 4 just fits and 8 x 8 does not.
    glrec::setInteger(GL_MAX_TEXTURE_SIZE, 4);
    const int small = r->addRawTexture(copyOf(std::vector<unsigned char>(16, 7)), 4, 4, 1);
    const int large = r->addRawTexture(copyOf(std::vector<unsigned char>(64, 9)), 8, 8, 1);
    r->uploadTextures();
    EXPECT_EQ(glrec::callsNamed("glTexImage2D").size(), 3u) << glrec::dump();  // 4x4, 2x2, 1x1
    EXPECT_EQ(glrec::callsNamed("glDeleteTextures").size(), 1u) << glrec::dump();
    EXPECT_EQ(r->texture(large)->textureName, Texture::noObject);
    EXPECT_EQ(imageAt(*r, large).pixels, nullptr);
    EXPECT_NE(r->texture(small)->textureName, Texture::noObject);

    // Drawing with the good texture first leaves it bound to the unit. Without that, a missing
    // bind for the dropped texture could go unnoticed.
    r->setTextures(small, -1, -1);
    r->apply();
    glrec::clearLog();
    r->setTextures(large, -1, -1);
    r->apply();
    EXPECT_EQ(glrec::callsNamed("glBindTexture"),
              (std::vector<Call>{Call("glBindTexture", {GL_TEXTURE_2D, 0})}))
        << glrec::dump();
}

// A texture whose pixels were dropped before the upload has no OpenGL object; drawing with it
// binds the default object, which has no image, not the texture the unit held before.
TEST(TextureList, ATextureWithoutPixelsBindsNoImage) {
    auto r = emptyRenderer();
    const int kept = r->addRawTexture(copyOf({1, 2, 3, 4}), 2, 2, 1);
    const int dropped = r->addRawTexture(copyOf({5, 6, 7, 8}), 2, 2, 1);
    ImageTexture& lost = imageAt(*r, dropped);
    std::free(lost.pixels);
    // The pointer is cleared along with the free, since a null pointer is how the upload can tell
    // that there is nothing to send.
    lost.pixels = nullptr;
    r->uploadTextures();
    EXPECT_EQ(r->texture(dropped)->textureName, Texture::noObject);

    r->setTextures(kept, -1, -1);
    r->apply();
    glrec::clearLog();
    r->setTextures(dropped, -1, -1);
    r->apply();
    // Exactly one bind, to object 0, must follow: none at all would leave the kept texture on the
    // unit and draw with its image.
    EXPECT_EQ(glrec::callsNamed("glBindTexture"),
              (std::vector<Call>{Call("glBindTexture", {GL_TEXTURE_2D, 0})}))
        << glrec::dump();
}
