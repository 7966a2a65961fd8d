#pragma once

#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>

namespace platform {

class SdlPicture;

/// Textures of pictures prepared at the exact pixel size they are drawn at, so that drawing them
/// is a 1:1 copy. A picture is prepared at the size of its first use, and later at a new size
/// only once it has kept that size for kSettleDraws draws in a row: a pulsing or growing picture
/// is scaled while drawing instead (from a texture of its own size, made when first needed, where
/// the renderer scales textures), so it makes no new texture every frame. Bounded by a byte
/// budget, past which the least recently used textures go; textures of pictures that are gone
/// are dropped at the next new texture and at letGoOfGonePictures.
///
/// A large picture drawn upright lets go of its decoded pixels once its prepared copy is made: that
/// copy is all it needs, and it decodes them again if it is ever drawn turned or at a new size.
class SizedTextures {
  public:
    static constexpr int kSettleDraws = 30;
    /// Pictures smaller than this (a screen's background is larger) keep their pixels: they cost
    /// less kept than decoded again when they pulse or turn.
    static constexpr std::size_t kLeastReleasedBytes = std::size_t(1) << 20;

    /// `renderer` must outlive this object. `scalesTextures`: pictures drawn scaled are scaled
    /// from a texture of their own size (else the caller resamples their pixels itself).
    SizedTextures(SDL_Renderer* renderer, std::size_t budgetBytes, bool scalesTextures);
    ~SizedTextures();
    SizedTextures(const SizedTextures&) = delete;
    SizedTextures& operator=(const SizedTextures&) = delete;

    /// The picture's texture at `width` x `height`; while the picture has not settled at that
    /// size, `exact` false and its texture at its own size, or null when textures are not scaled.
    /// Null when no texture can be made (logged once). A picture not held by a shared pointer
    /// gets a texture the caller destroys (`temporary`).
    SDL_Texture* find(const SdlPicture& picture, int width, int height, bool& exact,
                      bool& temporary);

    /// Notes that the picture is drawn turned: its upright draws then take the same path (no
    /// texture made for a moment when its turn passes 0).
    void markTurned(const SdlPicture& picture);
    bool isTurned(const SdlPicture& picture) const;

    /// Drops the textures of pictures that are gone; cheap enough for every frame.
    void letGoOfGonePictures() { dropGone(); }

    std::size_t size() const { return entries_.size(); }
    std::size_t bytes() const { return bytes_; }

  private:
    struct Key {
        std::uint64_t picture;
        int width, height;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& key) const {
            return std::hash<std::uint64_t>()(
                key.picture * 0x9e3779b97f4a7c15ull ^
                (std::uint64_t(key.width) << 32 | unsigned(key.height)));
        }
    };
    /// The size a picture was last drawn at, and for how many draws in a row.
    struct Sizing {
        std::weak_ptr<const SdlPicture> owner;
        int width = 0, height = 0;
        int sameDraws = 0;
        bool turned = false;
    };
    struct Entry {
        std::weak_ptr<const SdlPicture> owner;
        SDL_Texture* texture = nullptr;
        std::size_t bytes = 0;
        std::uint64_t lastUse = 0;
    };

    /// Notes a draw at `width` x `height`; true when the picture may be prepared at that size.
    bool settledAt(const SdlPicture& picture, int width, int height);
    SDL_Texture* findOrInsert(const SdlPicture& picture, const Key& key);
    SDL_Texture* make(const SdlPicture& picture, int width, int height) const;
    SDL_Texture* insert(const SdlPicture& picture, const Key& key);
    void dropGone();
    void makeRoomFor(std::size_t bytes);
    void erase(std::unordered_map<Key, Entry, KeyHash>::iterator it);

    /// Lets go of the picture's pixels when it is large and not drawn turned.
    void releaseOriginal(const SdlPicture& picture) const;

    SDL_Renderer* renderer_;
    std::size_t budget_;
    bool scalesTextures_;
    std::size_t bytes_ = 0;
    std::uint64_t uses_ = 0;
    std::unordered_map<Key, Entry, KeyHash> entries_;
    std::unordered_map<std::uint64_t, Sizing> sizings_;
};

}  // namespace platform
