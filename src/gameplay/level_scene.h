#pragma once

#include <array>
#include <memory>
#include <span>
#include <vector>

#include "engine/events.h"
#include "engine/label.h"
#include "engine/menu.h"
#include "engine/scene.h"
#include "engine/sprite.h"
#include "gameplay/level_row.h"
#include "shell/screen_nodes.h"

/// The level scene shared by the four level groups: set-up, box release, shots and judging, the
/// end-of-level popups and navigation. It plays one level, a row of its group in a level table;
/// restart builds the same level again, the next button the table's next row, or the level select
/// screen after its last. Node
/// fields are non-owning; the nodes are the layer's children. Positions are design units
/// (768 x 1024) unless stated otherwise.
class LevelScene : public engine::Layer {
  public:
    /// Plays `level` of `table` in the class of `group`. `table` must outlive the scene and every
    /// scene it leads to.
    LevelScene(std::span<const LevelRow> table, int level, int group)
        : table_(table), level_(level), group_(group) {}
    ~LevelScene() override;

    /// Makes the scene's level the one being played (IMG_CHANGE, written here alone) and builds
    /// it when it is a row of this group; false when the layer cannot be set up.
    bool init();

    std::vector<engine::Field> fields() const override;

    /// Release tick: sends the next unhit box from startY to endY.
    void L1_Move(float dt);
    /// Ends a shot.
    void LesserTrue(float dt);
    /// Counts one hit.
    void BoxPlus(float dt);
    void ShowParticle();
    void WrongSound();
    void ClickSound();
    void LevelComplete(float dt);
    void GameOver(float dt);
    void Restart(engine::Node* sender);
    void goHome(engine::Node* sender);
    void goNext(engine::Node* sender);

    bool onTouchBegan(const engine::Touch& touch) override;
    void onTouchMoved(const engine::Touch& touch) override;
    void onTouchEnded(const engine::Touch& touch) override;
    void onTouchCancelled(const engine::Touch& touch) override;
    void onKeyReleased(int keyCode) override;

    /// Latest touch, layer coordinates.
    engine::Vec2 touchPoint;
    /// Visible size at set-up, points.
    engine::Size visibleSize;
    /// Design space to screen: visible width / 768, visible height / 1024.
    float scaleX = 0;
    float scaleY = 0;
    engine::Sprite* background = nullptr;
    /// True from the first release tick on; shots are ignored before.
    bool isStarted = false;
    /// 1 while a shot is in progress.
    int isFiring = 0;
    engine::Sprite* tapToPlay = nullptr;
    /// Box pool and hit flags, indexed by box number 1..boxTotal (index 0 unused).
    std::array<engine::Sprite*, kMaxBoxes + 1> boxes{};
    std::array<int, kMaxBoxes + 1> boxHit{};
    /// 0-based index of the box the next release tick visits.
    int nextBox = 0;
    int laneX = 0;
    int startY = 0;
    int endY = 0;
    /// Seconds.
    float releaseInterval = 0;
    float fallDuration = 0;
    engine::Sprite* idleLine = nullptr;
    engine::Sprite* laserBeam = nullptr;
    /// Never shown; its bounding box is the hit zone.
    engine::Sprite* hitLine = nullptr;
    engine::Sprite* emitterLeft = nullptr;
    engine::Sprite* emitterRight = nullptr;
    engine::Sprite* popupBackground = nullptr;
    engine::Sprite* popupTitle = nullptr;
    engine::MenuItemImage* popupNextButton = nullptr;
    engine::MenuItemImage* popupRestartButton = nullptr;
    engine::MenuItemImage* popupHomeButton = nullptr;
    engine::Menu* popupMenu = nullptr;
    engine::Label* levelCaption = nullptr;
    engine::Label* levelNumberLabel = nullptr;
    int boxTotal = 0;
    engine::Label* boxTotalLabel = nullptr;
    engine::Label* slashLabel = nullptr;
    int hitCount = 0;
    engine::Label* hitCountLabel = nullptr;

  private:
    struct PopupButton;

    /// Design centre of the screen: background, laser line, popup background.
    static constexpr engine::Vec2 kCentre{384, 512};

    static void show(engine::Node* node, bool visible);

    /// From design space to layer coordinates: (scaleX, scaleY).
    screen::DesignScale designScale() const;
    /// Adds one black HUD label at a design position.
    engine::Label* addLabel(const char* text, const char* name, engine::Vec2 design);
    /// Hides and counts the first box in the hit zone, or plays the miss and ends the level.
    void judgeShot();
    bool allBoxesHit() const;
    /// Makes and frees as many box moves as can run at once in play, and the room for them on
    /// each box, so that releasing a box allocates nothing.
    void prepareReleases();
    /// Builds an end-of-level popup: background, title and buttons dropping in, the menu, and
    /// pauses the layer's own listeners.
    void openPopup(const char* title, float titleTargetY, std::span<const PopupButton> buttons);

    /// Row of `level` when it belongs to this group; null otherwise.
    const LevelRow* ownRow(int level) const;

    std::span<const LevelRow> table_;
    /// The global number of the level this scene plays.
    int level_;
    int group_;
    /// Row of `level_`; null when it is not a level of this group.
    const LevelRow* row_ = nullptr;
};
