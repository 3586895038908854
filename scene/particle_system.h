// A point-emitter particle simulation run on the processor and drawn as textured quads.
#pragma once

#include "math/growable_array.h"
#include "math/plane.h"
#include "math/vector.h"

struct Particle {
    Vector3 position;
    Vector3 velocity;  // world units per second
    float radius;      // half the quad's edge; also the distance kept from planes
    float life;        // seconds left
    float lifeSpan;    // seconds it was born with
};

// One corner of a particle's quad as the vertex arrays hold it.
struct ParticleVertex {
    Vector3 position;
    Vector4 color;
    float s, t;
};

struct Attractor {
    Vector3 position;
    float strength;
    float linearFalloff;
    float quadraticFalloff;
};

class ParticleSystem {
public:
    ParticleSystem();
    ~ParticleSystem() = default;  // the lists release their storage in reverse declaration order
    ParticleSystem(const ParticleSystem&) = delete;
    ParticleSystem& operator=(const ParticleSystem&) = delete;

    void setColorPreset(int preset);
    void simulate(float step);
    // One GL_QUADS primitive with a camera- or light-facing quad per particle, drawn from vertex
    // arrays; the sprite coordinates go to texture unit GL_TEXTURE0_ARB + unit. The arrays are
    // switched off again afterwards, and the client's active texture unit is unit 0.
    void draw(Vector3 right, Vector3 up, int unit) const;

    GrowableArray<Particle> particles;
    GrowableArray<Plane> collisionPlanes;
    GrowableArray<Plane> killPlanes;
    GrowableArray<Attractor> attractors;
    Vector3 gravity;
    Vector4 colors[12];  // entry 0 at death, entry 11 at birth
    Vector3 emitterPosition;
    Vector3 emitDirection;
    Vector3 spreadAxisV;
    Vector3 spreadAxisU;
    float emissionRate;  // particles per second
    float spreadU;
    float spreadV;
    float speed;
    float speedSpread;
    float radius;
    float radiusSpread;
    float lifeSpan;
    float lifeSpanSpread;
    float damping;  // fraction of velocity kept per second

    // The fraction of a particle not yet emitted, carried from one step to the next. The program
    // has a single particle system, so a single value serves every instance.
    static float emissionCarry;

private:
    void emit(int count);
    void integrate(Particle& p, float step, float keep) const;
    void collide(Particle& p) const;
    bool reachesKillPlane(const Particle& p) const;
    Vector4 colorAt(const Particle& p) const;

    // The quads' corners, rebuilt by every draw. The storage follows the particle list's, so it
    // grows only when that list does.
    mutable GrowableArray<ParticleVertex> vertices;
};
