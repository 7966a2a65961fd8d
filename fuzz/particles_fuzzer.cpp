// Particle descriptions from any text: loaded as the game loads them, then run and drawn for a
// few frames, so every value that passes the loader is one the emitter copes with.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/particle_system.h"
#include "platform/files/picture_header.h"
#include "platform/particles/plist_particle_source.h"

namespace {

/// Named pictures always exist; embedded ones only when their header passes the size check.
class CheckingPictures : public engine::PictureSource {
  public:
    engine::PicturePtr picture(const std::string& file) override { return make(file, 4, 4); }
    engine::PicturePtr pictureFromMemory(const std::string& key,
                                         const std::vector<unsigned char>& bytes) override {
        const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        if (!platform::pictureSizeProblem(text).empty()) {
            return nullptr;
        }
        std::string problem;
        const auto size = platform::declaredPictureSize(text, problem);
        return make(key, static_cast<int>(size->width), static_cast<int>(size->height));
    }

  private:
    static engine::PicturePtr make(const std::string& name, int width, int height) {
        auto picture = std::make_shared<engine::Picture>();
        picture->name = name;
        picture->width = width;
        picture->height = height;
        return picture;
    }
};

class NullRenderer : public engine::Renderer {
  public:
    void drawQuads(const engine::Picture&, const engine::Quad*, std::size_t,
                   engine::BlendMode) override {}
    void fillRect(float, float, float, float, engine::Color4B) override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    CheckingPictures pictures;
    std::string error;
    const auto config = platform::particlesFromText(
        std::string(reinterpret_cast<const char*>(data), size), "fx/fuzz.plist", pictures, error);
    if (!config) {
        if (error.empty()) {
            __builtin_trap();  // a refused description always says why
        }
        return 0;
    }
    engine::ParticleSystem emitter(config);
    NullRenderer renderer;
    for (int frame = 0; frame < 5; ++frame) {
        emitter.update(1.0f / 60);
        emitter.draw(renderer, engine::Affine{}, 1.0f);
    }
    return 0;
}
