// The light vector volume: its layout, its texels and its upload.
#include "render/light_vector_volume.h"
#include "tests/support/gl_recorder.h"

#include "glext/gl_extensions.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

namespace {

// Reads one texel from memory laid out with x fastest, then y, then z, three bytes each. The width
// serves for every edge because the volume is a cube. In a volume of 64, texel (40, 31, 31) is
// number (31 * 64 + 31) * 64 + 40 = 129000 and starts at byte 387000. Call it before upload(),
// which leaves pixels null.
std::array<int, 3> texel(const LightVectorVolume& v, unsigned x, unsigned y, unsigned z) {
    const unsigned size = v.imageWidth;
    const unsigned char* t = v.pixels + ((std::size_t(z) * size + y) * size + x) * 3;
    return {t[0], t[1], t[2]};
}

}  // namespace

TEST(LightVectorVolume, Edge64FalloffDirectionsXFastest) {
    LightVectorVolume v;
    ASSERT_TRUE(v.generate(64));
    EXPECT_EQ(v.imageWidth, 64u);
    EXPECT_EQ(v.imageHeight, 64u);
    EXPECT_EQ(v.imageDepth, 64u);
    EXPECT_EQ(v.channels, 3u);

    struct Case {
        unsigned x, y, z;
        std::array<int, 3> bytes;
    };
    // The centre lies at 31.5, so texel 31 is half a step to the negative side on each axis. Its f
    // of about 0.97 is cut to 0.9, each component is -0.9 / sqrt(3) = -0.52, and (-0.52 + 1) / 2 *
    // 255 gives 61. Texel 32 mirrors it with 193.
    const Case cases[] = {
        {31, 31, 31, {61, 61, 61}},  // the eight centre texels: f = 0.9, components +-0.52
        {32, 32, 32, {193, 193, 193}},
        {32, 31, 31, {193, 61, 61}},
        {40, 31, 31, {219, 122, 122}},  // f about 0.72; x varies fastest ...
        {31, 40, 31, {122, 219, 122}},  // ... then y
        {31, 31, 20, {124, 124, 47}},   // f about 0.63, toward -z
        {0, 0, 0, {127, 127, 127}},     // f = 0 at a corner ...
        {63, 31, 31, {127, 127, 127}},  // ... and on every face
        {31, 0, 31, {127, 127, 127}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(texel(v, c.x, c.y, c.z), c.bytes) << c.x << ", " << c.y << ", " << c.z;
}

// Every texel against the volume's formula worked texel by texel in the plainest way, for even
// sizes (which are built from one octant mirrored into the others) and odd ones (which are not).
TEST(LightVectorVolume, EveryTexelIsTheFormulasForEvenAndOddSizes) {
    for (unsigned size : {1u, 2u, 3u, 4u, 5u, 7u, 8u, 10u, 13u, 16u, 33u, 64u}) {
        LightVectorVolume v;
        v.generate(size);
        // size / 2 is an integer division, so a size of 5 puts the centre at 1.5 and offsets run
        // from -1.5 to 2.5. The offsets always end in .5, so p is never zero and can be normalised
        // for every size.
        const float c = float(size / 2) - 0.5f;
        const float k = 1.0f / float(size);
        std::size_t mismatches = 0;
        const unsigned char* t = v.pixels;
        for (unsigned z = 0; z < size; ++z)
            for (unsigned y = 0; y < size; ++y)
                for (unsigned x = 0; x < size; ++x, t += 3) {
                    Vector3 p(float(x) - c, float(y) - c, float(z) - c);
                    // The bytes are compared exactly, so the order of the sum and the step through
                    // double below matter: other rounding could move a value across a byte
                    // boundary.
                    const float d = std::sqrt(square(p.z) + square(p.y) + square(p.x));
                    // f falls to zero at size / 2.08 from the centre. For 64 that is about 30.8
                    // texels, just short of the faces at 31.5.
                    float f = float(1.0 - double(d * k) * 2.08);
                    if (f > 0.9f)
                        f = 0.9f;
                    else if (f < 0.0f)
                        f = 0.0f;
                    p.normalize();
                    unsigned char want[3];
                    encodeVector(p * f, want);
                    // Counted rather than reported one by one, so a wrong formula gives one
                    // failure per size and not thousands.
                    if (t[0] != want[0] || t[1] != want[1] || t[2] != want[2]) ++mismatches;
                }
        EXPECT_EQ(mismatches, 0u) << "size " << size;
    }
}

TEST(LightVectorVolume, EncodingNormalisesLongVectorsAndClamps) {
    struct Case {
        Vector3 v;
        std::array<int, 3> bytes;
    };
    // The expected bytes are (component + 1) / 2 * 255 with the fraction dropped, so zero becomes
    // 127. The last vector is shorter than 1 and keeps its length: 0.3 gives 165 and -0.3 gives
    // 89.
    const Case cases[] = {
        {{0, 0, 0}, {127, 127, 127}},
        {{3, 0, -4}, {204, 127, 25}},  // length 5: normalised to (0.6, 0, -0.8) first
        {{1, 0, 0}, {255, 127, 127}},
        {{0, -1, 0}, {127, 0, 127}},
        {{0.3f, -0.3f, 0}, {165, 89, 127}},
    };
    for (const Case& c : cases) {
        unsigned char out[3];
        encodeVector(c.v, out);
        EXPECT_EQ((std::array<int, 3>{out[0], out[1], out[2]}), c.bytes) << c.v.x << ", " << c.v.y;
    }
}

TEST(LightVectorVolume, UploadsOneClampedLinearLevelAndFrees) {
    glrec::reset();
    glrec::installEntryPoints();
    LightVectorVolume v;
    v.generate(64);
    // Copied before the upload, which leaves pixels null; 786432 is 64 * 64 * 64 * 3.
    std::vector<unsigned char> bytes(v.pixels, v.pixels + 786432);
    ASSERT_TRUE(v.upload());
    using glrec::Call;
    // The full list is compared, so an extra or reordered call fails too. It has no glPixelStorei,
    // because rows of 64 * 3 = 192 bytes already fit the default alignment of four.
    const std::vector<Call> expected = {
        Call("glGenTextures", {1}),
        Call("glBindTexture", {GL_TEXTURE_3D, 1}),
        Call("glTexParameteri", {GL_TEXTURE_3D, GL_TEXTURE_MIN_FILTER, GL_LINEAR}),
        Call("glTexParameteri", {GL_TEXTURE_3D, GL_TEXTURE_MAG_FILTER, GL_LINEAR}),
        Call("glTexParameteri", {GL_TEXTURE_3D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE}),
        Call("glTexParameteri", {GL_TEXTURE_3D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE}),
        Call("glTexParameteri", {GL_TEXTURE_3D, GL_TEXTURE_WRAP_R, GL_CLAMP_TO_EDGE}),
        Call("glTexImage3DEXT",
             {GL_TEXTURE_3D, 0, GL_RGB8, 64, 64, 64, 0, GL_RGB, GL_UNSIGNED_BYTE}),
    };
    ASSERT_EQ(glrec::calls(), expected);
    EXPECT_EQ(glrec::calls().back().data.size(), 786432u);  // 64^3 RGB texels, nothing more
    EXPECT_EQ(glrec::calls().back().data, bytes);
    EXPECT_EQ(v.pixels, nullptr);
    EXPECT_EQ(v.textureName, 1);
    // The pixels are gone after the first upload, so a second one has nothing to send and must say
    // so.
    EXPECT_FALSE(v.upload());
}

// Rows of 3 x 5 = 15 bytes would be read with a stride of 16 under the default alignment.
TEST(LightVectorVolume, OddRowsSentWithByteAlignment) {
    glrec::reset();
    glrec::installEntryPoints();
    LightVectorVolume v;
    v.generate(5);
    std::vector<unsigned char> bytes(v.pixels, v.pixels + 5 * 5 * 5 * 3);
    v.upload();
    auto stores = glrec::callsNamed("glPixelStorei");
    // One call means that the alignment is set to 1 and not set again afterwards.
    ASSERT_EQ(stores.size(), 1u);
    EXPECT_EQ(stores[0], glrec::Call("glPixelStorei", {GL_UNPACK_ALIGNMENT, 1}));
    // The image has to be the last call recorded, as its data is taken from the end of the list.
    EXPECT_EQ(glrec::calls().back().data, bytes);
}
