/*
 * Simulates and draws one emitter's particles. They live in a pool sized once from the
 * configuration, with the live ones packed into the first count_ slots. update() ages, retires and
 * moves them before emitting new ones, so a new particle is first moved in the next update.
 * Positions are kept in the parent's coordinates, so particles already emitted do not follow the
 * emitter, and draw() has to take this node's transform out again.
 */
#include "engine/particle_system.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/director.h"
#include "engine/sprite.h"

namespace engine {

namespace {

constexpr float kRadiansPerDegree = std::numbers::pi_v<float> / 180;

float lerp(float from, float to, float t) {
    return from + (to - from) * t;
}

float clamp01(float value) {
    return std::clamp(value, 0.0f, 1.0f);
}

uint8_t channel(float value) {
    // Rounds to the nearest step: 0.5 becomes 127.5 and then 128.
    return static_cast<uint8_t>(std::lround(clamp01(value) * 255));
}

}  // namespace

/// Start and finish values are drawn once at emission; the current ones follow from the age.
struct ParticleSystem::Particle {
    // `life` is fixed at emission; age / life gives the progress from start to finish values.
    float age = 0, life = 0;
    /// Where it was emitted: the centre of radial acceleration and of radius-mode circling.
    Vec2 origin;
    Vec2 position;
    ColorF startColor, finishColor;
    float startSize = 0, finishSize = 0;
    float startRotation = 0, finishRotation = 0;
    // Gravity mode.
    Vec2 velocity;
    float radialAcceleration = 0, tangentialAcceleration = 0;
    // Radius mode; angles in radians.
    float angle = 0, radiansPerSecond = 0;
    float startRadius = 0, finishRadius = 0;
};

std::unique_ptr<ParticleSystem> ParticleSystem::create(const std::string& plistFile) {
    ParticleSource* source = Director::instance().services().particles;
    if (!source) {
        return nullptr;
    }
    auto config = source->particles(plistFile);
    if (!config) {
        return nullptr;
    }
    return std::make_unique<ParticleSystem>(std::move(config));
}

ParticleSystem::ParticleSystem(std::shared_ptr<const ParticleConfig> config, unsigned seed)
    : config_(std::move(config)), random_(seed) {
    // A negative maximum counts as zero. Emission stays within this capacity, so neither the pool
    // nor the quad list grows later.
    const auto capacity = static_cast<std::size_t>(std::max(config_->maxParticles, 0));
    particles_.resize(capacity);
    quads_.reserve(capacity);
}

ParticleSystem::~ParticleSystem() = default;

float ParticleSystem::spread() {
    // Maps the generator's range onto -1 to 1, both ends included, so a variance of 5 moves a
    // value by up to 5 either way.
    return static_cast<float>(random_() / static_cast<double>(std::mt19937::max()) * 2 - 1);
}

void ParticleSystem::update(float dt) {
    if (dt <= 0) {
        return;
    }
    for (std::size_t i = 0; i < count_;) {
        Particle& particle = particles_[i];
        particle.age += dt;
        if (particle.age >= particle.life) {
            // The last live particle fills the gap, and `i` stays put because that one has not
            // been stepped yet. The order of the particles is therefore not kept.
            particle = particles_[--count_];
            continue;
        }
        advance(particle, dt);
        ++i;
    }
    // Once emission has ended, the particles still alive go on until their own lives run out.
    if (!active_) {
        return;
    }
    double emitSeconds = dt;
    if (config_->duration >= 0) {
        // The frame in which the duration ends emits for the part before the end: with duration 2,
        // elapsed 1.9 and a step of 0.25, about 0.1 seconds count.
        emitSeconds = std::clamp(config_->duration - elapsed_, 0.0, emitSeconds);
    }
    elapsed_ += dt;
    if (config_->duration >= 0 && elapsed_ >= config_->duration) {
        active_ = false;
    }
    emitFor(emitSeconds);
}

void ParticleSystem::emitFor(double emitSeconds) {
    // Nothing accumulates while the pool is full, so no burst follows when room appears.
    if (count_ >= particles_.size()) {
        return;
    }
    // The fraction is carried to the next frame: 50 per second over 0.03 seconds makes 1.5, so one
    // particle is emitted and 0.5 kept.
    emitCounter_ += static_cast<double>(config_->emissionRate) * emitSeconds;
    // Rounding in the frame times must not hold back a particle due exactly now.
    const double due = std::floor(emitCounter_ + 1e-6);
    // The small allowance above can take the difference just below zero. Particles due beyond the
    // room are subtracted too, and so are dropped rather than postponed.
    emitCounter_ = std::max(0.0, emitCounter_ - due);
    const std::size_t room = particles_.size() - count_;
    // Compared as doubles before the cast, since a value too large for size_t must not be
    // converted.
    const std::size_t n = due < static_cast<double>(room) ? static_cast<std::size_t>(due) : room;
    if (n == 0) {
        return;
    }
    // The offset and its spread are in the emitter's own coordinates, so they follow its
    // scale and rotation.
    const Affine toParent = nodeToParentTransform();
    const Size content = contentSize();
    // Node coordinates start at the content's corner, so half the size is added to reach the
    // centre, which is where the node's position lies.
    const Vec2 centre{content.width / 2 + config_->sourcePosition.x,
                      content.height / 2 + config_->sourcePosition.y};
    for (std::size_t i = 0; i < n; ++i) {
        const float dx = config_->sourcePositionVariance.x * spread();
        const float dy = config_->sourcePositionVariance.y * spread();
        emit(toParent.apply({centre.x + dx, centre.y + dy}));
    }
}

void ParticleSystem::emit(Vec2 point) {
    const ParticleConfig& c = *config_;
    // Needs a free slot; emitFor() limits its count to the room left.
    Particle& p = particles_[count_++];
    // The slot may hold a retired particle, whose fields for the other values must not show
    // through.
    p = Particle{};
    // A variance larger than the lifespan can give a life of zero; such a particle is retired at
    // the next update.
    p.life = std::max(0.0f, c.lifespan + c.lifespanVariance * spread());
    p.origin = point;
    p.position = point;

    auto color = [this](const ColorF& base, const ColorF& variance) {
        ColorF out;
        // Every spread() call advances the generator, so changing the order of these draws changes
        // the result for a given seed.
        out.r = clamp01(base.r + variance.r * spread());
        out.g = clamp01(base.g + variance.g * spread());
        out.b = clamp01(base.b + variance.b * spread());
        out.a = clamp01(base.a + variance.a * spread());
        return out;
    };
    p.startColor = color(c.startColor, c.startColorVariance);
    p.finishColor = color(c.finishColor, c.finishColorVariance);

    p.startSize = std::max(0.0f, c.startSize + c.startSizeVariance * spread());
    // A negative finish size copies the start size after its variance, so the particle keeps a
    // constant size.
    p.finishSize = c.finishSize < 0
                       ? p.startSize
                       : std::max(0.0f, c.finishSize + c.finishSizeVariance * spread());
    p.startRotation = c.rotationStart + c.rotationStartVariance * spread();
    p.finishRotation = c.rotationEnd + c.rotationEndVariance * spread();

    // The direction of flight in gravity mode, the starting place on the circle in radius mode.
    const float angle = (c.angle + c.angleVariance * spread()) * kRadiansPerDegree;
    if (c.mode == ParticleConfig::Mode::Gravity) {
        const float speed = c.speed + c.speedVariance * spread();
        p.velocity = {std::cos(angle) * speed, std::sin(angle) * speed};
        p.radialAcceleration = c.radialAcceleration + c.radialAccelVariance * spread();
        p.tangentialAcceleration = c.tangentialAcceleration + c.tangentialAccelVariance * spread();
    } else {
        p.angle = angle;
        p.startRadius = c.maxRadius + c.maxRadiusVariance * spread();
        p.finishRadius = c.minRadius + c.minRadiusVariance * spread();
        p.radiansPerSecond =
            (c.rotatePerSecond + c.rotatePerSecondVariance * spread()) * kRadiansPerDegree;
        // Placed on its starting circle at once, because it can be drawn before advance() first
        // runs.
        p.position = {point.x + std::cos(angle) * p.startRadius,
                      point.y + std::sin(angle) * p.startRadius};
    }
}

void ParticleSystem::advance(Particle& p, float dt) const {
    if (config_->mode == ParticleConfig::Mode::Gravity) {
        Vec2 acceleration = config_->gravity;
        // Most emitters have no radial or tangential pull; skipping the distance then gives
        // the same result for a fraction of the cost.
        if (p.radialAcceleration != 0 || p.tangentialAcceleration != 0) {
            const Vec2 offset{p.position.x - p.origin.x, p.position.y - p.origin.y};
            const float distance = std::hypot(offset.x, offset.y);
            Vec2 radial;
            // Exactly at the origin there is no direction, so both pulls are zero and gravity acts
            // alone.
            if (distance > 0) {
                radial = {offset.x / distance, offset.y / distance};
            }
            // Tangential acceleration turns counter-clockwise around the origin when positive.
            const Vec2 tangential{-radial.y, radial.x};
            acceleration = {radial.x * p.radialAcceleration +
                                tangential.x * p.tangentialAcceleration + config_->gravity.x,
                            radial.y * p.radialAcceleration +
                                tangential.y * p.tangentialAcceleration + config_->gravity.y};
        }
        // Velocity changes first and the new velocity moves the particle: from rest, an
        // acceleration of 100 over 0.1 seconds gives a speed of 10 and a move of 1.
        p.velocity.x += acceleration.x * dt;
        p.velocity.y += acceleration.y * dt;
        p.position.x += p.velocity.x * dt;
        p.position.y += p.velocity.y * dt;
    } else {
        p.angle += p.radiansPerSecond * dt;
        // update() retires particles whose age has reached their life, so `life` is above zero
        // here. From radius 100 to 0, half the life gives 50.
        const float radius = lerp(p.startRadius, p.finishRadius, p.age / p.life);
        p.position = {p.origin.x + std::cos(p.angle) * radius,
                      p.origin.y + std::sin(p.angle) * radius};
    }
}

void ParticleSystem::draw(Renderer& renderer, const Affine& toFrame, float opacity) const {
    const Picture* texture = config_->texture.get();
    if (!texture || texture->width <= 0 || texture->height <= 0 || count_ == 0) {
        return;
    }
    // Particles are stored in the parent's coordinates; undo this node's own transform.
    const Affine toParent = nodeToParentTransform();
    // inverse() would return the identity for a zero scale and the particles would appear in the
    // wrong place, so nothing is drawn.
    if (toParent.a * toParent.d - toParent.b * toParent.c == 0) {
        return;
    }
    const Affine parentToFrame = toFrame.then(toParent.inverse());
    // A particle's size applies to the texture's longer side: a 64x32 texture at size 10 is drawn
    // 10x5.
    const float longest = static_cast<float>(std::max(texture->width, texture->height));
    const float aspectX = static_cast<float>(texture->width) / longest;
    const float aspectY = static_cast<float>(texture->height) / longest;
    const bool premultiplied = config_->blend == BlendMode::PremultipliedAlpha;

    // Clearing keeps the memory reserved in the constructor for the next frame.
    quads_.clear();
    for (std::size_t i = 0; i < count_; ++i) {
        const Particle& p = particles_[i];
        // A particle with zero life takes its finish values instead of dividing by zero.
        const float t = p.life > 0 ? std::min(p.age / p.life, 1.0f) : 1;
        const float alpha = clamp01(lerp(p.startColor.a, p.finishColor.a, t)) * opacity;
        // Premultiplied blending expects colours already scaled by alpha: full red at alpha 0.5 is
        // sent as 128, not 255.
        const float tint = premultiplied ? alpha : 1;
        const Color4B color{channel(lerp(p.startColor.r, p.finishColor.r, t) * tint),
                            channel(lerp(p.startColor.g, p.finishColor.g, t) * tint),
                            channel(lerp(p.startColor.b, p.finishColor.b, t) * tint),
                            channel(alpha)};
        const float size = lerp(p.startSize, p.finishSize, t);
        const Size box{size * aspectX, size * aspectY};
        // Clockwise on screen, as node rotations are, about the particle's centre.
        const Affine local = Affine::translate(p.position.x, p.position.y)
                                 .then(Affine::rotate(lerp(p.startRotation, p.finishRotation, t)))
                                 .then(Affine::translate(-box.width / 2, -box.height / 2));
        quads_.push_back(quadFor(parentToFrame.then(local), box, color));
    }
    // The whole system goes out in one call, as its particles share one texture and blend mode.
    renderer.drawQuads(*texture, quads_.data(), quads_.size(), config_->blend);
}

}  // namespace engine
