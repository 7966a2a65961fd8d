/*
 * Image buttons and the menu that drives them. The menu's touch listener finds the item under the
 * finger, keeps it in tracked_ with its selected state on, and runs its callback when the touch
 * ends there. Items do no touch handling themselves; they choose which picture to show from the
 * selected state.
 */
#include "engine/menu.h"

#include "engine/director.h"
#include "engine/events.h"
#include "engine/sprite.h"

namespace engine {

std::unique_ptr<MenuItemImage> MenuItemImage::create(const std::string& normalFile,
                                                     const std::string& selectedFile,
                                                     Callback callback) {
    PicturePtr normal = loadPicture(normalFile);
    if (!normal) {
        return nullptr;
    }
    // Without its selected picture the button still shows and answers, in its normal one.
    PicturePtr selected = selectedFile == normalFile ? normal : loadPicture(selectedFile);
    if (!selected) {
        selected = normal;
    }
    return std::make_unique<MenuItemImage>(std::move(normal), std::move(selected),
                                           std::move(callback));
}

MenuItemImage::MenuItemImage(PicturePtr normal, PicturePtr selected, Callback callback)
    : normal_(std::move(normal)),
      selectedPicture_(std::move(selected)),
      callback_(std::move(callback)) {
    // The size comes from the normal picture and is not changed by selection, so the touch area
    // stays the same while the button is pressed.
    setContentSize(normal_->designSize());
}

const std::string& MenuItemImage::pictureName() const {
    return shown().name;
}

const Picture& MenuItemImage::shown() const {
    return selected_ && selectedPicture_ ? *selectedPicture_ : *normal_;
}

void MenuItemImage::activate() {
    if (callback_) {
        callback_(this);
    }
}

void MenuItemImage::draw(Renderer& renderer, const Affine& toFrame, float opacity) const {
    // The pressed look is chosen here and not in shown(), because pictureName() reports what
    // shown() returns.
    const Picture& drawn = selected_ && pressedLook_ ? *pressedLook_ : shown();
    drawPicture(renderer, drawn, toFrame, contentSize(), opacity);
}

std::unique_ptr<Menu> Menu::createWithItems(std::vector<std::unique_ptr<MenuItemImage>> items) {
    auto menu = std::make_unique<Menu>();
    for (auto& item : items) {
        menu->addChild(std::move(item));
    }
    return menu;
}

Menu::Menu() {
    auto listener = std::make_unique<TouchListener>();
    listener->swallowTouches = true;
    listener->onTouchBegan = [this](const Touch& touch) {
        // itemAt() checks the visibility of the item alone, so a hidden menu or ancestor has to be
        // ruled out here.
        for (const Node* node = this; node; node = node->parent()) {
            if (!node->isVisible()) {
                return false;
            }
        }
        tracked_ = itemAt(touch.location);
        if (!tracked_) {
            return false;
        }
        tracked_->setSelected(true);
        return true;
    };
    listener->onTouchMoved = [this](const Touch& touch) {
        MenuItemImage* under = itemAt(touch.location);
        // Sliding off a button deselects it, and sliding onto another one, or back, selects that
        // one. tracked_ may be null in between while the touch goes on.
        if (under == tracked_) {
            return;
        }
        if (tracked_) {
            tracked_->setSelected(false);
        }
        tracked_ = under;
        if (tracked_) {
            tracked_->setSelected(true);
        }
    };
    listener->onTouchEnded = [this](const Touch&) {
        MenuItemImage* item = tracked_;
        // Tracking and the selected state are cleared before the callback runs, so the callback
        // sees the menu at rest and nothing here uses the item after it.
        tracked_ = nullptr;
        if (item) {
            item->setSelected(false);
            item->activate();
        }
    };
    listener->onTouchCancelled = [this](const Touch&) {
        if (tracked_) {
            tracked_->setSelected(false);
            tracked_ = nullptr;
        }
    };
    Director::instance().eventDispatcher().addTouchListener(std::move(listener), this);
}

MenuItemImage* Menu::itemAt(Vec2 worldPoint) const {
    // Items' bounding boxes are in their parent's coordinates, which are this menu's own, so one
    // conversion serves the whole search.
    const Vec2 point = convertToNodeSpace(worldPoint);
    const std::vector<Node*>& order = childrenInDrawOrder();
    // The item drawn on top wins where items overlap.
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        // addChild() accepts other kinds of node as well; those are passed over.
        auto* item = dynamic_cast<MenuItemImage*>(*it);
        if (item && item->isVisible() && item->boundingBox().containsPoint(point)) {
            return item;
        }
    }
    return nullptr;
}

}  // namespace engine
