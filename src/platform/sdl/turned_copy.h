#pragma once

#include <SDL.h>

#include "engine/services.h"

namespace platform {

class SdlPicture;

/// Draws turned or flipped quads for SDL's software renderer: the picture is resampled (nearest
/// pixel, as SDL's triangles sample it) into a scratch texture covering the quad's on-screen
/// box, which is then copied 1:1 with the quad's colour and blending. Cheaper than SDL's
/// triangle and rotation paths, which make temporary surfaces on every draw. One scratch texture
/// per kind of drawing (blend mode, tinted or not, translucent or not): SDL remaps a texture,
/// allocating, whenever its kind changes, so each is copied once its way when it is made. Each
/// is made once and only ever grows.
class TurnedCopy {
  public:
    /// `renderer` must outlive this object.
    explicit TurnedCopy(SDL_Renderer* renderer);
    ~TurnedCopy();
    TurnedCopy(const TurnedCopy&) = delete;
    TurnedCopy& operator=(const TurnedCopy&) = delete;

    /// False when the scratch texture cannot be made (nothing drawn).
    bool draw(const SdlPicture& picture, const engine::Quad& quad, SDL_Color color,
              SDL_BlendMode blend);

  private:
    struct Scratch {
        SDL_Texture* texture = nullptr;
        int width = 0, height = 0;
    };
    static constexpr int kKinds = 16;

    /// The scratch texture of this kind of drawing, at least `width` x `height`; null when it
    /// cannot be made.
    Scratch* reserve(int kind, int width, int height);
    /// Copies one clear pixel of a new scratch texture the way its kind draws.
    void warmUp(int kind, SDL_Texture* texture);

    SDL_Renderer* renderer_;
    Scratch scratch_[kKinds];
};

}  // namespace platform
