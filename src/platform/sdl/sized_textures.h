#pragma once

#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>

namespace platform {

class SdlPicture;

/// Textures of pictures prepared at the exact pixel size they are drawn at, so that drawing them
/// is a 1:1 copy. Bounded: at most kSizesPerPicture sizes of one picture (a picture drawn at ever
/// new sizes is scaled while drawing instead) and a byte budget, past which the least recently
/// used textures go. Textures of pictures that are gone are dropped at the next new texture.
class SizedTextures {
  public:
    static constexpr std::size_t kSizesPerPicture = 64;

    /// `renderer` must outlive this object.
    SizedTextures(SDL_Renderer* renderer, std::size_t budgetBytes);
    ~SizedTextures();
    SizedTextures(const SizedTextures&) = delete;
    SizedTextures& operator=(const SizedTextures&) = delete;

    /// The picture's texture at `width` x `height`; its own size when `width` x `height` cannot
    /// be kept (`exact` false then). Null when no texture can be made (logged once). A picture
    /// not held by a shared pointer gets a texture the caller destroys (`temporary`).
    SDL_Texture* find(const SdlPicture& picture, int width, int height, bool& exact,
                      bool& temporary);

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
    struct Entry {
        std::weak_ptr<const SdlPicture> owner;
        SDL_Texture* texture = nullptr;
        std::size_t bytes = 0;
        std::uint64_t lastUse = 0;
    };

    SDL_Texture* make(const SdlPicture& picture, int width, int height) const;
    SDL_Texture* insert(const SdlPicture& picture, const Key& key);
    std::size_t sizesOf(std::uint64_t picture) const;
    void dropGone();
    void makeRoomFor(std::size_t bytes);
    void erase(std::unordered_map<Key, Entry, KeyHash>::iterator it);

    SDL_Renderer* renderer_;
    std::size_t budget_;
    std::size_t bytes_ = 0;
    std::uint64_t uses_ = 0;
    std::unordered_map<Key, Entry, KeyHash> entries_;
};

}  // namespace platform
