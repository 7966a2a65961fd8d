/*
 * Stores SDL textures by picture id and pixel size, and decides on each draw whether one is worth
 * making at the drawn size. A draw is first counted in sizings_, then looked up in entries_; a
 * miss drops textures of gone pictures, evicts the least recently used ones until the new one fits
 * the budget, and scales the picture's surface into a new texture. bytes_ has to equal the sum of
 * the entries' bytes, so single entries are removed through erase. The renderer must still exist
 * when the destructor runs.
 */
#include "platform/sdl/sized_textures.h"

#include <algorithm>

#include "engine/log.h"
#include "platform/sdl/sdl_picture.h"

namespace platform {

SizedTextures::SizedTextures(SDL_Renderer* renderer, std::size_t budgetBytes, bool scalesTextures)
    : renderer_(renderer), budget_(budgetBytes), scalesTextures_(scalesTextures) {}

SizedTextures::~SizedTextures() {
    for (auto& [key, entry] : entries_) {
        if (entry.texture != nullptr) {
            SDL_DestroyTexture(entry.texture);
        }
    }
}

SDL_Texture* SizedTextures::find(const SdlPicture& picture, int width, int height, bool& exact,
                                 bool& temporary) {
    exact = true;
    temporary = false;
    if (picture.weak_from_this().expired()) {
        // Nothing tells when such a picture goes, so its texture is not kept.
        SDL_Texture* texture = make(picture, width, height);
        temporary = texture != nullptr;
        return texture;
    }
    // Counted before any lookup, so that draws served from an existing texture also build up the
    // run of equal sizes.
    const bool settled = settledAt(picture, width, height);
    const Key own{picture.id(), picture.width, picture.height};
    const Key sized{picture.id(), width, height};
    // The picture's own size needs no settling: that one texture also serves every scaled draw.
    // The pixels are released only after a texture exists, since making it reads them.
    if (sized == own || settled) {
        SDL_Texture* texture = findOrInsert(picture, sized);
        if (texture != nullptr) {
            releaseOriginal(picture);
        }
        return texture;
    }
    // A size prepared earlier is still copied 1:1 while unsettled, as when a picture grows for a
    // moment and returns to its old size.
    auto found = entries_.find(sized);
    if (found != entries_.end()) {
        found->second.lastUse = ++uses_;
        return found->second.texture;
    }
    exact = false;
    return scalesTextures_ ? findOrInsert(picture, own) : nullptr;
}

void SizedTextures::releaseOriginal(const SdlPicture& picture) const {
    if (!picture.holdsPixels() || picture.pixelBytes() < kLeastReleasedBytes) {
        return;
    }
    const auto sizing = sizings_.find(picture.id());
    // Turned pictures keep their pixels, because each turned draw resamples them.
    if (sizing != sizings_.end() && !sizing->second.turned) {
        picture.releasePixels();
    }
}

void SizedTextures::markTurned(const SdlPicture& picture) {
    auto [it, first] = sizings_.try_emplace(picture.id());
    // Only the owner is set, without which dropGone would discard the note. Width and height stay
    // 0, so a picture first seen turned has to settle before it is prepared at a scaled size.
    if (first) {
        it->second.owner = picture.weak_from_this();
    }
    it->second.turned = true;
}

bool SizedTextures::isTurned(const SdlPicture& picture) const {
    auto found = sizings_.find(picture.id());
    return found != sizings_.end() && found->second.turned;
}

bool SizedTextures::settledAt(const SdlPicture& picture, int width, int height) {
    auto [it, first] = sizings_.try_emplace(picture.id());
    Sizing& sizing = it->second;
    if (first) {
        // The first size counts as settled at once. For example, a first draw at 200x100 returns
        // true, a change to 210x105 restarts at 1 and returns false, and the 30th draw in a row at
        // 210x105 returns true.
        sizing = {picture.weak_from_this(), width, height, kSettleDraws, false};
    } else if (sizing.width == width && sizing.height == height) {
        sizing.sameDraws = std::min(sizing.sameDraws + 1, kSettleDraws);
    } else {
        sizing.width = width;
        sizing.height = height;
        sizing.sameDraws = 1;
    }
    return sizing.sameDraws >= kSettleDraws;
}

SDL_Texture* SizedTextures::findOrInsert(const SdlPicture& picture, const Key& key) {
    auto found = entries_.find(key);
    // The texture found may be null, which is a remembered failure and is not tried again while
    // its entry stays.
    if (found != entries_.end()) {
        found->second.lastUse = ++uses_;
        return found->second.texture;
    }
    // A miss is the moment a new texture is made; pictures dropped since the last one let go of
    // their textures here.
    dropGone();
    return insert(picture, key);
}

namespace {

/// `source` copied into `target` (not blended) with the nearest pixel: what scaling while drawing
/// would show.
bool scaleInto(SDL_Surface* source, SDL_Surface* target) {
    SDL_BlendMode blend = SDL_BLENDMODE_NONE;
    SDL_GetSurfaceBlendMode(source, &blend);
    // With blending on, the source's alpha would mix it with whatever the target holds instead of
    // being copied. The surface belongs to the picture, so its mode is put back afterwards.
    SDL_SetSurfaceBlendMode(source, SDL_BLENDMODE_NONE);
    const bool scaled = SDL_BlitScaled(source, nullptr, target, nullptr) == 0;
    SDL_SetSurfaceBlendMode(source, blend);
    return scaled;
}

/// A texture of the software renderer, whose pixels are a surface of its own: `source` is
/// scaled straight into them, with no copy between.
SDL_Texture* scaledInPlace(SDL_Renderer* renderer, SDL_Surface* source, int width, int height) {
    SDL_Texture* texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888,
                                             SDL_TEXTUREACCESS_STREAMING, width, height);
    void* pixels = nullptr;
    int pitch = 0;
    if (texture == nullptr || SDL_LockTexture(texture, nullptr, &pixels, &pitch) != 0) {
        SDL_DestroyTexture(texture);
        return nullptr;
    }
    // This surface only wraps the locked pixels, using the lock's pitch because rows may be
    // padded. Freeing it leaves the pixels alone, and it must not be used once the texture is
    // unlocked.
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormatFrom(pixels, width, height, 32, pitch,
                                                             SDL_PIXELFORMAT_ARGB8888);
    const bool scaled = target != nullptr && scaleInto(source, target);
    SDL_FreeSurface(target);
    SDL_UnlockTexture(texture);
    if (!scaled) {
        SDL_DestroyTexture(texture);
        return nullptr;
    }
    return texture;
}

}  // namespace

// Copies the surface as it is when the sizes match; otherwise scales it on the CPU, straight into
// the texture for the software renderer or through a temporary surface for the others. The source
// stays the picture's and is not freed here.
SDL_Texture* SizedTextures::make(const SdlPicture& picture, int width, int height) const {
    SDL_Surface* source = picture.surface();
    SDL_Texture* texture = nullptr;
    if (source == nullptr) {
        // Nothing to draw; the picture has said why.
        return nullptr;
    }
    if (width == source->w && height == source->h) {
        texture = SDL_CreateTextureFromSurface(renderer_, source);
    } else if (!scalesTextures_) {
        texture = scaledInPlace(renderer_, source, width, height);
    } else if (SDL_Surface* scaled =
                   SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888)) {
        if (scaleInto(source, scaled)) {
            texture = SDL_CreateTextureFromSurface(renderer_, scaled);
        }
        SDL_FreeSurface(scaled);
    }
    if (texture == nullptr) {
        engine::warn("picture \"%s\" cannot be drawn at %dx%d: %s", picture.name.c_str(), width,
                     height, SDL_GetError());
    }
    return texture;
}

SDL_Texture* SizedTextures::insert(const SdlPicture& picture, const Key& key) {
    // Four bytes per pixel, so 1920x1080 counts as 8,294,400. Widening before multiplying keeps
    // large sizes from overflowing int.
    const std::size_t bytes = std::size_t(key.width) * std::size_t(key.height) * 4;
    makeRoomFor(bytes);
    SDL_Texture* texture = make(picture, key.width, key.height);
    // A failed texture is remembered too, so the failure is logged once.
    entries_.emplace(key, Entry{picture.weak_from_this(), texture, texture ? bytes : 0, ++uses_});
    bytes_ += texture ? bytes : 0;
    return texture;
}

void SizedTextures::dropGone() {
    for (auto it = entries_.begin(); it != entries_.end();) {
        // Taken before erasing, which invalidates the iterator to the erased entry.
        auto next = std::next(it);
        if (it->second.owner.expired()) {
            erase(it);
        }
        it = next;
    }
    std::erase_if(sizings_, [](const auto& item) { return item.second.owner.expired(); });
}

void SizedTextures::makeRoomFor(std::size_t bytes) {
    // With a budget of 100, 90 in use and 30 wanted, the oldest go until at most 70 remain. A
    // texture larger than the whole budget empties the store and is then kept anyway, so the loop
    // must also stop on empty.
    while (!entries_.empty() && bytes_ + bytes > budget_) {
        erase(std::min_element(entries_.begin(), entries_.end(), [](const auto& a, const auto& b) {
            return a.second.lastUse < b.second.lastUse;
        }));
    }
}

void SizedTextures::erase(std::unordered_map<Key, Entry, KeyHash>::iterator it) {
    if (it->second.texture != nullptr) {
        SDL_DestroyTexture(it->second.texture);
    }
    // A failed texture was entered with 0 bytes, so removing it leaves the total unchanged.
    bytes_ -= it->second.bytes;
    entries_.erase(it);
}

}  // namespace platform
