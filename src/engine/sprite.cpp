/*
 * Loads pictures through the director's picture source and draws them as single quads, keeping
 * their proportions where a node is scaled unevenly. A sprite holds a non-null current picture and
 * may hold a second one for its pressed look, which changes only what is drawn. Drawing passes
 * through fittedSize() for the size, a centring offset and quadFor() for the corners.
 */
#include "engine/sprite.h"

#include <algorithm>
#include <cmath>

#include "engine/director.h"
#include "engine/log.h"

namespace engine {

PicturePtr loadPicture(const std::string& file) {
    PictureSource* pictures = Director::instance().services().pictures;
    if (!pictures) {
        warn("no picture source to load \"%s\"", file.c_str());
        return nullptr;
    }
    return pictures->picture(file);
}

Quad quadFor(const Affine& toFrame, Size size, Color4B color) {
    return {{toFrame.apply({0, 0}), toFrame.apply({size.width, 0}),
             toFrame.apply({size.width, size.height}), toFrame.apply({0, size.height})},
            color};
}

Size fittedSize(Size size, PictureFit fit, const Affine& toFrame) {
    // Frame pixels per unit along the box's own axes.
    const float alongX = std::hypot(toFrame.a, toFrame.b),
                alongY = std::hypot(toFrame.c, toFrame.d);
    // Without uneven scaling there is nothing to correct; the test on zero scales also keeps the
    // division below from having a zero divisor.
    if (fit == PictureFit::Stretch || alongX <= 0 || alongY <= 0 ||
        std::abs(alongX - alongY) <= 1e-4f * std::max(alongX, alongY)) {
        return size;
    }
    // Shrinks (contain) or grows (cover) one side so that the picture is drawn in its own shape.
    const float squeeze = alongX / alongY;
    // For a 100x100 picture with alongX 0.5 and alongY 1, squeeze is 0.5: contain gives 100x50,
    // drawn 50x50 pixels, and cover gives 200x100, drawn 100x100.
    if ((squeeze < 1) == (fit == PictureFit::Contain)) {
        size.height *= squeeze;
    } else {
        size.width /= squeeze;
    }
    return size;
}

void drawPicture(Renderer& renderer, const Picture& picture, const Affine& toFrame, Size box,
                 float opacity) {
    drawPicture(renderer, picture, toFrame, box, opacity, picture.designSize(), picture.fit);
}

void drawPicture(Renderer& renderer, const Picture& picture, const Affine& toFrame, Size box,
                 float opacity, Size size, PictureFit fit) {
    const auto [w, h] = fittedSize(size, fit, toFrame);
    // The offset is in box units and turns negative when a cover fit outgrows the box: width 200
    // in a box of 100 starts at -50.
    const Affine centred =
        toFrame.then(Affine::translate((box.width - w) / 2, (box.height - h) / 2));
    // Clamped before scaling, since a value outside 0-255 would wrap in uint8_t.
    const auto alpha = static_cast<uint8_t>(std::lround(std::clamp(opacity, 0.0f, 1.0f) * 255));
    const Quad quad = quadFor(centred, {w, h}, {255, 255, 255, alpha});
    renderer.drawQuads(picture, &quad, 1, BlendMode::Alpha);
}

std::unique_ptr<Sprite> Sprite::create(const std::string& file) {
    PicturePtr picture = loadPicture(file);
    if (!picture) {
        return nullptr;
    }
    return std::make_unique<Sprite>(std::move(picture));
}

Sprite::Sprite(PicturePtr picture) : picture_(std::move(picture)) {
    setContentSize(picture_->designSize());
}

bool Sprite::setTexture(const std::string& file) {
    PicturePtr picture = loadPicture(file);
    if (!picture) {
        return false;
    }
    // Replaced only after a successful load, so picture_ stays non-null for the methods that
    // dereference it.
    picture_ = std::move(picture);
    setContentSize(picture_->designSize());
    return true;
}

void Sprite::showPressed(const std::string& file) {
    if (file != pressedFile_) {
        // Remembered even when loading fails, so repeated calls with the same name don't load
        // again.
        pressedFile_ = file;
        pressedPicture_ = loadPicture(file);
    }
    // draw() dereferences pressedPicture_ whenever this flag is set, so it must stay false without
    // a picture.
    pressed_ = pressedPicture_ != nullptr;
}

void Sprite::draw(Renderer& renderer, const Affine& toFrame, float opacity) const {
    const Picture& shown = pressed_ ? *pressedPicture_ : *picture_;
    // The pressed picture takes the normal picture's content size but its own fit.
    drawPicture(renderer, shown, toFrame, contentSize(), opacity, contentSize(), shown.fit);
}

}  // namespace engine
