// The scene on the real driver: frames rendered by the demo's set-up and frame code in a hidden
// window, checked on their pixels, and the set-up with each texture file missing in turn.
#include <gtest/gtest.h>

#include <GL/gl.h>
#include <GL/glext.h>
#include <GL/glu.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "glext/gl_extensions.h"
#include "math/crt_rand.h"
#include "platform/windows_types.h"
#include "render/renderer.h"
#include "render/texture.h"
#include "scene/camera.h"
#include "scene/draw_passes.h"
#include "scene/particle_system.h"
#include "scene/scene_frame.h"
#include "scene/scene_setup.h"
#include "scene/text_overlay.h"
#include "tests/support/gl_context.h"
#include "tests/support/scratch_folder.h"

namespace {

constexpr int width = 1024;
constexpr int height = 768;

// A Textures folder beside a bin folder, holding the built files except one, with the working
// directory in bin so that ..\Textures finds it as the demo does. The executable has no Textures
// beside its own folder, so the one left out is found nowhere.
class TextureFolder {
public:
    explicit TextureFolder(const char* missing = nullptr) : m_folder("gobo-scene") {
        namespace fs = std::filesystem;
        const std::string& root = m_folder.path();
        fs::create_directory(root + "/bin");
        fs::create_directory(root + "/Textures");
        for (const char* file : sceneTextureFiles) {
            if (missing && std::string(missing) == file) continue;
            const fs::path from = fs::path(GOBO_BINARY_DIR) / "Textures" / file;
            const fs::path to = fs::path(root) / "Textures" / file;
            // A link where the system lets us make one (Windows may not), a copy otherwise.
            std::error_code linkError;
            fs::create_symlink(from, to, linkError);
            if (linkError) fs::copy_file(from, to);
        }
        m_previous = fs::current_path();
        fs::current_path(root + "/bin");
    }
    ~TextureFolder() { std::filesystem::current_path(m_previous); }

private:
    testsupport::ScratchFolder m_folder;
    std::filesystem::path m_previous;
};

struct Pixel {
    int r, g, b;
    int sum() const { return r + g + b; }
};

class Frame {
public:
    Frame() : m_rgb(size_t(width) * height * 3) {
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, m_rgb.data());
    }
    // x, y from the top-left corner, as on screen.
    Pixel at(int x, int y) const {
        const unsigned char* p = &m_rgb[(size_t(height - 1 - y) * width + x) * 3];
        return Pixel{p[0], p[1], p[2]};
    }

private:
    std::vector<unsigned char> m_rgb;
};

// A fresh window and context per test, so that each Renderer starts on OpenGL's default state.
class SceneOnDriver : public ::testing::Test {
protected:
    void SetUp() override {
        m_live = std::make_unique<gltest::GlContext>(width, height);
        ASSERT_TRUE(m_live->ready()) << m_live->error();
        ParticleSystem::emissionCarry = 0;
        crtSrand(1);
    }
    void TearDown() override {
        releaseScene(scene);
        m_live.reset();
    }

    void setUp() { setUpScene(scene); }
    // Brings the scene to `seconds` from where it stands, stepped as the capture tool steps it: a
    // first frame of 0 s, then 1/60 s frames. Only the last `drawn` frames are drawn; the ones
    // before run no pass and no read-out, as gobo-capture --frames fast-forwards: drawing reads
    // the scene and never changes it, so the last frame is the one a run drawing every frame
    // ends on, and eight drawn frames fill the read-out's mean as they would.
    void runTo(float seconds, long drawn = 8) {
        bool passOn[scenePassCount];
        std::copy(scene.m_passOn, scene.m_passOn + scenePassCount, passOn);
        const bool readOut = scene.m_showFrameRate;
        const long last = std::lround(seconds * 60);
        for (; m_nextFrame <= last; ++m_nextFrame) {
            const bool draw = m_nextFrame > last - drawn;
            for (int p = 0; p < scenePassCount; ++p) scene.m_passOn[p] = draw && passOn[p];
            scene.m_showFrameRate = draw && readOut;
            renderSceneFrame(scene, state, m_nextFrame == 0 ? 0 : 1.0f / 60);
        }
        std::copy(passOn, passOn + scenePassCount, scene.m_passOn);
        scene.m_showFrameRate = readOut;
    }
    // The current frame again (no time passes), optionally without its particles.
    void redraw(bool withParticles = true) {
        const int count = scene.m_particles->particles.elementCount;
        if (!withParticles) scene.m_particles->particles.elementCount = 0;
        renderSceneFrame(scene, state, 0);
        scene.m_particles->particles.elementCount = count;
    }
    // Where a world point lands on screen (x, y from the top left) under the camera.
    bool project(Vector3 p, double& x, double& y) {
        loadCameraProjection(width, height);
        loadCameraView(scene.m_cameraPos, scene.m_pitch, scene.m_yaw, scene.m_roll);
        double mv[16], pr[16], z;
        int vp[4];
        glGetDoublev(GL_MODELVIEW_MATRIX, mv);
        glGetDoublev(GL_PROJECTION_MATRIX, pr);
        glGetIntegerv(GL_VIEWPORT, vp);
        if (!gluProject(p.x, p.y, p.z, mv, pr, vp, &x, &y, &z)) return false;
        y = height - 1 - y;
        return x >= 0 && x < width && y >= 0 && y < height && z > 0 && z < 1;
    }
    // Where the light's axis meets the floor, from the light out along it by a factor.
    Vector3 floorAlongAxis(float sign) {
        Vector3 c = spotLightAxisZ(scene.m_spotlight);
        Vector3 l = scene.m_spotlight.position;
        float s = -l.y / c.y;
        return Vector3(l.x + sign * s * c.x, 0, l.z + sign * s * c.z);
    }

    // A floor point on screen behind the lamp (back along its axis, where the step cuts the light
    // off) and away from the housing.
    bool floorBehindTheLamp(double& x, double& y) {
        const SpotLight& light = scene.m_spotlight;
        const Vector3 c = spotLightAxisZ(light);
        double lx, ly;
        project(light.position, lx, ly);
        float best = 0;
        bool found = false;
        for (int gz = -2000; gz <= 2000; gz += 100) {
            for (int gx = -2000; gx <= 2000; gx += 100) {
                Vector3 f(float(gx), 0, float(gz));
                float along = dot(c, f - light.position);
                double px, py;
                if (along >= best || !project(f, px, py)) continue;
                if (std::hypot(px - lx, py - ly) < 120 || px < 10 || py < 60 || px > width - 10 ||
                    py > height - 10)
                    continue;
                best = along;
                x = px;
                y = py;
                found = true;
            }
        }
        return found;
    }

    SceneState scene;
    FrameState state;

private:
    std::unique_ptr<gltest::GlContext> m_live;
    long m_nextFrame = 0;  // of the run, 1/60 s apart from the second on
};

// Whether the light points down at the floor at the frame's time, so that the spot is on it.
bool pointsDown(const SpotLight& light) { return spotLightAxisZ(light).y < -0.3f; }

TEST_F(SceneOnDriver, SpotBrighterThanAmbientBehindLamp) {
    TextureFolder folder;
    setUp();
    runTo(6);
    ASSERT_TRUE(pointsDown(scene.m_spotlight));
    redraw(false);
    Frame lit;
    // The same floor in a wood-only pass with the lighting at 0.5 gives the wood's own colour.
    glClearColor(0.5f, 0.5f, 0.5f, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glClearColor(0, 0, 0, 0);
    loadCameraProjection(width, height);
    loadCameraView(scene.m_cameraPos, scene.m_pitch, scene.m_yaw, scene.m_roll);
    drawFloorColour(scene);
    Frame wood;

    double sx, sy, bx, by;
    ASSERT_TRUE(project(floorAlongAxis(1), sx, sy)) << "spot centre off screen";
    ASSERT_TRUE(floorBehindTheLamp(bx, by)) << "no floor behind the lamp on screen";
    int spot = 0, behind = 0, ambientOk = 0, samples = 0;
    for (int dy = -6; dy <= 6; dy += 3) {
        for (int dx = -6; dx <= 6; dx += 3) {
            spot += lit.at(int(sx) + dx, int(sy) + dy).sum();
            Pixel b = lit.at(int(bx) + dx, int(by) + dy);
            Pixel w = wood.at(int(bx) + dx, int(by) + dy);
            behind += b.sum();
            // 2 x 0.05 x wood, with the lighting stored as 13/255 in the frame buffer.
            const double k = 2 * 13 / 255.0;
            ambientOk += std::abs(b.r - k * w.r) <= 2 && std::abs(b.g - k * w.g) <= 2 &&
                         std::abs(b.b - k * w.b) <= 2;
            ++samples;
        }
    }
    EXPECT_GT(spot, 4 * behind) << "spot " << spot << " behind " << behind;
    EXPECT_EQ(ambientOk, samples);
}

// A shadow can only take away the lamp's light: over the smoke's first seconds, no pixel is
// darker than the ambient floor (the same frame with the housing and the floor colour alone), and
// so no floor pixel that the ambient shows is pure black.
TEST_F(SceneOnDriver, ShadowsNeverDarkenTheFloorBelowItsAmbient) {
    TextureFolder folder;
    setUp();
    scene.m_showFrameRate = false;
    const float times[] = {1, 2, 3.5f, 4, 6, 8, 10, 12, 15};
    for (float t : times) {
        SCOPED_TRACE(testing::Message() << t << " s");
        runTo(t, 0);
        redraw();
        Frame full;
        for (int p = 0; p < scenePassCount; ++p)
            scene.m_passOn[p] = p == LampHousingPass || p == FloorColourPass;
        redraw();
        Frame ambient;
        for (bool& on : scene.m_passOn) on = true;

        int darker = 0, blackFloor = 0;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const Pixel f = full.at(x, y), a = ambient.at(x, y);
                darker += f.r < a.r || f.g < a.g || f.b < a.b;
                blackFloor += a.sum() > 0 && f.sum() == 0;
            }
        }
        std::printf("%5.1f s: %d pixels darker than the ambient floor, %d black floor pixels\n",
                    t,
                    darker,
                    blackFloor);
        EXPECT_EQ(darker, 0);
        EXPECT_EQ(blackFloor, 0);
    }
}

// Paused, the particles and the lamp keep their places frame after frame while the camera still
// moves; unpaused, they go on from where they stood.
TEST_F(SceneOnDriver, PauseStopsTheSceneButNotTheCamera) {
    TextureFolder folder;
    setUp();
    runTo(2);
    const Vector3 lamp = scene.m_spotlight.position, camera = scene.m_cameraPos;
    ASSERT_GT(scene.m_particles->particles.elementCount, 0);
    const Vector3 particle = scene.m_particles->particles.elements[0].position;
    const float elapsed = state.clock.elapsedTime;
    scene.m_paused = true;
    scene.m_keys[VK_UP] = true;
    for (int i = 0; i < 30; ++i) renderSceneFrame(scene, state, 1.0f / 60);
    scene.m_keys[VK_UP] = false;
    EXPECT_EQ(state.clock.elapsedTime, elapsed);
    EXPECT_EQ(lengthSquared(scene.m_spotlight.position - lamp), 0);
    EXPECT_EQ(lengthSquared(scene.m_particles->particles.elements[0].position - particle), 0);
    EXPECT_GT(lengthSquared(scene.m_cameraPos - camera), 100);
    scene.m_paused = false;
    renderSceneFrame(scene, state, 1.0f / 60);
    EXPECT_FLOAT_EQ(state.clock.elapsedTime, elapsed + 1.0f / 60);
    EXPECT_GT(lengthSquared(scene.m_particles->particles.elements[0].position - particle), 0);
}

// Each pass switched off alone changes the frame the way that pass draws: the housing's metal
// goes, the floor darkens without its light or its wood, brightens without the shadows, and the
// smoke no longer brightens. The frame after the switches is the full one again.
TEST_F(SceneOnDriver, EachPassSwitchedOffTakesItsPartAway) {
    TextureFolder folder;
    setUp();
    runTo(6);
    scene.m_showFrameRate = false;
    redraw();
    Frame full;
    struct Case {
        ScenePass pass;
        int darker, brighter;  // least pixels that change so, of a quarter sampled
        bool oneWay;           // and none the other way
    };
    // Without the wood the floor shows its light as grey: darker mostly, brighter where the wood
    // is dark.
    const Case cases[] = {{LampHousingPass, 20, 0, true},
                          {FloorLightingPass, 5000, 0, true},
                          {ParticleShadowsPass, 0, 500, true},
                          {FloorColourPass, 5000, 0, false},
                          {LitParticlesPass, 1000, 0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pass);
        scene.m_passOn[c.pass] = false;
        redraw();
        scene.m_passOn[c.pass] = true;
        Frame without;
        if (c.pass == FloorLightingPass) {
            // Without the lamp's light the shadows have nothing to take: the ambient floor shows.
            for (int p = 0; p < scenePassCount; ++p)
                scene.m_passOn[p] = p == LampHousingPass || p == FloorColourPass;
            redraw();
            for (bool& on : scene.m_passOn) on = true;
            Frame ambient;
            int belowAmbient = 0;
            for (int y = 0; y < height; y += 2)
                for (int x = 0; x < width; x += 2)
                    belowAmbient += without.at(x, y).sum() < ambient.at(x, y).sum();
            EXPECT_EQ(belowAmbient, 0);
        }
        int darker = 0, brighter = 0;
        for (int y = 0; y < height; y += 2) {
            for (int x = 0; x < width; x += 2) {
                const int d = without.at(x, y).sum() - full.at(x, y).sum();
                darker += d < -30;
                brighter += d > 30;
            }
        }
        EXPECT_GE(darker, c.darker);
        EXPECT_GE(brighter, c.brighter);
        if (c.oneWay) {
            EXPECT_EQ(c.darker ? brighter : darker, 0);
        }
    }
    redraw();
    Frame again;
    int changed = 0;
    for (int y = 0; y < height; y += 2)
        for (int x = 0; x < width; x += 2) changed += again.at(x, y).sum() != full.at(x, y).sum();
    EXPECT_EQ(changed, 0);
}

// The lit particles brighten as a screen: frame + colour x (1 - frame). Over black the pass
// leaves its own colour c; over grey g, a screen gives g + c (1 - g) where adding would give
// g + c, so the two frames tell the blends apart pixel by pixel: for c of 40 or more, by 20
// levels or more. Each overlapping particle rounds to 8 bits, so over a stack of them the grey
// frame drifts from the formula by up to 4 levels (measured on llvmpipe).
TEST_F(SceneOnDriver, LitParticlesBlendAsAScreen) {
    TextureFolder folder;
    setUp();
    runTo(6);
    scene.m_showFrameRate = false;
    for (int p = 0; p < scenePassCount; ++p) scene.m_passOn[p] = p == LitParticlesPass;
    redraw();
    Frame overBlack;
    glClearColor(0.5f, 0.5f, 0.5f, 1);
    redraw();
    glClearColor(0, 0, 0, 0);
    Frame overGrey;

    int checked = 0, screened = 0;
    for (int y = 0; y < height; y += 2) {
        for (int x = 0; x < width; x += 2) {
            const Pixel c = overBlack.at(x, y), g = overGrey.at(x, y);
            for (auto [colour, result] : {std::pair{c.r, g.r}, {c.g, g.g}, {c.b, g.b}}) {
                if (colour < 40 || colour > 200) continue;
                ++checked;
                screened += std::abs(result - (128 + colour * 127 / 255.0)) <= 6;
            }
        }
    }
    EXPECT_GT(checked, 2000);
    EXPECT_EQ(screened, checked);
}

TEST_F(SceneOnDriver, HousingParticlesShadowsAndReadOut) {
    TextureFolder folder;
    setUp();
    runTo(6);
    redraw(true);
    Frame with;
    redraw(false);
    Frame without;

    // The housing sits around the light: metal, not the black background.
    double lx, ly;
    ASSERT_TRUE(project(scene.m_spotlight.position, lx, ly));
    int housing = 0;
    for (int d = -3; d <= 3; ++d) housing += without.at(int(lx) + d, int(ly)).sum() > 150;
    EXPECT_GE(housing, 5);

    // Particles brighten the frame above the middle of the floor, strongly where the spot lights
    // them; their shadows darken some of the floor.
    int brighter = 0, glowing = 0, darker = 0;
    for (int y = 0; y < height; y += 2) {
        for (int x = 0; x < width; x += 2) {
            const int d = with.at(x, y).sum() - without.at(x, y).sum();
            brighter += d > 30;
            glowing += d > 300;
            darker += d < -30;
        }
    }
    EXPECT_GT(brighter, 2000);
    EXPECT_GT(glowing, 200);
    EXPECT_GT(darker, 200);
    double cx, cy;
    ASSERT_TRUE(project(Vector3(0, 300, 0), cx, cy));
    int above = 0;
    for (int d = -20; d <= 20; d += 4)
        above += with.at(int(cx) + d, int(cy)).sum() > without.at(int(cx) + d, int(cy)).sum() + 30;
    EXPECT_GE(above, 8);

    // "60" in white at 0.02, 0.02 of the viewport, 0.03 high: white pixels there, none around.
    int white = 0;
    for (int y = 15; y < 15 + 23; ++y)
        for (int x = 20; x < 82; ++x) white += with.at(x, y).r > 200 && with.at(x, y).b > 200;
    EXPECT_GT(white, 40);
}

// The read-out's cells are 0.03 by 0.03 of the viewport, 30.7 by 23 pixels: each digit's ink
// spans at least half its cell, and the gap to the next digit is narrower than either, so a number
// reads as one.
TEST_F(SceneOnDriver, ReadOutDigitsFillTheirCells) {
    TextureFolder folder;
    setUp();
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // As the read-out draws its number.
    glColor3f(1, 1, 1);
    scene.m_renderer->setTexture(scene.m_fontTexture);
    scene.m_renderer->setBlend(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    scene.m_renderer->apply();
    drawText("0123456789", 0.02f, 0.02f, 0.03f, 0.03f);
    Frame text;

    const double cellWidth = 0.03 * width;
    int firstInk[10], lastInk[10];
    for (int d = 0; d < 10; ++d) {
        firstInk[d] = width;
        lastInk[d] = -1;
        const int x0 = int(std::floor((0.02 + 0.03 * d) * width)),
                  x1 = int(std::ceil((0.05 + 0.03 * d) * width));
        for (int x = x0; x < x1; ++x) {
            for (int y = int(0.02 * height); y < int(0.05 * height) + 1; ++y) {
                if (text.at(x, y).r < 128) continue;
                firstInk[d] = std::min(firstInk[d], x);
                lastInk[d] = std::max(lastInk[d], x);
            }
        }
    }
    for (int d = 0; d < 10; ++d) {
        SCOPED_TRACE(testing::Message() << "digit " << d);
        const int ink = lastInk[d] - firstInk[d] + 1;
        std::printf("digit %d: ink %d of %.1f pixels", d, ink, cellWidth);
        EXPECT_GE(ink, cellWidth / 2);
        if (d > 0) {
            const int gap = firstInk[d] - lastInk[d - 1] - 1;
            std::printf(", gap before it %d", gap);
            EXPECT_LT(gap, ink);
            EXPECT_LT(gap, lastInk[d - 1] - firstInk[d - 1] + 1);
        }
        std::printf("\n");
    }
}

TEST_F(SceneOnDriver, PassesRestoreCoordsMatricesAndView) {
    TextureFolder folder;
    setUp();
    runTo(1);
    loadCameraProjection(width, height);
    loadCameraView(scene.m_cameraPos, scene.m_pitch, scene.m_yaw, scene.m_roll);
    float view[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, view);
    drawScenePasses(scene, cameraAxesOf(view));
    for (int unit = 0; unit < 4; ++unit) {
        scene.m_renderer->setActiveUnit(unit);
        for (GLenum gen : {GL_TEXTURE_GEN_S, GL_TEXTURE_GEN_T, GL_TEXTURE_GEN_R, GL_TEXTURE_GEN_Q})
            EXPECT_FALSE(glIsEnabled(gen)) << "unit " << unit;
        float m[16];
        glGetFloatv(GL_TEXTURE_MATRIX, m);
        for (int i = 0; i < 16; ++i) EXPECT_EQ(m[i], i % 5 == 0 ? 1 : 0) << "unit " << unit;
    }
    float after[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, after);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(after[i], view[i]);
    GLboolean depthWrites;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrites);
    EXPECT_TRUE(depthWrites);
}

TEST_F(SceneOnDriver, AllFilesGiveHandlesZeroToSeven) {
    TextureFolder folder;
    setUp();
    EXPECT_EQ(scene.m_renderer->textures.elementCount, 8);
    EXPECT_EQ(scene.m_fontTexture, 3);
    EXPECT_EQ(scene.m_particleTexture, 4);
    EXPECT_EQ(scene.m_woodTexture, 5);
    EXPECT_EQ(scene.m_woodBumpTexture, 6);
    EXPECT_EQ(scene.m_metalTexture, 7);
    EXPECT_EQ(scene.m_renderer->texture(0)->textureTarget, GLenum(GL_TEXTURE_3D));
    EXPECT_EQ(scene.m_renderer->texture(2)->imageWidth, 2u);
    EXPECT_EQ(scene.m_particles->emissionRate, 80);
    EXPECT_EQ(scene.m_spotlight.coneAngle, 100);
    EXPECT_EQ(scene.m_spotlight.attenuationRange, 5800);
}

struct MissingCase {
    const char* file;
    int font, particle, wood, woodBump, metal;
};

// A failure names the missing file, not the case's bytes.
void PrintTo(const MissingCase& c, std::ostream* os) { *os << "without " << c.file; }

class SceneWithoutAFile : public SceneOnDriver,
                          public ::testing::WithParamInterface<MissingCase> {};

TEST_P(SceneWithoutAFile, StartsAndDraws) {
    const MissingCase& c = GetParam();
    const std::string installed =
        std::string(GOBO_INSTALL_FULL_DATADIR) + "/gobo/Textures/" + c.file;
    if (access(installed.c_str(), F_OK) == 0)
        GTEST_SKIP() << "gobo is installed: the set-up would find " << installed;
    TextureFolder folder(c.file);
    setUp();
    EXPECT_EQ(scene.m_fontTexture, c.font);
    EXPECT_EQ(scene.m_particleTexture, c.particle);
    EXPECT_EQ(scene.m_woodTexture, c.wood);
    EXPECT_EQ(scene.m_woodBumpTexture, c.woodBump);
    EXPECT_EQ(scene.m_metalTexture, c.metal);
    // Handles 1 and 2 keep their roles: the projected image and the 2 x 1 step.
    EXPECT_EQ(scene.m_renderer->texture(2)->imageWidth, 2u);
    EXPECT_EQ(scene.m_renderer->texture(2)->imageHeight, 1u);
    runTo(6);
    Frame frame;
    int lit = 0;
    for (int y = 0; y < height; y += 4)
        for (int x = 0; x < width; x += 4) lit += frame.at(x, y).sum() > 60;
    EXPECT_GT(lit, 1000) << "the frame is all but black";
}

// Handles shift down past a missing file; the spotlight image is replaced, so nothing shifts.
INSTANTIATE_TEST_SUITE_P(EachFile, SceneWithoutAFile,
                         ::testing::Values(MissingCase{"Spotlight.png", 3, 4, 5, 6, 7},
                                           MissingCase{"font2.dds", -1, 3, 4, 5, 6},
                                           MissingCase{"Particle.png", 3, -1, 4, 5, 6},
                                           MissingCase{"Wood.dds", 3, 4, -1, 5, 6},
                                           MissingCase{"WoodBump.png", 3, 4, 5, -1, 6},
                                           MissingCase{"metalvent2.jpg", 3, 4, 5, 6, -1}),
                         [](const ::testing::TestParamInfo<MissingCase>& info) {
                             std::string name = info.param.file;
                             return name.substr(0, name.find('.'));
                         });

}  // namespace
