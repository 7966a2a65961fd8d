/*
 * Builds emitter configs from property-list descriptions and keeps the ones that load. A request
 * goes from particles to load, which reads the bytes, and on to particlesFromText, which parses
 * them, fills a config through a Reader and then finds the texture. The Reader remembers the first
 * error over many reads, so readConfig can mostly read on with fallbacks, and particlesFromText
 * checks for an error once before it asks for a picture. A config without a texture counts as a
 * failure.
 */
#include "platform/particles/plist_particle_source.h"

#include <cmath>
#include <limits>
#include <optional>
#include <sstream>

#include "engine/log.h"
#include "platform/files/bounded_file.h"
#include "platform/particles/embedded_image.h"
#include "platform/particles/plist_dictionary.h"

namespace platform {

namespace {

// A description that asks for more is refused, not cut down to this.
constexpr int kMaxParticles = 10000;

// Stream formatting keeps messages short: 0.5 reads "0.5", where std::to_string would give
// "0.500000".
std::string text(double value) {
    std::ostringstream out;
    out << value;
    return out.str();
}

// GL blend factors as the tools write them.
constexpr int kOne = 1;
constexpr int kSrcAlpha = 770;
constexpr int kOneMinusSrcAlpha = 771;
constexpr int kMaxBlendFactor = 0xffff;

/// Typed reads from the dictionary that keep the first thing found wrong.
class Reader {
  public:
    // The dictionary is held by reference, so it must outlive the reader.
    explicit Reader(const PlistDictionary& values) : values_(values) {}

    const std::string& error() const { return error_; }
    // Later failures are dropped, so the message names the first cause and not something that
    // followed from it.
    void fail(std::string what) {
        if (error_.empty()) {
            error_ = std::move(what);
        }
    }
    /// As fail, naming the line of `key`'s value.
    void failAt(const std::string& key, const std::string& what) {
        // A key that is not in the dictionary has no line to name, so the message then goes out
        // without one.
        const auto found = values_.find(key);
        fail(found == values_.end() ? what
                                    : what + " (line " + std::to_string(found->second.line) + ")");
    }

    bool has(const std::string& key) const { return values_.count(key) != 0; }

    // Both a missing key and a bad value give no value, but only the bad one records an error;
    // this is what lets optional keys be left out.
    std::optional<double> number(const std::string& key) {
        auto found = values_.find(key);
        if (found == values_.end()) {
            return std::nullopt;
        }
        if (found->second.kind != PlistValue::Kind::Number) {
            failAt(key, "\"" + key + "\" is not a number");
            return std::nullopt;
        }
        // parseNumber accepts a text such as "1e999", for which strtod returns infinity, so the
        // overflow is caught here.
        if (!std::isfinite(found->second.number)) {
            failAt(key, "\"" + key + "\" is not finite");
            return std::nullopt;
        }
        return found->second.number;
    }

    // The range is checked while the value is still a double, because converting one that a float
    // cannot hold is undefined. 1e39 is reported and the fallback returned.
    float number(const std::string& key, float fallback) {
        const double value = number(key).value_or(fallback);
        if (std::abs(value) > std::numeric_limits<float>::max()) {
            failAt(key, "\"" + key + "\" is " + text(value) + ", out of range");
            return fallback;
        }
        return static_cast<float>(value);
    }

    /// A GL blend factor: a whole number 0 to 65535.
    int blendFactor(const std::string& key, int fallback) {
        // The floor comparison refuses fractions such as 770.5, and the range test comes before
        // the cast to int.
        const double value = number(key).value_or(fallback);
        if (value < 0 || value > kMaxBlendFactor || value != std::floor(value)) {
            failAt(key, "\"" + key + "\" is " + text(value) + ", expected a blend factor 0 to " +
                            std::to_string(kMaxBlendFactor));
            return fallback;
        }
        return static_cast<int>(value);
    }

    // The 0 returned for a missing or bad key is only a placeholder; look at error() before using
    // it.
    double required(const std::string& key) {
        if (!has(key)) {
            fail("missing key \"" + key + "\"");
        }
        return number(key).value_or(0);
    }

    // A missing key and an empty element both give an empty string, so the caller cannot tell them
    // apart.
    std::string string(const std::string& key) {
        auto found = values_.find(key);
        if (found == values_.end()) {
            return {};
        }
        if (found->second.kind != PlistValue::Kind::String) {
            failAt(key, "\"" + key + "\" is not a string");
            return {};
        }
        return found->second.text;
    }

    // A channel that is left out reads as 0. The braces evaluate from left to right, so with
    // several bad channels the first in this order is the one reported.
    engine::ColorF color(const std::string& prefix) {
        return {number(prefix + "Red", 0), number(prefix + "Green", 0), number(prefix + "Blue", 0),
                number(prefix + "Alpha", 0)};
    }

  private:
    const PlistDictionary& values_;
    std::string error_;
};

// 770/1 and 1/1 are additive, and 1/771 is premultiplied alpha.
engine::BlendMode blendMode(int source, int destination) {
    if ((source == kSrcAlpha || source == kOne) && destination == kOne) {
        return engine::BlendMode::Additive;
    }
    if (source == kOne && destination == kOneMinusSrcAlpha) {
        return engine::BlendMode::PremultipliedAlpha;
    }
    // 770/771, and any pair we do not draw, blends as plain alpha.
    return engine::BlendMode::Alpha;
}

/// Everything but the texture.
void readConfig(Reader& in, engine::ParticleConfig& c) {
    const double maxParticles = in.required("maxParticles");
    const double lifespan = in.required("particleLifespan");
    // Stops here because a failed read has left 0 in these two, and the range messages below would
    // then describe a value the file does not hold.
    if (!in.error().empty()) {
        return;
    }
    // A fraction is allowed and cut off by the cast below: 250.7 becomes 250. Since the value is
    // at least 1, the cast cannot give 0.
    if (maxParticles < 1 || maxParticles > kMaxParticles) {
        in.failAt("maxParticles", "maxParticles is " + text(maxParticles) + ", expected 1 to " +
                                      std::to_string(kMaxParticles));
        return;
    }
    // Zero must be refused before the default emission rate divides by the lifespan.
    if (lifespan <= 0 || lifespan > std::numeric_limits<float>::max()) {
        in.failAt("particleLifespan",
                  "particleLifespan is " + text(lifespan) + ", expected above 0");
        return;
    }
    c.maxParticles = static_cast<int>(maxParticles);
    c.lifespan = static_cast<float>(lifespan);
    c.lifespanVariance = in.number("particleLifespanVariance", 0);
    // Without a rate of its own, an emitter gets the one that produces maxParticles in one
    // lifespan: 100 particles with a lifespan of 2 give 50.
    c.emissionRate = in.number("emissionRate", static_cast<float>(c.maxParticles / lifespan));
    // Reading goes on after this failure and those below; particlesFromText discards the config
    // once the reader holds an error.
    if (c.emissionRate < 0 || !std::isfinite(c.emissionRate)) {
        in.failAt("emissionRate",
                  "emissionRate is " + text(c.emissionRate) + ", expected 0 or more");
    }
    // Tools write -1 for an emitter that never stops; any negative duration is taken so.
    c.duration = in.number("duration", -1);
    if (c.duration < 0) {
        c.duration = -1;
    }

    c.angle = in.number("angle", 0);
    c.angleVariance = in.number("angleVariance", 0);
    c.startSize = in.number("startParticleSize", 0);
    c.startSizeVariance = in.number("startParticleSizeVariance", 0);
    // The default is -1 and not 0, so a missing finish size stays distinct from a written size of
    // 0.
    c.finishSize = in.number("finishParticleSize", -1);
    c.finishSizeVariance = in.number("finishParticleSizeVariance", 0);
    c.rotationStart = in.number("rotationStart", 0);
    c.rotationStartVariance = in.number("rotationStartVariance", 0);
    c.rotationEnd = in.number("rotationEnd", 0);
    c.rotationEndVariance = in.number("rotationEndVariance", 0);
    c.startColor = in.color("startColor");
    c.startColorVariance = in.color("startColorVariance");
    c.finishColor = in.color("finishColor");
    c.finishColorVariance = in.color("finishColorVariance");

    // sourcePositionx/y is where the tool put the emitter on its own canvas; here the node's
    // position is the emission point, so only the spread around it is taken.
    c.sourcePosition = {0, 0};
    c.sourcePositionVariance = {in.number("sourcePositionVariancex", 0),
                                in.number("sourcePositionVariancey", 0)};

    // Compared exactly, so 0.5 is an error, while a missing key means gravity.
    const float type = in.number("emitterType", 0);
    if (type != 0 && type != 1) {
        in.failAt("emitterType",
                  "emitterType is " + text(type) + ", expected 0 (gravity) or 1 (radius)");
    }
    c.mode =
        type == 1 ? engine::ParticleConfig::Mode::Radius : engine::ParticleConfig::Mode::Gravity;
    // The fields of both modes are read whichever was chosen, so a bad radius fails a gravity
    // emitter too.
    c.gravity = {in.number("gravityx", 0), in.number("gravityy", 0)};
    c.speed = in.number("speed", 0);
    c.speedVariance = in.number("speedVariance", 0);
    c.radialAcceleration = in.number("radialAcceleration", 0);
    c.radialAccelVariance = in.number("radialAccelVariance", 0);
    c.tangentialAcceleration = in.number("tangentialAcceleration", 0);
    c.tangentialAccelVariance = in.number("tangentialAccelVariance", 0);
    c.maxRadius = in.number("maxRadius", 0);
    c.maxRadiusVariance = in.number("maxRadiusVariance", 0);
    c.minRadius = in.number("minRadius", 0);
    c.minRadiusVariance = in.number("minRadiusVariance", 0);
    c.rotatePerSecond = in.number("rotatePerSecond", 0);
    c.rotatePerSecondVariance = in.number("rotatePerSecondVariance", 0);

    // With both keys missing the pair is 770/771, which is plain alpha.
    c.blend = blendMode(in.blendFactor("blendFuncSource", kSrcAlpha),
                        in.blendFactor("blendFuncDestination", kOneMinusSrcAlpha));
}

/// "dir/" of "dir/name.plist", empty for a bare name.
std::string folderOf(const std::string& file) {
    // The slash is kept so that a name can be appended directly: "fx/fire.plist" gives "fx/".
    const auto slash = file.find_last_of('/');
    return slash == std::string::npos ? std::string() : file.substr(0, slash + 1);
}

}  // namespace

// assets_ refers to the reader inside folder_, so folder_ must stay declared before assets_ in the
// class: members are built in that order.
PlistParticleSource::PlistParticleSource(std::string assetsDir, engine::PictureSource& pictures)
    : folder_(std::in_place, std::move(assetsDir)), assets_(*folder_), pictures_(pictures) {}

// folder_ stays empty here, and assets_ refers to the caller's reader.
PlistParticleSource::PlistParticleSource(AssetReader& assets, engine::PictureSource& pictures)
    : assets_(assets), pictures_(pictures) {}

std::shared_ptr<const engine::ParticleConfig> PlistParticleSource::particles(
    const std::string& file) {
    auto cached = cache_.find(file);
    if (cached != cache_.end()) {
        return cached->second;
    }
    auto config = load(file);
    // Null is not stored, so a file that failed is read again at the next request. Stored configs
    // are held strongly and nothing here removes them.
    if (config) {
        cache_.emplace(file, config);
    }
    return config;
}

std::shared_ptr<const engine::ParticleConfig> PlistParticleSource::load(const std::string& file) {
    const BoundedRead read = assets_.read(file, kMaxParticleFileBytes);
    std::string error;
    std::shared_ptr<const engine::ParticleConfig> config;
    if (!read.ok()) {
        error = (read.status == BoundedRead::Status::Missing ? "cannot open " : "cannot read ") +
                assets_.where(file) + ": " + read.problem;
    } else {
        config = particlesFromText(read.bytes, file, pictures_, error);
    }
    if (!config) {
        engine::warn("particles \"%s\": %s", file.c_str(), error.c_str());
    }
    return config;
}

std::shared_ptr<const engine::ParticleConfig> particlesFromText(const std::string& xml,
                                                                const std::string& file,
                                                                engine::PictureSource& pictures,
                                                                std::string& error) {
    PlistDictionary values;
    if (!parsePlistDictionary(xml, values, error)) {
        return nullptr;
    }
    Reader in(values);
    auto config = std::make_shared<engine::ParticleConfig>();
    readConfig(in, *config);
    // Both strings are read before the error check, so a texture key of the wrong kind fails the
    // file like a bad number does.
    const std::string embedded = in.string("textureImageData");
    const std::string textureFile = in.string("textureFileName");
    if (!in.error().empty()) {
        error = in.error();
        return nullptr;
    }

    // An embedded image that does not decode is not yet an error, as the named file may still
    // serve. The picture's key is built from the description's name, as in
    // "fx/fire.plist#textureImageData", which keeps the images of different descriptions apart.
    if (!embedded.empty()) {
        const auto bytes = decodeEmbeddedImage(embedded);
        if (!bytes.empty()) {
            config->texture = pictures.pictureFromMemory(file + "#textureImageData", bytes);
        }
    }
    if (!config->texture && !textureFile.empty()) {
        config->texture = pictures.picture(folderOf(file) + textureFile);
    }
    if (!config->texture) {
        if (textureFile.empty()) {
            error = embedded.empty() ? "no texture named or embedded"
                                     : "embedded texture cannot be decoded";
        } else {
            error = "no texture: \"" + textureFile + "\" cannot be loaded" +
                    (embedded.empty() ? "" : " and the embedded one cannot be decoded");
        }
        return nullptr;
    }
    return config;
}

}  // namespace platform
