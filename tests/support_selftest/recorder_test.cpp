/*
 * Checks the GL recorder against itself: each test resets it, makes ordinary GL calls, then reads
 * back the log or the values those calls returned.
 */
#include "tests/support/gl_recorder.h"

#include <gtest/gtest.h>

// The stand-in copies exactly the bytes an upload reads, honouring the unpack alignment.
TEST(GlRecorder, CopiesImageDataUnderTheUnpackAlignment) {
    glrec::reset();
    unsigned char pixels[12 + 9] = {};
    for (unsigned i = 0; i < sizeof pixels; ++i) pixels[i] = (unsigned char)i;
    // The alignment is still GL's initial 4 here, so the second 9-byte RGB row starts at byte 12
    // instead of 9.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 3, 2, 0, GL_RGB, GL_UNSIGNED_BYTE, pixels);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 1, GL_RGB, 3, 2, 0, GL_RGB, GL_UNSIGNED_BYTE, pixels);

    auto images = glrec::callsNamed("glTexImage2D");
    ASSERT_EQ(images.size(), 2u);
    EXPECT_EQ(
        images[0],
        glrec::Call("glTexImage2D", {GL_TEXTURE_2D, 0, GL_RGB, 3, 2, 0, GL_RGB, GL_UNSIGNED_BYTE}));
    EXPECT_EQ(images[0].data.size(), 12u + 9u);  // a 12-byte stride, then the last row's 9
    // At alignment 1 the rows are packed, 2 x 9 = 18 bytes, so the last byte copied is index 17,
    // and each source byte holds its own index.
    EXPECT_EQ(images[1].data.size(), 18u);
    EXPECT_EQ(images[1].data[17], 17);
}

TEST(GlRecorder, ReportsWhatItIsGiven) {
    glrec::reset();
    glrec::setString(GL_EXTENSIONS, "GL_ARB_multitexture GL_EXT_texture3D");
    glrec::setInteger(GL_MAX_TEXTURE_UNITS_ARB, 4);
    GLint units = 0;
    glGetIntegerv(GL_MAX_TEXTURE_UNITS_ARB, &units);
    EXPECT_EQ(units, 4);
    EXPECT_STREQ(reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS)),
                 "GL_ARB_multitexture GL_EXT_texture3D");
    GLuint names[2];
    glGenTextures(2, names);
    EXPECT_EQ(names[0], 1u);
    EXPECT_EQ(names[1], 2u);
    GLfloat m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 5, 6, 7, 1};
    glLoadMatrixf(m);
    // OpenGL matrices are column-major, so index 12 is the x translation.
    EXPECT_EQ(glrec::calls().back().values[12], 5.0);
}
