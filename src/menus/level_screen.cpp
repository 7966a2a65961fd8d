/*
 * Builds the level select screen, pages through its buttons and opens the unlocked levels. Set-up
 * places every page's buttons at once, the first on screen and the rest parked to the right, so
 * turning a page only moves existing sprites. The unlock values are read once into unlockValues,
 * which then decides both how a tile looks and whether a tap opens it. Opacity doubles as state:
 * full opacity marks a button that answers, and a dimmed page button leads nowhere. A page turn
 * pauses the layer's listeners until its slide is over.
 */
#include "menus/level_screen.h"

#include <algorithm>
#include <string>

#include "engine/director.h"
#include "engine/log.h"
#include "shell/progress_store.h"
#include "shell/screen_nodes.h"
#include "shell/screens.h"
#include "shell/sound.h"

namespace {

constexpr float kSlideSeconds = 0.5f;
constexpr float kPulseStepSeconds = 0.1f;
constexpr int kPageButtonZ = 10;
constexpr uint8_t kLockedOpacity = 151;
constexpr uint8_t kOpaque = 255;
/// The padlock badge of a locked level, and how far its centre sits right of and below the
/// tile's centre, in the tile's units.
constexpr const char* kLockPicture = "lock.png";
constexpr float kLockOffset = 43;
/// A next or back button that leads nowhere; it also silences that button's click.
constexpr uint8_t kDeadEndOpacity = 100;
/// How far a parked page lies beside its slots, in design units.
constexpr float kParkedShift = kDesignWidth;
// Differs from kParkedShift without harm to later slides, because each slide goes to an absolute
// position worked out from the slot, so shifts never add up.
constexpr float kSentBackShift = 1000;

/// On-screen design positions of the ten slots of a page.
constexpr engine::Vec2 kSlots[Level_Screen::kLevelsPerPage] = {
    {175, 755}, {384, 755}, {590, 755}, {175, 555}, {384, 555},
    {590, 555}, {175, 355}, {384, 355}, {590, 355}, {384, 155},
};

// Levels count from 1 and pages from 0: level 10 gives 9 / 10 = 0, level 11 gives 1 and level 35
// gives 3.
int pageOf(int level) {
    return (level - 1) / Level_Screen::kLevelsPerPage;
}

}  // namespace

std::unique_ptr<Level_Screen> Level_Screen::create() {
    return engine::createLayer<Level_Screen>();
}

std::unique_ptr<engine::Scene> Level_Screen::createScene() {
    return engine::createSceneWith<Level_Screen>();
}

Level_Screen::~Level_Screen() = default;

bool Level_Screen::init() {
    listenForKeys();

    visibleSize = engine::Director::instance().visibleSize();
    scaleX = visibleSize.width / kDesignWidth;
    scaleY = visibleSize.height / kDesignHeight;
    const screen::DesignScale scale{scaleX, scaleY};

    listenForTouches();

    // The result is kept in a member so that the decoded picture stays held while this screen
    // exists.
    if (engine::PictureSource* pictures = engine::Director::instance().services().pictures) {
        levelBackgroundAhead_ = pictures->decodeAhead(screens::kLevelBackground);
    }
    background =
        screen::addSprite(*this, "main_bg.png", "background", scale.at(384, 512), scale, 0);
    homeButton = screen::addSprite(*this, "home.png", "homeButton", scale.at(70, 880), scale, 0);
    if (homeButton) {
        // Replaces the scale given by addSprite. The tap animation in onTouchEnded() ends at the
        // same 0.8, so the two must change together.
        homeButton->setScale(0.8f * scaleX, 0.8f * scaleY);
    }
    nextButton =
        screen::addSprite(*this, "next.png", "nextButton", scale.at(607, 90), scale, kPageButtonZ);
    backButton =
        screen::addSprite(*this, "back.png", "backButton", scale.at(160, 90), scale, kPageButtonZ);
    // The screen opens on page 0, which has no page before it.
    if (backButton) {
        backButton->setOpacity(kDeadEndOpacity);
    }

    for (int level = 1; level <= kLevels; ++level) {
        // File names carry two digits: level 7 loads Level_07.png and level 12 loads Level_12.png.
        const std::string number = (level < 10 ? "0" : "") + std::to_string(level);
        const Place built = pageOf(level) == 0 ? Place::OnScreen : Place::ParkedRightBuilt;
        const engine::Vec2 design = designPosition(level, built);
        levelButtons[level] = screen::addSprite(*this, "Level_" + number + ".png",
                                                "levelButtons[" + std::to_string(level) + "]",
                                                scale.at(design.x, design.y), scale, 0);
    }
    // Every lockable tile is dimmed first; the last loop restores those whose stored value unlocks
    // them.
    for (int level = progress::kFirstLockedLevel; level <= kLevels; ++level) {
        if (levelButtons[level]) {
            levelButtons[level]->setOpacity(kLockedOpacity);
        }
    }
    for (int level = progress::kFirstLockedLevel; level <= kLevels; ++level) {
        unlockValues[level] = progress::readUnlock(level);
    }
    for (int level = progress::kFirstLockedLevel; level <= kLevels; ++level) {
        if (progress::isUnlocked(level, unlockValues[level]) && levelButtons[level]) {
            levelButtons[level]->setOpacity(kOpaque);
        }
    }
    // Must follow the opacity loops: a tile not yet at full opacity here gets a padlock.
    dressButtons();
    return true;
}

void Level_Screen::dressButtons() {
    // Only buttons that answer a tap look pressed: those drawn at full opacity.
    const auto answers = [](const engine::Sprite& button) { return button.opacity() == kOpaque; };
    pressedLooks_.add(homeButton, answers);
    pressedLooks_.add(nextButton, answers);
    pressedLooks_.add(backButton, answers);
    // A padlock in the lower right corner of every locked level, where a squeezed screen draws
    // the tile in its own shape (see the art book), so that locked reads at a glance.
    const float squeeze = scaleY > 0 ? std::min(1.0f, scaleX / scaleY) : 1;
    for (int level = 1; level <= kLevels; ++level) {
        engine::Sprite* tile = levelButtons[level];
        if (tile == nullptr) {
            continue;
        }
        pressedLooks_.add(tile, answers);
        if (tile->opacity() == kOpaque) {
            continue;
        }
        if (auto lock = engine::Sprite::create(kLockPicture)) {
            const engine::Size box = tile->contentSize();
            // The tile's content size is unscaled, and as a child the lock follows the tile's
            // scale and slides. With scaleX 1 and scaleY 1.25 the squeeze is 0.8, so the lock sits
            // 43 right and 34.4 below the centre. On a relatively wider screen the squeeze stays
            // at 1.
            lock->setPosition(
                {box.width / 2 + kLockOffset, box.height / 2 - kLockOffset * squeeze});
            tile->addChild(std::move(lock), 1);
        }
    }
}

std::vector<engine::Field> Level_Screen::fields() const {
    std::vector<std::pair<std::string, int>> unlocks;
    for (int level = progress::kFirstLockedLevel; level <= kLevels; ++level) {
        unlocks.emplace_back(std::to_string(level), unlockValues[level]);
    }
    return {{"pageIndex", pageIndex}, {"unlockValues", std::move(unlocks)}};
}

engine::Vec2 Level_Screen::designPosition(int level, Place place) {
    // Slots repeat on each page. Level 12 gives 11 % 10 = 1, the slot at x 384; parked left it
    // lies at -384, parked right as built at 1152, and sent back right at 1384.
    const engine::Vec2 slot = kSlots[(level - 1) % kLevelsPerPage];
    switch (place) {
        case Place::OnScreen:
            return slot;
        case Place::ParkedLeft:
            return {slot.x - kParkedShift, slot.y};
        case Place::ParkedRightBuilt:
            return {slot.x + kParkedShift, slot.y};
        case Place::ParkedRightBack:
            return {slot.x + kSentBackShift, slot.y};
    }
    return slot;
}

bool Level_Screen::onTouchBegan(const engine::Touch& touch) {
    touchPoint = convertToNodeSpace(touch.location);
    pressedLooks_.touchAt(touchPoint);
    return true;
}

void Level_Screen::onTouchMoved(const engine::Touch& touch) {
    touchPoint = convertToNodeSpace(touch.location);
    pressedLooks_.touchAt(touchPoint);
}

void Level_Screen::onTouchCancelled(const engine::Touch& /*touch*/) {
    pressedLooks_.release();
}

void Level_Screen::onTouchEnded(const engine::Touch& touch) {
    pressedLooks_.release();
    touchPoint = convertToNodeSpace(touch.location);
    engine::log("x==>%f,y==>%f", static_cast<double>(touchPoint.x),
                static_cast<double>(touchPoint.y));

    // Covers null too, so a button whose picture is missing is never tapped.
    auto touched = [this](const engine::Sprite* sprite) {
        return sprite && sprite->boundingBox().containsPoint(touchPoint);
    };
    if (touched(homeButton)) {
        const screen::DesignScale scale{scaleX, scaleY};
        homeButton->runAction(
            engine::makeSequence(scale.scaleTo(0.2f, 0.7f, 0.7f), scale.scaleTo(0.2f, 0.8f, 0.8f)));
        ClickSound_1();
        screen::replaceWith(screens::home());
    }
    if (touched(nextButton)) {
        turnPage(nextButton, +1);
    }
    if (touched(backButton)) {
        turnPage(backButton, -1);
    }
    // Tests the buttons of all pages, not just the current one. This relies on parked tiles lying
    // clear of the screen, so the park shifts must stay large enough for that.
    for (int level = 1; level <= kLevels; ++level) {
        if (progress::isUnlocked(level, unlockValues[level]) && touched(levelButtons[level])) {
            openLevel(level);
        }
    }
}

// `pressed` must not be null; the caller's touched() test ensures it.
void Level_Screen::turnPage(engine::Sprite* pressed, int step) {
    squash(pressed);
    // Checked before the page changes, while the opacity still tells whether this press leads
    // anywhere.
    if (pressed->opacity() != kDeadEndOpacity) {
        ClickSound_1();
    }
    pageIndex += step;
    // Undoes the step when there is no such page. On page 3, next makes 4, which exceeds
    // kLastPage, so the index returns to 3 and only the squash is seen.
    if (pageIndex < 0 || pageIndex > kLastPage) {
        pageIndex -= step;
        return;
    }
    T_P();
    // Arriving at page 3 with next dims next, and arriving at page 0 with back dims back. The
    // opposite button always becomes opaque, since the page just left lies in its direction.
    const bool deadEnd = pageIndex == (step > 0 ? kLastPage : 0);
    pressed->setOpacity(deadEnd ? kDeadEndOpacity : kOpaque);
    if (engine::Sprite* other = step > 0 ? backButton : nextButton) {
        other->setOpacity(kOpaque);
    }
    // pageIndex is already the new page, so pageIndex - step is the one leaving. Going from 1 to 2
    // sends page 1 left and brings page 2 in from the right; going back from 2 to 1 sends page 2
    // right. Other pages stay parked.
    slidePage(pageIndex - step, step > 0 ? Place::ParkedLeft : Place::ParkedRightBack);
    slidePage(pageIndex, Place::OnScreen);
}

void Level_Screen::slidePage(int page, Place place) {
    const screen::DesignScale scale{scaleX, scaleY};
    for (int level = 1; level <= kLevels; ++level) {
        if (pageOf(level) != page || !levelButtons[level]) {
            continue;
        }
        const engine::Vec2 design = designPosition(level, place);
        levelButtons[level]->runAction(
            engine::MoveTo::create(kSlideSeconds, scale.at(design.x, design.y)));
    }
}

void Level_Screen::squash(engine::Sprite* button) const {
    const screen::DesignScale scale{scaleX, scaleY};
    const float t = kPulseStepSeconds;
    // The last step returns to the plain design scale; without it the button would stay squashed.
    button->runAction(engine::makeSequence(scale.scaleTo(t, 0.7f, 1), scale.scaleTo(t, 1, 0.7f),
                                           scale.scaleTo(t, 0.7f, 1), scale.scaleTo(t, 1, 0.7f),
                                           scale.scaleTo(t, 1, 0.7f), scale.scaleTo(t, 1, 1)));
}

void Level_Screen::openLevel(int level) {
    ClickSound_1();
    screen::replaceWith(screens::level(level));
}

void Level_Screen::onKeyReleased(int keyCode) {
    if (keyCode == engine::kKeyBack) {
        screen::replaceWith(screens::home());
    }
}

void Level_Screen::ClickSound_1() {
    sound::playEffect(sound::kClick);
}

void Level_Screen::T_P() {
    // Ignoring input during the slide keeps a second tap from starting new moves on tiles still
    // moving, and it holds back the back key as well. The delay equals the slide time, so a change
    // to kSlideSeconds keeps both in step.
    engine::Director::instance().eventDispatcher().pauseEventListenersForTarget(this);
    scheduleOnce(
        "T_R", [this](float elapsed) { T_R(elapsed); }, kSlideSeconds);
}

void Level_Screen::T_R(float /*elapsed*/) {
    // The counterpart of the pause in T_P(); until it runs, the screen answers neither touches nor
    // keys.
    engine::Director::instance().eventDispatcher().resumeEventListenersForTarget(this);
}
