#pragma once

// The bench's floor: a frame drawn with bare SDL calls, as a small hand-written SDL program that
// knows its screen would draw it. No engine, no game: only SDL.

#include <SDL.h>

#include <vector>

namespace floor_bench {

/// One picture on screen: `dst` is its unturned rectangle in frame pixels, turned by `angle`
/// degrees clockwise about its centre.
struct Sprite {
    int picture = 0;
    SDL_FRect dst{};
    double angle = 0;
    SDL_RendererFlip flip = SDL_FLIP_NONE;
    SDL_Color mod{255, 255, 255, 255};
    SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
};

/// A filled rectangle (a fade or a dimmed backdrop).
struct Fill {
    SDL_FRect area{};
    SDL_Color color{};
};

/// What a frame shows, in drawing order: sprites and fills, each at its place in `order`
/// (non-negative: a sprite index; negative: fill index -1 - i).
struct Frame {
    std::vector<Sprite> sprites;
    std::vector<Fill> fills;
    std::vector<int> order;
};

/// A screen ready to draw: every picture turned into a texture once for each size it is drawn
/// at, so that SDL copies it 1:1 (or only turns it); opaque pictures are drawn without blending.
/// A frame whose first sprite is an opaque picture copied over the whole target is not cleared
/// first, as a program that knows its screen's background would leave the clear out.
class Screen {
  public:
    /// `pictures` (ARGB8888 surfaces, not taken) are indexed by Sprite::picture.
    Screen(SDL_Renderer* renderer, const std::vector<SDL_Surface*>& pictures,
           std::vector<Frame> frames);
    Screen(SDL_Renderer* renderer, const std::vector<SDL_Surface*>& pictures, const Frame& frame)
        : Screen(renderer, pictures, std::vector<Frame>{frame}) {}
    ~Screen();
    Screen(const Screen&) = delete;
    Screen& operator=(const Screen&) = delete;

    /// Clears (unless the first sprite hides it), draws every sprite and fill of frame `index`
    /// (taken round the frames) in order, presents.
    void draw(std::size_t index = 0) const;
    std::size_t frames() const { return frames_.size(); }

  private:
    /// How one sprite is copied: its texture (null: nothing to draw) and blending.
    struct Copy {
        SDL_Texture* texture = nullptr;
        SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
    };

    SDL_Renderer* renderer_;
    std::vector<Frame> frames_;
    /// Per frame, per sprite.
    std::vector<std::vector<Copy>> copies_;
    std::vector<bool> cleared_;
    std::vector<SDL_Texture*> textures_;
};

}  // namespace floor_bench
