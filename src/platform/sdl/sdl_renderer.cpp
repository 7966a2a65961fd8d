#include "platform/sdl/sdl_renderer.h"

#include <algorithm>
#include <cmath>

#include "platform/sdl/sdl_picture.h"

namespace platform {

namespace {

// Texture coordinates of the quad corners: bottom-left, bottom-right, top-right, top-left.
constexpr SDL_FPoint kCornerUv[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
// Two triangles per quad, split along one of the two diagonals.
constexpr int kSplitBottomLeftTopRight[6] = {0, 1, 2, 0, 2, 3};
constexpr int kSplitBottomRightTopLeft[6] = {1, 2, 3, 1, 3, 0};

/// Prepared textures may take as many bytes as this many full frames.
constexpr std::size_t kFramesOfTextures = 8;
constexpr std::size_t kLeastTextureBytes = std::size_t(16) << 20;

/// SDL's software renderer copies an axis-aligned quad pixel for pixel only when its triangles
/// share the on-screen top-left to bottom-right diagonal; otherwise it rasterises triangles that
/// can land a texel off. Other renderers draw both splits alike.
const int* triangleCorners(const engine::Quad& quad) {
    const engine::Vec2 diagonal{quad.corner[2].x - quad.corner[0].x,
                                quad.corner[2].y - quad.corner[0].y};
    return diagonal.x * diagonal.y > 0 ? kSplitBottomLeftTopRight : kSplitBottomRightTopLeft;
}

/// SDL's software renderer can read outside its texture when it fills a large triangle (seen with
/// a turned picture of about 2,900 x 950 pixels in a 3,800-pixel frame); a larger quad is drawn as
/// a grid of pieces no larger than this each way, which keeps every frame size the options accept
/// safe.
constexpr float kLargestPieceSide = 1024;

int piecesPerSide(const engine::Quad& quad) {
    float side = 0;
    for (int corner = 1; corner < 4; ++corner) {
        side = std::max({side, std::abs(quad.corner[corner].x - quad.corner[0].x),
                         std::abs(quad.corner[corner].y - quad.corner[0].y)});
    }
    return std::max(1, static_cast<int>(std::ceil(side / kLargestPieceSide)));
}

/// The point of the quad at texture coordinates `uv` (top-left 0,0), bilinear in its corners.
engine::Vec2 pointAt(const engine::Quad& quad, SDL_FPoint uv) {
    const engine::Vec2* c = quad.corner;
    const auto lerp = [](engine::Vec2 a, engine::Vec2 b, float t) {
        return engine::Vec2{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
    };
    return lerp(lerp(c[3], c[2], uv.x), lerp(c[0], c[1], uv.x), uv.y);
}

/// The frame's size in the pixels quads are given in: the logical size when one is set.
SDL_Point frameSize(SDL_Renderer* renderer) {
    SDL_Point size{0, 0};
    SDL_RenderGetLogicalSize(renderer, &size.x, &size.y);
    if (size.x <= 0 || size.y <= 0) {
        SDL_GetRendererOutputSize(renderer, &size.x, &size.y);
    }
    return size;
}

/// No corner within the frame, nor any part between: nothing of it would show.
bool offFrame(const engine::Quad& quad, SDL_Point frame) {
    float minX = quad.corner[0].x, maxX = minX, minY = quad.corner[0].y, maxY = minY;
    for (int corner = 1; corner < 4; ++corner) {
        minX = std::min(minX, quad.corner[corner].x);
        maxX = std::max(maxX, quad.corner[corner].x);
        minY = std::min(minY, quad.corner[corner].y);
        maxY = std::max(maxY, quad.corner[corner].y);
    }
    return maxX <= 0 || maxY <= 0 || minX >= float(frame.x) || minY >= float(frame.y);
}

/// Neither turned nor flipped: the picture's top-left corner is the quad's top-left on screen.
bool isUpright(const engine::Quad& quad) {
    const engine::Vec2* c = quad.corner;
    return c[0].y == c[1].y && c[2].y == c[3].y && c[0].x == c[3].x && c[1].x == c[2].x &&
           c[1].x > c[0].x && c[0].y > c[3].y;
}

Uint8 unpremultiply(Uint8 channel, Uint8 alpha) {
    return static_cast<Uint8>(std::min(255, (channel * 255 + alpha / 2) / alpha));
}

SDL_BlendMode sdlBlend(engine::BlendMode blend) {
    return blend == engine::BlendMode::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
}

/// Premultiplied drawing blends (ONE, ONE_MINUS_SRC_ALPHA) a premultiplied picture tinted by a
/// colour already multiplied by its alpha. On our straight-alpha pictures, straight alpha blending
/// with that colour divided back by its alpha gives the very same result, and needs no custom
/// blend mode, which SDL's software renderer lacks, so windowed and headless frames match.
SDL_Color vertexColor(engine::Color4B color, engine::BlendMode blend) {
    if (blend != engine::BlendMode::PremultipliedAlpha) {
        return {color.r, color.g, color.b, color.a};
    }
    if (color.a == 0) {
        return {0, 0, 0, 0};
    }
    return {unpremultiply(color.r, color.a), unpremultiply(color.g, color.a),
            unpremultiply(color.b, color.a), color.a};
}

/// A copy to `area` reaches every pixel of the output: no logical size or viewport narrows the
/// drawing, and the area, whose corner SDL truncates to whole pixels, spans the output.
bool coversOutput(SDL_Renderer* renderer, const SDL_FRect& area) {
    int width = 0, height = 0, logicalWidth = 0, logicalHeight = 0;
    SDL_Rect viewport{};
    SDL_GetRendererOutputSize(renderer, &width, &height);
    SDL_RenderGetLogicalSize(renderer, &logicalWidth, &logicalHeight);
    SDL_RenderGetViewport(renderer, &viewport);
    const int left = static_cast<int>(area.x), top = static_cast<int>(area.y);
    return logicalWidth == 0 && viewport.x == 0 && viewport.y == 0 && viewport.w == width &&
           viewport.h == height && left <= 0 && top <= 0 &&
           left + static_cast<int>(area.w) >= width && top + static_cast<int>(area.h) >= height;
}

std::size_t textureBudget(SDL_Renderer* renderer) {
    int width = 0, height = 0;
    SDL_GetRendererOutputSize(renderer, &width, &height);
    return std::max(
        kLeastTextureBytes,
        std::size_t(std::max(width, 0)) * std::size_t(std::max(height, 0)) * 4 * kFramesOfTextures);
}

bool isSoftware(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    return SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

}  // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* renderer)
    : renderer_(renderer),
      textures_(renderer, textureBudget(renderer), !isSoftware(renderer)),
      turned_(isSoftware(renderer) ? std::make_unique<TurnedCopy>(renderer) : nullptr) {}

void SdlRenderer::beginFrame() {
    clearPending_ = true;
}

void SdlRenderer::clearUnlessCovered(const SDL_FRect* area) {
    if (!clearPending_) {
        return;
    }
    clearPending_ = false;
    if (area == nullptr || !coversOutput(renderer_, *area)) {
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
    }
}

void SdlRenderer::present() {
    clearUnlessCovered();
    SDL_RenderPresent(renderer_);
    endFrame();
}

void SdlRenderer::endFrame() {
    textures_.letGoOfGonePictures();
}

void SdlRenderer::drawQuads(const engine::Picture& picture, const engine::Quad* quads,
                            std::size_t count, engine::BlendMode blend) {
    const auto* sdlPicture = dynamic_cast<const SdlPicture*>(&picture);
    if (sdlPicture == nullptr) {
        return;
    }
    vertices_.clear();
    const SDL_Point frame = frameSize(renderer_);
    for (std::size_t q = 0; q < count; ++q) {
        // Pictures parked off the frame (pages, boxes waiting) cost neither drawing nor texture.
        if (offFrame(quads[q], frame)) {
            continue;
        }
        const bool upright = isUpright(quads[q]);
        if (turned_ && (!upright || textures_.isTurned(*sdlPicture))) {
            if (!upright) {
                textures_.markTurned(*sdlPicture);
            }
            clearUnlessCovered();
            turned_->draw(*sdlPicture, quads[q], vertexColor(quads[q].color, blend),
                          sdlBlend(blend));
        } else if (upright) {
            drawTriangles(*sdlPicture, blend);
            copy(*sdlPicture, quads[q], blend);
        } else {
            addTriangles(quads[q], blend);
        }
    }
    drawTriangles(*sdlPicture, blend);
}

void SdlRenderer::copy(const SdlPicture& picture, const engine::Quad& quad,
                       engine::BlendMode blend) {
    const engine::Vec2& topLeft = quad.corner[3];
    // SDL truncates the drawn rectangle's position and size to whole pixels; the texture is made
    // at that size, so the copy is 1:1.
    const int width = static_cast<int>(quad.corner[1].x - quad.corner[0].x);
    const int height = static_cast<int>(quad.corner[0].y - quad.corner[3].y);
    if (width <= 0 || height <= 0) {
        return;
    }
    bool exact = true, temporary = false;
    SDL_Texture* texture = textures_.find(picture, width, height, exact, temporary);
    const SDL_Color color = vertexColor(quad.color, blend);
    if (!exact && turned_) {
        // Scaled copies are resampled as turned ones are: SDL re-maps a texture, allocating, the
        // first time it is copied scaled and whenever it switches between scaled and 1:1 copies,
        // and the turned pictures' scratch textures are only ever copied 1:1.
        clearUnlessCovered();
        turned_->draw(picture, quad, color, sdlBlend(blend));
        return;
    }
    if (texture == nullptr) {
        return;
    }
    SDL_SetTextureColorMod(texture, color.r, color.g, color.b);
    SDL_SetTextureAlphaMod(texture, color.a);
    SDL_BlendMode mode = sdlBlend(blend);
    if (mode == SDL_BLENDMODE_BLEND && color.a == 255 && picture.opaque()) {
        mode = SDL_BLENDMODE_NONE;
    }
    SDL_SetTextureBlendMode(texture, mode);
    const SDL_FRect area{topLeft.x, topLeft.y, static_cast<float>(width),
                         static_cast<float>(height)};
    clearUnlessCovered(mode == SDL_BLENDMODE_NONE ? &area : nullptr);
    SDL_RenderCopyF(renderer_, texture, nullptr, &area);
    if (temporary) {
        SDL_DestroyTexture(texture);
    }
}

void SdlRenderer::addTriangles(const engine::Quad& quad, engine::BlendMode blend) {
    const SDL_Color color = vertexColor(quad.color, blend);
    const int pieces = piecesPerSide(quad);
    if (pieces == 1) {
        const int* corners = triangleCorners(quad);
        for (int i = 0; i < 6; ++i) {
            const int corner = corners[i];
            vertices_.push_back(
                {{quad.corner[corner].x, quad.corner[corner].y}, color, kCornerUv[corner]});
        }
        return;
    }
    for (int row = 0; row < pieces; ++row) {
        for (int column = 0; column < pieces; ++column) {
            const float u0 = float(column) / float(pieces), u1 = float(column + 1) / float(pieces);
            const float v0 = float(row) / float(pieces), v1 = float(row + 1) / float(pieces);
            const SDL_FPoint uv[4] = {{u0, v1}, {u1, v1}, {u1, v0}, {u0, v0}};
            engine::Quad piece{};
            for (int corner = 0; corner < 4; ++corner) {
                piece.corner[corner] = pointAt(quad, uv[corner]);
            }
            const int* corners = triangleCorners(piece);
            for (int i = 0; i < 6; ++i) {
                const int corner = corners[i];
                vertices_.push_back(
                    {{piece.corner[corner].x, piece.corner[corner].y}, color, uv[corner]});
            }
        }
    }
}

void SdlRenderer::drawTriangles(const SdlPicture& picture, engine::BlendMode blend) {
    if (vertices_.empty()) {
        return;
    }
    bool exact = true, temporary = false;
    SDL_Texture* texture = textures_.find(picture, picture.width, picture.height, exact, temporary);
    if (texture != nullptr) {
        clearUnlessCovered();
        SDL_SetTextureColorMod(texture, 255, 255, 255);
        SDL_SetTextureAlphaMod(texture, 255);
        SDL_SetTextureBlendMode(texture, sdlBlend(blend));
        SDL_RenderGeometry(renderer_, texture, vertices_.data(), static_cast<int>(vertices_.size()),
                           nullptr, 0);
        if (temporary) {
            SDL_DestroyTexture(texture);
        }
    }
    vertices_.clear();
}

void SdlRenderer::fillRect(float x, float y, float width, float height, engine::Color4B color) {
    clearUnlessCovered();
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer_, color.r, color.g, color.b, color.a);
    const SDL_FRect rect{x, y, width, height};
    SDL_RenderFillRectF(renderer_, &rect);
}

}  // namespace platform
