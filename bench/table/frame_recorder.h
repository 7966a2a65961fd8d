#pragma once

#include <SDL.h>

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/services.h"
#include "floor/floor_frame.h"

namespace bench {

/// Writes down what the game draws in one frame, or in each of several, as the floor's sprites and
/// fills: the same pictures at the same places, turned and blended the same way. The pictures are
/// kept while the recorder lives.
class FrameRecorder : public engine::Renderer {
  public:
    void drawQuads(const engine::Picture& picture, const engine::Quad* quads, std::size_t count,
                   engine::BlendMode blend) override;
    void fillRect(float x, float y, float width, float height, engine::Color4B color) override;

    /// Starts another frame; what is drawn from now on is its.
    void nextFrame() { frames_.emplace_back(); }
    /// The last frame.
    const floor_bench::Frame& frame() const { return frames_.back(); }
    const std::vector<floor_bench::Frame>& frames() const { return frames_; }
    /// The pictures' pixels, indexed by Sprite::picture; owned by the game's pictures.
    const std::vector<SDL_Surface*>& pictures() const { return pictures_; }
    /// The pictures' names (asset file names, or keys of pictures made in memory).
    const std::vector<std::string>& names() const { return names_; }

  private:
    int pictureIndex(const engine::Picture& picture);

    std::vector<floor_bench::Frame> frames_{1};
    std::vector<std::shared_ptr<const engine::Picture>> held_;
    std::vector<SDL_Surface*> pictures_;
    std::vector<std::string> names_;
    std::unordered_map<const engine::Picture*, int> indices_;
};

}  // namespace bench
