// The hidden window that tools draw the scene in, on the real driver: the main window's buffers,
// its context current while the window lives and nothing current after it.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include "platform/gl_window.h"
#include "platform/wgl.h"

TEST(HiddenGlWindow, HoldsACurrentContextUntilItGoes) {
    {
        platform::HiddenGlWindow window(64, 48);
        ASSERT_TRUE(window.ok()) << window.error();
        EXPECT_NE(window.dc(), nullptr);
        EXPECT_EQ(wglGetCurrentDC(), window.dc());

        GLint depth = 0, red = 0;
        GLboolean doubleBuffered = GL_FALSE;
        glGetIntegerv(GL_DEPTH_BITS, &depth);
        glGetIntegerv(GL_RED_BITS, &red);
        glGetBooleanv(GL_DOUBLEBUFFER, &doubleBuffered);
        EXPECT_GE(depth, 24) << "24 bits asked for; a driver may give more";
        EXPECT_EQ(red, 8);
        EXPECT_TRUE(doubleBuffered);
        EXPECT_NE(wglGetProcAddress("glActiveTextureARB"), nullptr);

        // The back buffer holds what was drawn until the swap; reading it back is what the
        // capture tool does.
        glClearColor(1, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        unsigned char pixel[3] = {};
        glReadPixels(10, 10, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, pixel);
        EXPECT_EQ(pixel[0], 255);
        EXPECT_EQ(pixel[1], 0);
        window.swap();
    }
    EXPECT_EQ(wglGetCurrentContext(), nullptr);
    EXPECT_EQ(wglGetCurrentDC(), nullptr);
    EXPECT_EQ(wglGetProcAddress("glActiveTextureARB"), nullptr);
}
