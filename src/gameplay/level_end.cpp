// The end of a level: the two popups, their buttons and the back key.

#include "gameplay/level_scene.h"

#include "ads/ad_call_jni.h"
#include "engine/action.h"
#include "engine/director.h"
#include "engine/sprite.h"
#include "gameplay/level_router.h"
#include "shell/globals.h"
#include "shell/progress_store.h"
#include "shell/screen_nodes.h"
#include "shell/screens.h"

namespace {

// These z values stack the popup as background, title, then buttons, so the buttons are drawn on
// top.
constexpr int kPopupBackgroundZ = 189;
constexpr int kPopupTitleZ = 191;
constexpr int kPopupMenuZ = 192;
constexpr float kDropInSeconds = 0.5f;
// Title and buttons start above their targets; a title placed at 725, for example, first drops 811
// units.
constexpr float kPopupTitleStartY = 1536;
constexpr float kPopupButtonStartY = 1444;

}  // namespace

/// One button of an end-of-level popup: it drops from (x, kPopupButtonStartY) to (x, targetY).
struct LevelScene::PopupButton {
    const char* picture;
    const char* name;
    // A pointer to member lets the constant button tables name a scene field without having a
    // scene; openPopup fills that field and later reads it back.
    engine::MenuItemImage* LevelScene::*field;
    void (LevelScene::*callback)(engine::Node*);
    float x;
    float targetY;
};

void LevelScene::LevelComplete(float /*dt*/) {
    // No more boxes are released under the popup; moves already running are not stopped here.
    unschedule("L1_Move");
    ++LOAD_ADD;
    // A count of 1 only waits; at 2 the ad shows and counting restarts from 0, so the ad comes
    // with every second completed level.
    if (LOAD_ADD == 2) {
        AdCall_Jni::showFullScreenAd();
        LOAD_ADD = 0;
    }
    // The win is kept even when the player leaves by restart or home; level 35 unlocks nothing.
    progress::recordUnlock(level_ + 1);
    static constexpr PopupButton kButtons[] = {
        {"NextBtn.png", "popupNextButton", &LevelScene::popupNextButton, &LevelScene::goNext, 504,
         380},
        {"restart.png", "popupRestartButton", &LevelScene::popupRestartButton, &LevelScene::Restart,
         264, 380},
        {"home.png", "popupHomeButton", &LevelScene::popupHomeButton, &LevelScene::goHome, 384,
         520},
    };
    // The title stops at 725, above the home button at 520 and the lower pair at 380.
    openPopup("LevelComplt.png", 725, kButtons);
}

void LevelScene::GameOver(float /*dt*/) {
    unschedule("L1_Move");
    ++LOAD_ADD1;
    // Losses have their own counter, so one win followed by one loss does not add up to an ad.
    if (LOAD_ADD1 == 2) {
        AdCall_Jni::showFullScreenAd();
        LOAD_ADD1 = 0;
    }
    static constexpr PopupButton kButtons[] = {
        {"restart.png", "popupRestartButton", &LevelScene::popupRestartButton, &LevelScene::Restart,
         264, 420},
        {"home.png", "popupHomeButton", &LevelScene::popupHomeButton, &LevelScene::goHome, 504,
         420},
    };
    // This popup has a single row of buttons at 420, and its title rests lower than the winning
    // one.
    openPopup("GameOver.png", 650, kButtons);
}

void LevelScene::openPopup(const char* title, float titleTargetY,
                           std::span<const PopupButton> buttons) {
    popupBackground =
        screen::addSprite(*this, "popup_bg.png", "popupBackground", designScale().at(kCentre),
                          designScale(), kPopupBackgroundZ);
    popupTitle = screen::addSprite(*this, title, "popupTitle",
                                   designScale().at(kCentre.x, kPopupTitleStartY), designScale(),
                                   kPopupTitleZ);

    // Buttons and the menu keep their pictures' size.
    std::vector<std::unique_ptr<engine::MenuItemImage>> items;
    for (const PopupButton& button : buttons) {
        // The handler is copied so that the lambda holds its own value; the click comes long after
        // the loop's reference has ended.
        auto callback = button.callback;
        // One picture for both states; under a finger the button is drawn with its pressed look.
        auto item = engine::MenuItemImage::create(
            button.picture, button.picture,
            [this, callback](engine::Node* sender) { (this->*callback)(sender); });
        if (!item) {
            continue;
        }
        item->setPressedLook(engine::loadPicture(screen::pressedPicture(button.picture)));
        item->setName(button.name);
        item->setPosition(designScale().at(button.x, kPopupButtonStartY));
        // The raw pointer is taken before the move, which leaves item empty. The object itself
        // keeps its address while its ownership passes on to the menu.
        this->*button.field = item.get();
        items.push_back(std::move(item));
    }
    auto menu = engine::Menu::createWithItems(std::move(items));
    if (menu) {
        menu->setName("popupMenu");
        // With the menu at the origin, the positions set on the items need no correction.
        menu->setPosition(0, 0);
    }
    popupMenu = addChild(std::move(menu), kPopupMenuZ);

    auto dropIn = [this](engine::Node* node, float x, float targetY) {
        if (node) {
            // The ease runs a little past the target and settles back on it.
            node->runAction(engine::EaseBackOut::create(
                engine::MoveTo::create(kDropInSeconds, designScale().at(x, targetY))));
        }
    };
    dropIn(popupTitle, kCentre.x, titleTargetY);
    for (const PopupButton& button : buttons) {
        dropIn(this->*button.field, button.x, button.targetY);
    }

    // Pauses the listeners registered for this scene while the popup is open; Restart and goHome
    // resume them before they leave.
    engine::Director::instance().eventDispatcher().pauseEventListenersForTarget(this);
}

void LevelScene::Restart(engine::Node* /*sender*/) {
    ClickSound();
    engine::Director::instance().eventDispatcher().resumeEventListenersForTarget(this);
    // Uses the stored group instead of looking up the row, and passes the same table on to the new
    // scene.
    screen::replaceWith(createGroupScene(group_, level_, table_));
}

void LevelScene::goHome(engine::Node* /*sender*/) {
    ClickSound();
    engine::Director::instance().eventDispatcher().resumeEventListenersForTarget(this);
    screen::replaceWith(screens::home());
}

void LevelScene::goNext(engine::Node* /*sender*/) {
    ClickSound();
    // Without a row only the click sounds and the popup stays open.
    if (!row_) {
        return;
    }
    // After level 35 there is no row 36, so the player goes to the level selection. After level
    // 10, row 11 belongs to group 2, and createLevelScene switches to that class.
    if (!findRow(table_, level_ + 1)) {
        screen::replaceWith(screens::levelSelect());
        return;
    }
    screen::replaceWith(createLevelScene(level_ + 1, table_));
    progress::recordUnlock(level_ + 1);
}

void LevelScene::onKeyReleased(int keyCode) {
    // Other keys are ignored; this exit plays no click sound, unlike the popup buttons.
    if (keyCode == engine::kKeyBack) {
        screen::replaceWith(screens::levelSelect());
    }
}
