#pragma once

#include <array>
#include <memory>
#include <vector>

#include "engine/events.h"
#include "engine/scene.h"
#include "engine/sprite.h"
#include "shell/screen_nodes.h"
#include "shell/screens.h"

/// The level select screen: a button per level (35) on pages of ten, one page on screen at a time;
/// next and back slide the pages, home and the back key return home. Node fields are non-owning
/// (the nodes are the layer's children) and null when a picture is missing.
class Level_Screen : public engine::Layer {
  public:
    static constexpr int kLevels = screens::kLevelCount;
    static constexpr int kLevelsPerPage = 10;
    static constexpr int kLastPage = (kLevels - 1) / kLevelsPerPage;

    /// Builds and sets up the screen; null when the set-up fails.
    static std::unique_ptr<Level_Screen> create();
    /// A new scene holding a freshly built screen as its only child.
    static std::unique_ptr<engine::Scene> createScene();

    ~Level_Screen() override;
    /// Attaches the listeners, places the buttons (page 0 on screen, pages 1-3 parked right) and
    /// reads the unlock keys once; false when the layer cannot be set up.
    bool init();
    bool onTouchBegan(const engine::Touch& touch) override;
    void onTouchMoved(const engine::Touch& touch) override;
    /// Home, next, back, then every level button, all against the same end position.
    void onTouchEnded(const engine::Touch& touch) override;
    /// Only the buttons' pressed look goes.
    void onTouchCancelled(const engine::Touch& touch) override;
    /// The back key returns home.
    void onKeyReleased(int keyCode) override;

    /// The click, under the sound switch.
    void ClickSound_1();
    /// Pauses the layer's own listeners for the 0.5 s of a slide; T_R resumes them.
    void T_P();
    void T_R(float elapsed);

    const char* className() const override { return "Level_Screen"; }
    /// `pageIndex`, and `unlockValues` by level number ("2".."35").
    std::vector<engine::Field> fields() const override;

    /// Latest touch, layer coordinates; written on touch begin, move and end.
    engine::Vec2 touchPoint;
    /// Visible size at set-up, points.
    engine::Size visibleSize;
    /// Design space to screen: visible width / 768, visible height / 1024.
    float scaleX = 0;
    float scaleY = 0;
    engine::Sprite* background = nullptr;
    engine::Sprite* homeButton = nullptr;
    /// Indexed by level number 1..35; index 0 unused.
    std::array<engine::Sprite*, kLevels + 1> levelButtons{};
    /// The integers read from the unlock keys, indexed by level number 2..35; 0 and 1 unused.
    std::array<int, kLevels + 1> unlockValues{};
    engine::Sprite* nextButton = nullptr;
    engine::Sprite* backButton = nullptr;
    /// Page on screen, 0..3.
    int pageIndex = 0;

  private:
    /// Where a level's button goes in a slide: on screen, or parked beside it.
    enum class Place { OnScreen, ParkedLeft, ParkedRightBuilt, ParkedRightBack };

    /// Design position of level `level`'s button at `place`.
    static engine::Vec2 designPosition(int level, Place place);
    /// Moves every button of `page` to `place` in 0.5 s.
    void slidePage(int page, Place place);
    /// Next (+1) or back (-1): pulse, click, then slide or stay on the last page.
    void turnPage(engine::Sprite* pressed, int step);
    /// The six-step squash of the next and back buttons, 0.6 s.
    void squash(engine::Sprite* button) const;
    /// Pressed looks for the buttons that answer taps, padlocks on the locked levels.
    void dressButtons();
    /// The click, and the level's scene (whose set-up makes it the level being played).
    void openLevel(int level);

    /// The level background, decoded ahead while this screen is shown, so that the tap opening
    /// a level does not decode it.
    std::shared_ptr<const void> levelBackgroundAhead_;
    /// Home, the page buttons that lead somewhere and the open levels look pressed under a finger.
    screen::PressedLooks pressedLooks_;
};
