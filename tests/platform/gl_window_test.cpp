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

// A request for samples is had or refused whole: the window still gets its context, with at
// least that many samples or none. A second window asking the same gets the same, so nothing the
// first one's format search left behind changes the answer; without a request the format is plain.
class SampledWindow : public ::testing::Test {
protected:
    void TearDown() override { platform::requestSamples(0); }

    static int samplesOfANewWindow() {
        platform::HiddenGlWindow window(64, 48);
        EXPECT_TRUE(window.ok()) << window.error();
        return platform::contextSamples();
    }
};

TEST_F(SampledWindow, GetsAtLeastTheSamplesAskedForOrNoneAndPlainWithoutARequest) {
    platform::requestSamples(4);
    const int first = samplesOfANewWindow();
    EXPECT_TRUE(first == 0 || first >= 4) << first << " samples per pixel";
    EXPECT_EQ(samplesOfANewWindow(), first) << "a second window asking for 4";

    platform::requestSamples(0);
    EXPECT_EQ(samplesOfANewWindow(), 0);
    EXPECT_EQ(wglGetCurrentContext(), nullptr);
}
