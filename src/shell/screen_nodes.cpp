/*
 * Builds scaled sprites, fades between scenes and swaps button pictures under a touch. A screen
 * registers its buttons with add, then passes touches to touchAt and ends them with release; the
 * sprite pointers are not owned, so the buttons must outlive those calls.
 */
#include "shell/screen_nodes.h"

#include "engine/director.h"

namespace screen {

engine::Sprite* addSprite(engine::Node& layer, const std::string& picture, const std::string& name,
                          engine::Vec2 position, const DesignScale& scale, int z) {
    auto sprite = engine::Sprite::create(picture);
    if (!sprite) {
        return nullptr;
    }
    sprite->setName(name);
    sprite->setPosition(position);
    sprite->setScale(scale.x, scale.y);
    return layer.addChild(std::move(sprite), z);
}

void replaceWith(std::unique_ptr<engine::Scene> scene) {
    engine::Director::instance().replaceScene(std::move(scene), kFadeSeconds);
}

// Only the last dot counts: a.b.png gives a.b_pressed.png.
std::string pressedPicture(const std::string& picture) {
    const std::string::size_type dot = picture.rfind('.');
    return dot == std::string::npos ? picture + "_pressed"
                                    : picture.substr(0, dot) + "_pressed" + picture.substr(dot);
}

void PressedLooks::add(engine::Sprite* button, bool (*pressable)(const engine::Sprite&)) {
    if (button != nullptr) {
        buttons_.push_back({button, pressable});
    }
}

// Buttons not under the touch are reset on each call, so a finger sliding off one restores it.
// pressable is asked anew each time, so its answer may change while the touch lasts.
void PressedLooks::touchAt(engine::Vec2 point) {
    for (const Button& button : buttons_) {
        engine::Sprite& sprite = *button.sprite;
        const bool under = sprite.boundingBox().containsPoint(point) &&
                           (button.pressable == nullptr || button.pressable(sprite));
        if (under) {
            sprite.showPressed(pressedPicture(sprite.pictureName()));
        } else {
            sprite.showNormal();
        }
    }
}

void PressedLooks::release() {
    for (const Button& button : buttons_) {
        button.sprite->showNormal();
    }
}

}  // namespace screen
