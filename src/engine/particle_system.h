#pragma once

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/node.h"
#include "engine/particle_config.h"

namespace engine {

/// A particle emitter. Particles live in the emitter's parent's coordinates (they stay where they
/// were emitted when the emitter moves). The simulation allocates nothing once its pool is full.
class ParticleSystem : public Node {
  public:
    /// Null, after the particle source's log line, when the description cannot be loaded.
    static std::unique_ptr<ParticleSystem> create(const std::string& plistFile);
    /// `config` must not be null. The same config and seed give the same particles.
    explicit ParticleSystem(std::shared_ptr<const ParticleConfig> config, unsigned seed = 1);
    ~ParticleSystem() override;

    const char* typeName() const override { return "particles"; }
    const ParticleConfig& config() const { return *config_; }
    std::size_t particleCount() const { return count_; }
    /// False once the emitter's duration has run out; live particles still move and fade.
    bool isActive() const { return active_; }

    /// Ages and moves the live particles, then emits this frame's new ones (which start moving
    /// on the next update).
    void update(float dt) override;
    void draw(Renderer& renderer, const Affine& toFrame, float opacity) const override;

  private:
    struct Particle;
    /// Starts one particle at `point` (the parent's coordinates).
    void emit(Vec2 point);
    /// `emitSeconds` of emission at the current rate, as far as the pool has room.
    void emitFor(double emitSeconds);
    void advance(Particle& particle, float dt) const;
    /// Uniform in [-1, 1]; portable given the seed.
    float spread();

    std::shared_ptr<const ParticleConfig> config_;
    std::vector<Particle> particles_;
    std::size_t count_ = 0;
    /// Particles owed to the emission rate, fractions carried between frames.
    double emitCounter_ = 0;
    /// Seconds since the emitter started; double so a duration ends on the frame it should.
    double elapsed_ = 0;
    bool active_ = true;
    std::mt19937 random_;
    mutable std::vector<Quad> quads_;
};

}  // namespace engine
