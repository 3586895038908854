// The particle system's emission, integration, removal and drawing.
#include "scene/particle_system.h"

#include <gtest/gtest.h>

#include <GL/gl.h>
#include <GL/glext.h>

#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <vector>

#include "math/crt_rand.h"
#include "tests/support/gl_recorder.h"

namespace {

Particle particleAt(Vector3 position, Vector3 velocity, float life, float lifeSpan = 5.5f) {
    Particle p;
    p.position = position;
    p.velocity = velocity;
    p.radius = 10;
    p.life = life;
    p.lifeSpan = lifeSpan;
    return p;
}

// A system that emits nothing unless a test asks, so that each case sees only its own particles.
class ParticleSystemTest : public ::testing::Test {
protected:
    void SetUp() override {
        ParticleSystem::emissionCarry = 0;
        system.emissionRate = 0;
    }
    ParticleSystem system;
};

TEST_F(ParticleSystemTest, ZeroStepChangesNothing) {
    system.emissionRate = 80;
    ParticleSystem::emissionCarry = 0.25f;
    system.gravity = Vector3(0, -10, 0);
    system.particles.add(particleAt(Vector3(1, 2, 3), Vector3(4, 5, 6), 0));  // life exactly 0
    system.particles.add(particleAt(Vector3(7, 8, 9), Vector3(1, 1, 1), 2));
    system.simulate(0);
    ASSERT_EQ(system.particles.elementCount, 2);
    EXPECT_FLOAT_EQ(ParticleSystem::emissionCarry, 0.25f);
    const Particle& a = system.particles.elements[0];
    EXPECT_EQ(a.life, 0);
    EXPECT_EQ(a.position.x, 1);
    EXPECT_EQ(a.position.y, 2);
    EXPECT_EQ(a.velocity.z, 6);
    EXPECT_EQ(system.particles.elements[1].life, 2);
}

TEST_F(ParticleSystemTest, EmissionCarriesTheFraction) {
    system.emissionRate = 80;
    system.lifeSpan = 5.5f;
    system.lifeSpanSpread = 0;
    // x = 1.25, 1.5, 1.75, 2.0 with the carry
    const int emitted[4] = {1, 1, 1, 2};
    int total = 0;
    for (int step = 0; step < 4; ++step) {
        system.simulate(0.015625f);
        total += emitted[step];
        EXPECT_EQ(system.particles.elementCount, total) << "step " << step;
    }
    EXPECT_EQ(ParticleSystem::emissionCarry, 0);
}

TEST_F(ParticleSystemTest, EachEmissionDrawsFiveRandoms) {
    system.emissionRate = 1;
    system.emitterPosition = Vector3(0, 50, 0);
    crtSrand(7);
    system.simulate(0);  // nothing emitted, nothing drawn
    system.simulate(1.0f);
    ASSERT_EQ(system.particles.elementCount, 1);

    crtSrand(7);
    float a = randomRange(0, system.spreadU);
    float b = randomRange(0, system.spreadV);
    Vector3 direction = (system.emitDirection + b * system.spreadAxisV) + a * system.spreadAxisU;
    direction.normalizeFast();
    Vector3 velocity = direction * randomRange(system.speed, system.speedSpread);
    float radius = randomRange(system.radius, system.radiusSpread);
    float life = randomRange(system.lifeSpan, system.lifeSpanSpread);
    int next = crtRand();

    const Particle& p = system.particles.elements[0];
    EXPECT_EQ(p.radius, radius);
    EXPECT_EQ(p.lifeSpan, life);
    EXPECT_EQ(p.life, life - 1.0f);  // integrated in the step that emitted it
    float keep = std::pow(system.damping, 1.0f);
    EXPECT_FLOAT_EQ(p.velocity.x, velocity.x * keep);
    EXPECT_FLOAT_EQ(p.velocity.y, velocity.y * keep);
    EXPECT_FLOAT_EQ(p.position.y, 50 + velocity.y * keep);
    // The step consumed exactly five numbers.
    crtSrand(7);
    for (int i = 0; i < 5; ++i) crtRand();
    EXPECT_EQ(crtRand(), next);
}

TEST_F(ParticleSystemTest, EmittedParticlesStayInRange) {
    system.emissionRate = 2000;
    system.simulate(0.5f);  // one step: every particle was emitted by it and integrated once
    ASSERT_EQ(system.particles.elementCount, 1000);
    const float keep = std::pow(system.damping, 0.5f);
    for (int i = 0; i < system.particles.elementCount; ++i) {
        const Particle& p = system.particles.elements[i];
        const float speed = std::sqrt(lengthSquared(p.velocity)) / keep;
        ASSERT_GE(speed, (100 - 25) * 0.99f) << i;
        ASSERT_LE(speed, (100 + 25) * 1.01f) << i;
        ASSERT_GE(p.radius, 90);
        ASSERT_LE(p.radius, 110);
        ASSERT_GE(p.lifeSpan, 2.0f);
        ASSERT_LE(p.lifeSpan, 3.0f);
        // Tilted from +y by at most the spreads of 0.3 along x and z.
        ASSERT_GT(p.velocity.y, 0);
        ASSERT_LE(std::fabs(p.velocity.x), 0.31f * p.velocity.y);
        ASSERT_LE(std::fabs(p.velocity.z), 0.31f * p.velocity.y);
    }
}

TEST_F(ParticleSystemTest, StepLongerThanLifeKillsAtOnce) {
    system.emissionRate = 1;
    system.lifeSpan = 2;
    system.lifeSpanSpread = 0;
    system.simulate(2.5f);
    EXPECT_EQ(system.particles.elementCount, 0);
}

// A frame after a stall: the scene's 80 a second and 5.5 s of life. Below the longest life a
// particle can draw the step emits as ever; beyond it, where every particle born would be gone
// by the end of the step, it emits none, and the list does not grow.
TEST_F(ParticleSystemTest, AStepLongerThanAnyLifeEmitsNothing) {
    const struct {
        float lifeSpan, spread, step;
        int left;
    } cases[] = {
        {5.5f, 0, 5, 400},
        {5.5f, 0, 60, 0},
        {5.5f, 0, 3e9f, 0},   // the count would not fit an int
        {2, 0.5f, 2.4f, -1},  // some draw more than 2.4 s
        {2, 0.5f, 2.6f, 0},
    };
    for (const auto& c : cases) {
        ParticleSystem s;
        ParticleSystem::emissionCarry = 0;
        s.emissionRate = 80;
        s.lifeSpan = c.lifeSpan;
        s.lifeSpanSpread = c.spread;
        crtSrand(7);
        const int next = crtRand();
        crtSrand(7);
        s.simulate(c.step);
        if (c.left >= 0)
            EXPECT_EQ(s.particles.elementCount, c.left) << c.step;
        else
            EXPECT_GT(s.particles.elementCount, 0) << c.step;
        if (c.left != 0) continue;
        EXPECT_EQ(s.particles.slotCount, 32) << c.step << ": nothing was added";
        EXPECT_EQ(crtRand(), next) << c.step << ": no random number was drawn";
        EXPECT_EQ(ParticleSystem::emissionCarry, 0) << c.step;
    }
}

TEST_F(ParticleSystemTest, MovedIntoAHoleIsProcessedToo) {
    system.particles.add(particleAt(Vector3(0, 0, 0), Vector3(0, 0, 0), 0.05f));  // dies
    system.particles.add(particleAt(Vector3(0, 0, 0), Vector3(0, 0, 0), 3));
    system.particles.add(particleAt(Vector3(0, 0, 0), Vector3(1, 0, 0), 4));  // moved to slot 0
    system.simulate(0.1f);
    ASSERT_EQ(system.particles.elementCount, 2);
    const Particle& moved = system.particles.elements[0];
    EXPECT_FLOAT_EQ(moved.life, 3.9f);
    EXPECT_GT(moved.position.x, 0);
    EXPECT_FLOAT_EQ(system.particles.elements[1].life, 2.9f);
}

TEST_F(ParticleSystemTest, RemovingTheLastParticleEndsTheWalk) {
    system.particles.add(particleAt(Vector3(0, 0, 0), Vector3(0, 0, 0), 3));
    system.particles.add(particleAt(Vector3(0, 0, 0), Vector3(0, 0, 0), 0.05f));
    system.simulate(0.1f);
    ASSERT_EQ(system.particles.elementCount, 1);
    EXPECT_FLOAT_EQ(system.particles.elements[0].life, 2.9f);
}

TEST_F(ParticleSystemTest, CollisionReflectsEvenMovingAway) {
    system.damping = 1;
    system.collisionPlanes.add(Plane(0, 1, 0, 0));
    // Below the floor plane and moving further down: mirrored upward and put at its radius.
    system.particles.add(particleAt(Vector3(5, -20, 0), Vector3(3, -4, 0), 3));
    system.simulate(0.5f);
    const Particle& p = system.particles.elements[0];
    EXPECT_FLOAT_EQ(p.velocity.x, 3);
    EXPECT_FLOAT_EQ(p.velocity.y, 4);
    EXPECT_FLOAT_EQ(p.position.y, 10);  // radius
    EXPECT_FLOAT_EQ(p.position.x, 6.5f);
}

TEST_F(ParticleSystemTest, KillPlaneRemovesAndTestsTheMoved) {
    system.killPlanes.add(Plane(0, -1, 0, 100));  // kills within radius of y = 100
    system.particles.add(particleAt(Vector3(0, 95, 0), Vector3(0, 0, 0), 3));
    system.particles.add(particleAt(Vector3(0, 0, 0), Vector3(0, 0, 0), 3));
    system.particles.add(particleAt(Vector3(0, 99, 0), Vector3(0, 0, 0), 3));
    system.simulate(0.01f);
    ASSERT_EQ(system.particles.elementCount, 1);
    EXPECT_EQ(system.particles.elements[0].position.y, 0);
}

TEST_F(ParticleSystemTest, AttractorPullsAlongTheRawOffset) {
    system.damping = 1;
    Attractor q{Vector3(10, 0, 0), 2, 0.5f, 0.25f};
    system.attractors.add(q);
    system.particles.add(particleAt(Vector3(0, 0, 0), Vector3(0, 0, 0), 3));
    system.simulate(1);
    // a = d * 2 / (10 * 0.5 + 100 * 0.25 + 1) = (10, 0, 0) * 2 / 31
    const float a = 10 * 2.0f / 31;
    EXPECT_FLOAT_EQ(system.particles.elements[0].velocity.x, a);
    EXPECT_FLOAT_EQ(system.particles.elements[0].position.x, a);
}

TEST(ParticleColorPresets, TablesAndUnknownPreset) {
    ParticleSystem system;
    // Constructor: preset 0, birth blue and death black.
    EXPECT_EQ(system.colors[11].z, 1);
    EXPECT_EQ(system.colors[11].x, 0);
    EXPECT_FLOAT_EQ(system.colors[9].x, 0.6666667f);
    EXPECT_EQ(system.colors[5].y, 0.25f);
    system.setColorPreset(2);
    EXPECT_FLOAT_EQ(system.colors[11].x, 0.25f);
    EXPECT_EQ(system.colors[0].x, 0);
    EXPECT_EQ(system.colors[0].w, 1);
    system.setColorPreset(1);
    EXPECT_FLOAT_EQ(system.colors[5].z, 5 * 0.16666667f);
    EXPECT_FLOAT_EQ(system.colors[11].x, 1);
    system.setColorPreset(3);
    EXPECT_EQ(system.colors[4].y, 0.5f);
    EXPECT_EQ(system.colors[11].x, 1);
    EXPECT_EQ(system.colors[11].y, 0);
    system.setColorPreset(4);
    EXPECT_EQ(system.colors[4].y, 0.5f);
    EXPECT_EQ(system.colors[11].x, 1);
}

class ParticleDrawTest : public ::testing::Test {
protected:
    void SetUp() override {
        glrec::reset();
        glrec::installEntryPoints();
        system.setColorPreset(2);
    }

    // The corners that the draw call took, read back through the array pointers it was given.
    struct Corner {
        std::vector<float> position, color, st;
    };
    std::vector<Corner> drawnCorners() const {
        const auto pointer = [](const char* name) {
            const auto calls = glrec::callsNamed(name);
            EXPECT_EQ(calls.size(), 1u) << name;
            return calls.empty() ? glrec::Call() : calls[0];
        };
        const glrec::Call vertex = pointer("glVertexPointer"), color = pointer("glColorPointer");
        const glrec::Call st = pointer("glTexCoordPointer"), draw = pointer("glDrawArrays");
        std::vector<Corner> corners;
        if (draw.args.size() != 3) return corners;
        const auto floats = [](const glrec::Call& c, int i) {
            const int size = int(c.args[0]), stride = int(c.args[2]);
            const float* first = reinterpret_cast<const float*>(
                static_cast<const char*>(c.ptrs[0]) + std::ptrdiff_t(i) * stride);
            return std::vector<float>(first, first + size);
        };
        for (int i = int(draw.args[1]); i < int(draw.args[1] + draw.args[2]); ++i)
            corners.push_back(Corner{floats(vertex, i), floats(color, i), floats(st, i)});
        return corners;
    }

    ParticleSystem system;
};

// The arrays are switched on for the one draw and off again, the texture coordinates' array on
// the unit given; the client's active unit is unit 0 before and after.
TEST_F(ParticleDrawTest, NoParticlesIsAnEmptyPrimitiveAndLeavesTheArraysOff) {
    system.draw(Vector3(1, 0, 0), Vector3(0, 1, 0), 2);
    const std::vector<glrec::Call> expected = {
        {"glEnableClientState", {GL_VERTEX_ARRAY}},
        {"glVertexPointer", {3, GL_FLOAT, sizeof(ParticleVertex)}},
        {"glEnableClientState", {GL_COLOR_ARRAY}},
        {"glColorPointer", {4, GL_FLOAT, sizeof(ParticleVertex)}},
        {"glClientActiveTextureARB", {GL_TEXTURE2_ARB}},
        {"glEnableClientState", {GL_TEXTURE_COORD_ARRAY}},
        {"glTexCoordPointer", {2, GL_FLOAT, sizeof(ParticleVertex)}},
        {"glDrawArrays", {GL_QUADS, 0, 0}},
        {"glDisableClientState", {GL_TEXTURE_COORD_ARRAY}},
        {"glClientActiveTextureARB", {GL_TEXTURE0_ARB}},
        {"glDisableClientState", {GL_COLOR_ARRAY}},
        {"glDisableClientState", {GL_VERTEX_ARRAY}},
    };
    EXPECT_EQ(glrec::calls(), expected) << glrec::dump();
}

TEST_F(ParticleDrawTest, QuadCornersColourAndSpriteCoordinates) {
    system.particles.add(particleAt(Vector3(10, 20, 30), Vector3(0, 0, 0), 2.75f, 5.5f));
    system.particles.add(particleAt(Vector3(-5, 0, 7), Vector3(0, 0, 0), 5.5f, 5.5f));
    system.draw(Vector3(1, 0, 0), Vector3(0, 1, 0), 0);
    const std::vector<Corner> corners = drawnCorners();
    ASSERT_EQ(corners.size(), 8u) << glrec::dump();
    // Half its life: x = 5.5, the mean of entries 5 and 6; the second is at birth, entry 11.
    const float mean = (system.colors[5].x + system.colors[6].x) / 2;
    const float birth = system.colors[11].x;
    struct Expected {
        float x, y, z, s, t, grey;
    };
    const Expected want[8] = {{0, 30, 30, 0, 0, mean},
                              {20, 30, 30, 1, 0, mean},
                              {20, 10, 30, 1, 1, mean},
                              {0, 10, 30, 0, 1, mean},
                              {-15, 10, 7, 0, 0, birth},
                              {5, 10, 7, 1, 0, birth},
                              {5, -10, 7, 1, 1, birth},
                              {-15, -10, 7, 0, 1, birth}};
    for (int k = 0; k < 8; ++k) {
        EXPECT_EQ(corners[k].position, (std::vector<float>{want[k].x, want[k].y, want[k].z}))
            << "corner " << k;
        EXPECT_EQ(corners[k].st, (std::vector<float>{want[k].s, want[k].t})) << "corner " << k;
        ASSERT_EQ(corners[k].color.size(), 4u);
        EXPECT_FLOAT_EQ(corners[k].color[0], want[k].grey) << "corner " << k;
        EXPECT_FLOAT_EQ(corners[k].color[3], 1) << "corner " << k;
    }
}

TEST_F(ParticleDrawTest, BirthAndDeathColoursInsideTheTable) {
    system.setColorPreset(0);
    // The field after the table: a read of entry 12 would show as a huge colour.
    system.emitterPosition = Vector3(1e30f, 1e30f, 1e30f);
    system.particles.add(particleAt(Vector3(0, 0, 0), Vector3(0, 0, 0), 5.5f, 5.5f));
    system.particles.add(particleAt(Vector3(0, 0, 0), Vector3(0, 0, 0), 0, 5.5f));
    // Life spans for which life * 11 / lifeSpan at birth rounds to just above 11.
    for (float span :
         {0.369899988f, 0.397300005f, 0.739799976f, 0.79460001f, 1.47959995f, 1.58920002f})
        system.particles.add(particleAt(Vector3(0, 0, 0), Vector3(0, 0, 0), span, span));
    system.draw(Vector3(1, 0, 0), Vector3(0, 1, 0), 0);
    const std::vector<Corner> corners = drawnCorners();
    ASSERT_EQ(corners.size(), 32u);
    EXPECT_EQ(corners[0].color, (std::vector<float>{0, 0, 1, 1}));  // entry 11
    EXPECT_EQ(corners[4].color, (std::vector<float>{0, 0, 0, 1}));  // entry 0
    for (size_t i = 8; i < corners.size(); ++i) {
        EXPECT_NEAR(corners[i].color[2], 1, 1e-5) << i;
        EXPECT_NEAR(corners[i].color[0], 0, 1e-5) << i;
    }
}

// The arrays grow with the particle list, and a draw after the list has grown sends every quad.
TEST_F(ParticleDrawTest, EveryQuadIsSentAfterTheListGrows) {
    for (int i = 0; i < 100; ++i)
        system.particles.add(particleAt(Vector3(float(i), 0, 0), Vector3(0, 0, 0), 1));
    system.draw(Vector3(1, 0, 0), Vector3(0, 1, 0), 0);
    glrec::clearLog();
    for (int i = 100; i < 1000; ++i)
        system.particles.add(particleAt(Vector3(float(i), 0, 0), Vector3(0, 0, 0), 1));
    system.draw(Vector3(1, 0, 0), Vector3(0, 1, 0), 0);
    const std::vector<Corner> corners = drawnCorners();
    ASSERT_EQ(corners.size(), 4000u);
    for (int i = 0; i < 1000; ++i)
        ASSERT_EQ(corners[4 * i + 2].position[0], float(i) + 10) << "particle " << i;
}

}  // namespace
