// The frame's arithmetic, checked without a window: timing, camera motion, the spotlight's path,
// the shadow matrix, the floor's light-volume coordinates and the read-out's text and mean.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "platform/windows_types.h"
#include "scene/camera.h"
#include "scene/floor.h"
#include "scene/frame_clock.h"
#include "scene/particle_system.h"
#include "scene/projector.h"
#include "scene/scene_frame.h"
#include "scene/scene_setup.h"
#include "scene/shadow_matrix.h"
#include "scene/spot_light.h"
#include "scene/text_overlay.h"
#include "tests/support/gl_recorder.h"

namespace {

TEST(FrameClock, FirstFrameLastsNothingThenCounterDifferences) {
    FrameClock clock;
    EXPECT_EQ(measureFrameTime(clock, 5000000, 1000000), 0);
    EXPECT_FLOAT_EQ(measureFrameTime(clock, 5100000, 1000000), 0.1f);
    EXPECT_FLOAT_EQ(measureFrameTime(clock, 5116667, 1000000), 0.016667f);
}

TEST(FrameClock, CounterRunningBackwardsGivesAZeroFrame) {
    FrameClock clock;
    measureFrameTime(clock, 5000000, 1000000);
    EXPECT_EQ(measureFrameTime(clock, 4000000, 1000000), 0);
    // Timing goes on from the counter's new value.
    EXPECT_FLOAT_EQ(measureFrameTime(clock, 4500000, 1000000), 0.5f);
}

// A view with all angles 0: right +x, up +y, and back -z, since the z mirror makes +z point away.
const CameraAxes level{Vector3(1, 0, 0), Vector3(0, 1, 0), Vector3(0, 0, -1)};

struct MoveCase {
    const char* name;
    std::vector<int> keys;
    Vector3 expected;  // after one second
};

// A failure names the case, not its bytes.
void PrintTo(const MoveCase& c, std::ostream* os) { *os << c.name; }

class CameraMotion : public ::testing::TestWithParam<MoveCase> {};

TEST_P(CameraMotion, OneSecondOfKeys) {
    bool keys[256] = {};
    for (int k : GetParam().keys) keys[k] = true;
    Vector3 position(0, 0, 0);
    moveCamera(position, cameraMoveFromKeys(keys, level), 1 * cameraSpeed);
    EXPECT_NEAR(position.x, GetParam().expected.x, 0.01);
    EXPECT_NEAR(position.y, GetParam().expected.y, 0.01);
    EXPECT_NEAR(position.z, GetParam().expected.z, 0.01);
}

const float diagonal = 1500 / std::sqrt(2.0f);
INSTANTIATE_TEST_SUITE_P(
    Keys, CameraMotion,
    ::testing::Values(MoveCase{"Up", {VK_UP}, Vector3(0, 0, 1500)},
                      MoveCase{"Down", {VK_DOWN}, Vector3(0, 0, -1500)},
                      MoveCase{"UpLeft", {VK_UP, VK_LEFT}, Vector3(-diagonal, 0, diagonal)},
                      MoveCase{"LeftRight", {VK_LEFT, VK_RIGHT}, Vector3(0, 0, 0)},
                      MoveCase{"Ctrl", {VK_CONTROL}, Vector3(0, 1500, 0)},
                      MoveCase{"Shift", {VK_SHIFT}, Vector3(0, -1500, 0)},
                      MoveCase{"AllSix",
                               {VK_UP, VK_DOWN, VK_LEFT, VK_RIGHT, VK_SHIFT, VK_CONTROL},
                               Vector3(0, 0, 0)}),
    [](const ::testing::TestParamInfo<MoveCase>& info) { return info.param.name; });

TEST(CameraReset, EnterRestoresStartThenAddsArrows) {
    bool keys[256] = {};
    keys[VK_RETURN] = true;
    keys[VK_UP] = true;
    Vector3 position(1, 2, 3);
    float pitch = 5, yaw = 6, roll = 7;
    // The frame's order: motion from the keys, then the reset, then the move.
    Vector3 move = cameraMoveFromKeys(keys, level);
    resetCameraIfAsked(keys, position, pitch, yaw, roll);
    moveCamera(position, move, 0.1f * cameraSpeed);
    EXPECT_FLOAT_EQ(position.x, 640);
    EXPECT_FLOAT_EQ(position.y, 500);
    EXPECT_FLOAT_EQ(position.z, -450 + 150);
    EXPECT_EQ(pitch, 30);
    EXPECT_EQ(yaw, -48);
    EXPECT_EQ(roll, 0);

    keys[VK_RETURN] = false;
    resetCameraIfAsked(keys, position, pitch, yaw, roll);
    EXPECT_FLOAT_EQ(position.z, -300);
}

TEST(SpotLightPath, CirclesAtRadiusAndHeight400) {
    SpotLight light{};
    placeSpotLight(light, 0);
    EXPECT_FLOAT_EQ(light.position.x, 0);
    EXPECT_FLOAT_EQ(light.position.y, 400);
    EXPECT_FLOAT_EQ(light.position.z, -400);
    EXPECT_EQ(light.roll, 0);
    EXPECT_FLOAT_EQ(light.pitch, -10);
    EXPECT_NEAR(light.yaw, 45.8366, 1e-4);

    placeSpotLight(light, 1.5707964f);
    EXPECT_FLOAT_EQ(light.position.x, -400);
    EXPECT_FLOAT_EQ(light.position.y, 400);
    EXPECT_NEAR(light.position.z, 0, 1e-4);
    EXPECT_FLOAT_EQ(light.roll, 25 * 1.5707964f);
}

void transform(const float m[16], const float p[4], float out[4]) {
    for (int r = 0; r < 4; ++r)
        out[r] = m[r] * p[0] + m[4 + r] * p[1] + m[8 + r] * p[2] + m[12 + r] * p[3];
}

TEST(ShadowMatrix, FlattensOntoTheFloorAlongRaysFromTheLight) {
    const Vector3 light(-123, 400, 77);
    float s[16];
    shadowMatrix(Plane(0, 1, 0, 0), light, s);
    float out[4];

    const float below[4] = {-123, 0, 77, 1};  // on the floor under the light: stays, w = L.y
    transform(s, below, out);
    EXPECT_FLOAT_EQ(out[0] / out[3], -123);
    EXPECT_FLOAT_EQ(out[1], 0);
    EXPECT_FLOAT_EQ(out[2] / out[3], 77);
    EXPECT_FLOAT_EQ(out[3], 400);

    const float column[4] = {-123, 250, 77, 1};  // anywhere below the light on its vertical
    transform(s, column, out);
    EXPECT_FLOAT_EQ(out[0] / out[3], -123);
    EXPECT_FLOAT_EQ(out[1], 0);
    EXPECT_FLOAT_EQ(out[2] / out[3], 77);

    const float level[4] = {500, 400, -20, 1};  // at the light's height: to infinity
    transform(s, level, out);
    EXPECT_EQ(out[3], 0);

    const float off[4] = {100, 200, 0, 1};  // halfway down: twice as far out from the light
    transform(s, off, out);
    EXPECT_FLOAT_EQ(out[0] / out[3], -123 + 2 * (100 + 123));
    EXPECT_FLOAT_EQ(out[2] / out[3], 77 - 2 * 77);
}

TEST(FloorCoordinates, LightVolumeBelowTheLightAndAtACorner) {
    const Vector3 light(-400, 400, 0);
    Vector3 below = lightVolumeCoord(light, Vector3(-400, 0, 0), 5800);
    EXPECT_FLOAT_EQ(below.x, 0.5f);
    EXPECT_FLOAT_EQ(below.y, 0.5f);
    EXPECT_NEAR(below.z, 0.5345, 1e-4);

    Vector3 corner = lightVolumeCoord(light, floorCorners[1], 5800);  // (2048, 0, 2048)
    EXPECT_FLOAT_EQ(corner.x, 0.5f + (-2448 * 0.5f) / 5800);
    EXPECT_FLOAT_EQ(corner.y, 0.5f - (-2048 * 0.5f) / 5800);
}

TEST(DepthStep, PicksTheLightFrameDepthIntoS) {
    const float p[4] = {3, 7, 100, 1};  // a point in the light's frame, 100 out along its axis
    float out[4];
    transform(depthStepScale, p, out);
    EXPECT_FLOAT_EQ(out[0], 0.5f);    // s: the step texture's edge between its texels
    EXPECT_FLOAT_EQ(out[1], 0.035f);  // t from y
    EXPECT_FLOAT_EQ(out[2], 0.015f);  // r from x
    EXPECT_EQ(out[3], 1);
}

TEST(FrameRateHistory, MeanOfTheLastEightRounded) {
    FrameRateHistory history;
    EXPECT_EQ(history.record(0), 0);  // the first frame: no finite rate, enters 0
    int shown = 0;
    for (int i = 0; i < 8; ++i) shown = history.record(0.01f);
    EXPECT_EQ(shown, 100);
    const int expected[8] = {94, 88, 81, 75, 69, 63, 56, 50};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(history.record(0.02f), expected[i]) << i;
}

class DrawTextTest : public ::testing::Test {
protected:
    void SetUp() override { glrec::reset(); }
    std::vector<glrec::Call> drawing() const {
        std::vector<glrec::Call> out;
        for (const auto& c : glrec::calls())
            if (c.name == "glTexCoord2f" || c.name == "glVertex2f") out.push_back(c);
        return out;
    }
};

TEST_F(DrawTextTest, TwelveIsTwoGlyphQuadsWithTheCellOfOne) {
    drawText("12", 0.02f, 0.02f, 0.03f, 0.03f);
    auto calls = drawing();
    ASSERT_EQ(calls.size(), 16u) << glrec::dump();
    EXPECT_EQ(glrec::callsNamed("glBegin").size(), 2u);
    const double s0 = 0.0625, s1 = 0.125, t0 = 0.1875, t1 = 0.25;
    const double corners[4][4] = {{s0, t0, 0.02f, 0.02f},
                                  {s1, t0, 0.05f, 0.02f},
                                  {s1, t1, 0.05f, 0.05f},
                                  {s0, t1, 0.02f, 0.05f}};
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(calls[2 * k], glrec::Call("glTexCoord2f", {corners[k][0], corners[k][1]}));
        ASSERT_EQ(calls[2 * k + 1].name, "glVertex2f");
        EXPECT_NEAR(calls[2 * k + 1].args[0], corners[k][2], 1e-7);
        EXPECT_NEAR(calls[2 * k + 1].args[1], corners[k][3], 1e-7);
    }
    // "2" (code 50): column 2, row 3, from x 0.05 to 0.08.
    EXPECT_EQ(calls[8], glrec::Call("glTexCoord2f", {0.125, 0.1875}));
    EXPECT_NEAR(calls[9].args[0], 0.05, 1e-7);
    EXPECT_NEAR(calls[11].args[0], 0.08, 1e-7);
}

TEST_F(DrawTextTest, LineFeedReturnsToTheFirstGlyphOneLineLower) {
    drawText("a\nb\n", 0.1f, 0.2f, 0.05f, 0.1f);
    auto calls = drawing();
    ASSERT_EQ(calls.size(), 16u);  // two glyphs; the last line feed draws nothing
    EXPECT_NEAR(calls[9].args[0], 0.1, 1e-7);
    EXPECT_NEAR(calls[9].args[1], 0.3, 1e-7);
}

TEST_F(DrawTextTest, EmptyTextLoadsTheOrthographicMatricesOnly) {
    drawText("", 0, 0, 1, 1);
    EXPECT_EQ(glrec::names(),
              (std::vector<std::string>{
                  "glMatrixMode", "glLoadIdentity", "glMatrixMode", "glLoadIdentity", "glOrtho"}));
    EXPECT_EQ(glrec::calls()[4], glrec::Call("glOrtho", {0, 1, 1, 0, 1, -1}));
}

TEST_F(DrawTextTest, HighBytesAreCellsNotSignedIndices) {
    drawText("\xff", 0, 0, 1, 1);
    auto calls = drawing();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls[0], glrec::Call("glTexCoord2f", {0.9375, 0.9375}));
}

// The picture in a window of any shape keeps the display's 4:3, as large as fits and centred.
TEST(PictureRect, LargestCentredRectangleOfTheDisplaysShape) {
    const struct {
        int clientWidth, clientHeight;
        PictureRect expected;  // x, y from the bottom left, width, height
    } cases[] = {
        {1024, 768, {0, 0, 1024, 768}},      // the display's own size: the whole window
        {800, 600, {0, 0, 800, 600}},        // any 4:3 size likewise
        {1280, 1024, {0, 32, 1280, 960}},    // 5:4: bars above and below
        {1920, 1080, {240, 0, 1440, 1080}},  // 16:9: bars left and right
        {1366, 768, {171, 0, 1024, 768}},    // an odd bar width: the odd pixel on the right
        {1280, 1023, {0, 31, 1280, 960}},    // and on the top (OpenGL counts from the bottom)
        {1025, 768, {0, 0, 1024, 768}},      // one column over: 1024 wide, no x offset
        {1280, 800, {106, 0, 1067, 800}},    // 1066.67 wide: rounded to the nearest, not cut
        {1001, 1000, {0, 124, 1001, 751}},   // 750.75 high likewise
        {100, 2000, {0, 962, 100, 75}},      // very tall
        {1, 1, {0, 0, 1, 1}},                // rounded to the nearest pixel, never to 0
        {0, 0, {0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.clientWidth) + "x" + std::to_string(c.clientHeight));
        const PictureRect r = pictureRect(c.clientWidth, c.clientHeight, 1024, 768);
        EXPECT_EQ(r.x, c.expected.x);
        EXPECT_EQ(r.y, c.expected.y);
        EXPECT_EQ(r.width, c.expected.width);
        EXPECT_EQ(r.height, c.expected.height);
    }
}

TEST(SceneParticles, TunedValuesOverTheConstructors) {
    ParticleSystem particles;
    tuneSceneParticles(particles);
    EXPECT_FLOAT_EQ(particles.colors[11].x, 0.25f);
    EXPECT_EQ(particles.colors[11].z, particles.colors[11].x);
    EXPECT_EQ(particles.colors[0].x, 0);
    EXPECT_EQ(particles.colors[0].z, 0);  // preset 0's blue is gone
    EXPECT_EQ(particles.emissionRate, 80);
    EXPECT_EQ(particles.lifeSpan, 5.5f);
    EXPECT_EQ(particles.emitterPosition.y, 50);
    EXPECT_EQ(particles.gravity.y, -10);
    EXPECT_EQ(particles.radius, 50);
}

}  // namespace
