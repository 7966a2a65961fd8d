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

}  // namespace screen
