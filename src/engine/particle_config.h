#pragma once

#include "engine/geometry.h"
#include "engine/services.h"

namespace engine {

struct ColorF {
    float r = 0, g = 0, b = 0, a = 0;
};

/// An emitter description as particle design tools write it. Angles in degrees, times in seconds,
/// distances in design units, rates per second.
struct ParticleConfig {
    enum class Mode { Gravity = 0, Radius = 1 };

    int maxParticles = 0;
    /// Seconds the emitter emits; -1 = forever.
    float duration = -1;
    /// Particles per second; tools leave it out and it is maxParticles / particleLifespan then.
    float emissionRate = 0;
    float angle = 0, angleVariance = 0;
    float lifespan = 0, lifespanVariance = 0;
    float startSize = 0, startSizeVariance = 0;
    /// -1 = same as the start size.
    float finishSize = -1, finishSizeVariance = 0;
    float rotationStart = 0, rotationStartVariance = 0;
    float rotationEnd = 0, rotationEndVariance = 0;
    ColorF startColor, startColorVariance, finishColor, finishColorVariance;
    /// Offset of the emission point from the node's position, and its random spread.
    Vec2 sourcePosition, sourcePositionVariance;
    Mode mode = Mode::Gravity;
    // Gravity mode.
    Vec2 gravity;
    float speed = 0, speedVariance = 0;
    float radialAcceleration = 0, radialAccelVariance = 0;
    float tangentialAcceleration = 0, tangentialAccelVariance = 0;
    // Radius mode.
    float maxRadius = 0, maxRadiusVariance = 0;
    float minRadius = 0, minRadiusVariance = 0;
    float rotatePerSecond = 0, rotatePerSecondVariance = 0;
    BlendMode blend = BlendMode::Alpha;
    /// The particle texture (from the file named in the description, or embedded in it).
    PicturePtr texture;
};

}  // namespace engine
