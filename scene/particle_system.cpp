#include "scene/particle_system.h"

#include <cmath>

#include "glext/gl_extensions.h"
#include "math/scalar.h"

float ParticleSystem::emissionCarry = 0.0f;

ParticleSystem::ParticleSystem()
    : gravity(0, 0, 0),
      emitterPosition(0, 0, 0),
      emitDirection(0, 1, 0),
      spreadAxisV(0, 0, 1),
      spreadAxisU(1, 0, 0),
      emissionRate(10),
      spreadU(0.3f),
      spreadV(0.3f),
      speed(100),
      speedSpread(25),
      radius(100),
      radiusSpread(10),
      lifeSpan(2.5f),
      lifeSpanSpread(0.5f),
      damping(0.7f) {
    // Nothing in the program adds attractors or planes, so their lists give up their slots.
    attractors.resize(0);
    killPlanes.resize(0);
    collisionPlanes.resize(0);
    setColorPreset(0);
}

void ParticleSystem::setColorPreset(int preset) {
    switch (preset) {
    case 0:
        for (int a = 0; a < 4; ++a) {
            colors[a] = Vector4(a * 0.25f, 0, 0);
            colors[a + 4] = Vector4(1, a * 0.25f, 0);
            float g = (3 - a) * 0.33333334f;
            colors[a + 8] = Vector4(g, g, 1);
        }
        break;
    case 1:
        for (int i = 0; i < 6; ++i) {
            colors[i] = Vector4(0, 0, i * 0.16666667f);
            colors[i + 6] = Vector4(i * 0.2f, 1, 1);
        }
        break;
    case 2:
        for (int i = 0; i < 12; ++i) {
            float g = i * 0.022727273f;
            colors[i] = Vector4(g, g, g);
        }
        break;
    case 3: {
        static const float ramp[12][3] = {{0, 0, 0},
                                          {0, 0, 0.25f},
                                          {0, 0, 0.5f},
                                          {0, 0, 1},
                                          {0, 0.5f, 1},
                                          {0, 1, 1},
                                          {0, 1, 0.5f},
                                          {0, 1, 0},
                                          {0.5f, 1, 0},
                                          {1, 1, 0},
                                          {1, 0.5f, 0},
                                          {1, 0, 0}};
        for (int i = 0; i < 12; ++i) colors[i] = Vector4(ramp[i][0], ramp[i][1], ramp[i][2]);
        break;
    }
    default: break;
    }
}

void ParticleSystem::emit(int count) {
    for (int k = 0; k < count; ++k) {
        // Five random numbers per particle, in this order; the run's sequence depends on it.
        float a = randomRange(0, spreadU);
        float b = randomRange(0, spreadV);
        Vector3 direction = (emitDirection + b * spreadAxisV) + a * spreadAxisU;
        direction.normalizeFast();
        Particle p;
        p.velocity = direction * randomRange(speed, speedSpread);
        p.radius = randomRange(radius, radiusSpread);
        p.life = p.lifeSpan = randomRange(lifeSpan, lifeSpanSpread);
        p.position = emitterPosition;
        particles.add(p);
    }
}

void ParticleSystem::integrate(Particle& p, float step, float keep) const {
    Vector3 acceleration(0, 0, 0);
    for (int j = 0; j < attractors.elementCount; ++j) {
        const Attractor& q = attractors.elements[j];
        Vector3 d = q.position - p.position;
        float l2 = lengthSquared(d);
        float dist = std::sqrt(l2);
        acceleration += d * (q.strength / (dist * q.linearFalloff + l2 * q.quadraticFalloff + 1));
    }
    p.velocity += (gravity + acceleration) * step;
    p.velocity *= keep;
    p.position += p.velocity * step;
}

void ParticleSystem::collide(Particle& p) const {
    for (int j = 0; j < collisionPlanes.elementCount; ++j) {
        const Plane& c = collisionPlanes.elements[j];
        float dist = c.signedDistance(p.position);
        if (dist < p.radius) {
            // Reflected whichever way the particle moves, so one that tunnelled through comes back.
            p.velocity = p.velocity - c.normal * (2 * dot(p.velocity, c.normal));
            p.position = p.position + c.normal * (p.radius - dist);
        }
    }
}

bool ParticleSystem::reachesKillPlane(const Particle& p) const {
    for (int j = 0; j < killPlanes.elementCount; ++j) {
        if (killPlanes.elements[j].signedDistance(p.position) < p.radius) return true;
    }
    return false;
}

void ParticleSystem::simulate(float step) {
    // Every particle of a step is born at its start and ages by the whole step, so after a stall
    // (the machine suspended, the window held) one that outlasts the longest life a particle can
    // draw would emit thousands, all removed again below; and a long enough stall would overflow
    // the count. None is emitted then: the particles left are the same.
    if (step > lifeSpan + std::fabs(lifeSpanSpread)) {
        emissionCarry = 0;
    } else {
        float x = step * emissionRate + emissionCarry;
        int n = static_cast<int>(x);
        emissionCarry = x - n;
        emit(n);
    }

    float keep = std::pow(damping, step);
    // A removal moves the last particle into slot i, so i stays put to visit it next.
    int i = 0;
    while (i < particles.elementCount) {
        Particle& p = particles.elements[i];
        p.life -= step;
        if (p.life < 0) {
            particles.removeAt(i);
            continue;
        }
        integrate(p, step, keep);
        collide(p);
        if (reachesKillPlane(p)) {
            particles.removeAt(i);
            continue;
        }
        ++i;
    }
}

Vector4 ParticleSystem::colorAt(const Particle& p) const {
    float x = p.life * 11 / p.lifeSpan;
    int n = static_cast<int>(x);
    // At birth x is 11; rounding can put it a hair above, which must not read past the table.
    if (n >= 11) return colors[11];
    float f = x - n;
    return colors[n] * (1 - f) + colors[n + 1] * f;
}

void ParticleSystem::draw(Vector3 right, Vector3 up, int unit) const {
    const int count = particles.elementCount;
    if (vertices.slotCount < 4 * count) vertices.resize(4 * particles.slotCount);
    ParticleVertex* v = vertices.elements;
    for (int i = 0; i < count; ++i) {
        const Particle& p = particles.elements[i];
        const Vector4 color = colorAt(p);
        *v++ = ParticleVertex{p.position + p.radius * (up - right), color, 0, 0};
        *v++ = ParticleVertex{p.position + p.radius * (right + up), color, 1, 0};
        *v++ = ParticleVertex{p.position + p.radius * (right - up), color, 1, 1};
        *v++ = ParticleVertex{p.position + p.radius * (-right - up), color, 0, 1};
    }
    // One call for every quad: the driver takes the corners in a block instead of one call per
    // attribute per corner, which cost more than building the arrays.
    const ParticleVertex* first = vertices.elements;
    const GLsizei stride = sizeof(ParticleVertex);
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_FLOAT, stride, &first->position.x);
    glEnableClientState(GL_COLOR_ARRAY);
    glColorPointer(4, GL_FLOAT, stride, &first->color.x);
    glext::glClientActiveTextureARB(GL_TEXTURE0_ARB + unit);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glTexCoordPointer(2, GL_FLOAT, stride, &first->s);
    glDrawArrays(GL_QUADS, 0, 4 * count);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glext::glClientActiveTextureARB(GL_TEXTURE0_ARB);
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
}
