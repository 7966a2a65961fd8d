#include "table/frame_recorder.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/sdl/sdl_picture.h"

namespace bench {

namespace {

float length(engine::Vec2 a, engine::Vec2 b) {
    return std::hypot(b.x - a.x, b.y - a.y);
}

/// The colour a straight-alpha SDL program gives for the engine's blend and colour.
SDL_Color modulation(engine::Color4B color, engine::BlendMode blend) {
    if (blend != engine::BlendMode::PremultipliedAlpha || color.a == 0) {
        return {color.r, color.g, color.b, color.a};
    }
    auto straight = [&](Uint8 c) {
        return static_cast<Uint8>(std::min(255, (c * 255 + color.a / 2) / color.a));
    };
    return {straight(color.r), straight(color.g), straight(color.b), color.a};
}

}  // namespace

int FrameRecorder::pictureIndex(const engine::Picture& picture) {
    auto found = indices_.find(&picture);
    if (found != indices_.end()) {
        return found->second;
    }
    const int index = static_cast<int>(pictures_.size());
    const auto& sdlPicture = dynamic_cast<const platform::SdlPicture&>(picture);
    // Held, so that its pixels and its address stay its own until the frames are written down.
    if (auto owner = sdlPicture.weak_from_this().lock()) {
        held_.push_back(std::move(owner));
    }
    pictures_.push_back(sdlPicture.surface());
    names_.push_back(picture.name);
    indices_.emplace(&picture, index);
    return index;
}

void FrameRecorder::drawQuads(const engine::Picture& picture, const engine::Quad* quads,
                              std::size_t count, engine::BlendMode blend) {
    const int index = pictureIndex(picture);
    for (std::size_t q = 0; q < count; ++q) {
        // Corners: bottom-left, bottom-right, top-right, top-left of the picture, y down.
        const engine::Vec2* c = quads[q].corner;
        floor_bench::Sprite sprite;
        sprite.picture = index;
        const float width = length(c[0], c[1]), height = length(c[0], c[3]);
        const float centreX = (c[0].x + c[2].x) / 2, centreY = (c[0].y + c[2].y) / 2;
        sprite.dst = {centreX - width / 2, centreY - height / 2, width, height};
        sprite.angle = std::atan2(c[1].y - c[0].y, c[1].x - c[0].x) * 180 / std::numbers::pi;
        // The picture's up (BL to TL) a quarter turn the other way round than on the picture:
        // mirrored.
        const float cross =
            (c[1].x - c[0].x) * (c[3].y - c[0].y) - (c[1].y - c[0].y) * (c[3].x - c[0].x);
        sprite.flip = cross > 0 ? SDL_FLIP_VERTICAL : SDL_FLIP_NONE;
        if (c[0].y == c[1].y && c[0].x == c[3].x && c[1].x > c[0].x && c[3].y < c[0].y) {
            // Upright: the corners, not the centre, decide where SDL puts the copy's pixels.
            sprite.dst = {c[3].x, c[3].y, c[1].x - c[0].x, c[0].y - c[3].y};
            sprite.angle = 0;
        }
        sprite.mod = modulation(quads[q].color, blend);
        sprite.blend =
            blend == engine::BlendMode::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
        floor_bench::Frame& frame = frames_.back();
        frame.order.push_back(static_cast<int>(frame.sprites.size()));
        frame.sprites.push_back(sprite);
    }
}

void FrameRecorder::fillRect(float x, float y, float width, float height, engine::Color4B color) {
    floor_bench::Frame& frame = frames_.back();
    frame.order.push_back(-1 - static_cast<int>(frame.fills.size()));
    frame.fills.push_back({{x, y, width, height}, {color.r, color.g, color.b, color.a}});
}

}  // namespace bench
