// Building a level scene: nodes, HUD, parked boxes, the group class of each level.

#include <gtest/gtest.h>

#include "engine/label.h"
#include "engine/sprite.h"
#include "game/level_fixture.h"

namespace {

using LevelSetup = LevelFixture;

// A null node or one that is not a sprite gives an empty string, so a wrong node shows up as a
// failed comparison and not as a crash.
std::string pictureOf(engine::Node* node) {
    auto* sprite = dynamic_cast<engine::Sprite*>(node);
    return sprite ? sprite->pictureName() : "";
}

TEST_F(LevelSetup, EachLevelIsBuiltByItsGroupClass) {
    // Both ends of each group, where a wrong boundary would show first.
    const std::pair<int, const char*> cases[] = {
        {1, "Level_1"},  {10, "Level_1"}, {11, "Level_2"}, {20, "Level_2"},
        {21, "Level_3"}, {30, "Level_3"}, {31, "Level_4"}, {35, "Level_4"},
    };
    for (auto [level, className] : cases) {
        auto scene = createLevelScene(level);
        ASSERT_NE(scene, nullptr);
        ASSERT_EQ(scene->children().size(), 1u);
        // The scene holds one child, the level itself, so the class is read from that child and
        // not from the scene.
        auto* built = dynamic_cast<LevelScene*>(scene->children().front().get());
        ASSERT_NE(built, nullptr);
        EXPECT_STREQ(built->className(), className) << "level " << level;
    }
    // The numbers just outside the table's 1 to 35 give no scene at all.
    EXPECT_EQ(createLevelScene(0), nullptr);
    EXPECT_EQ(createLevelScene(36), nullptr);
}

TEST_F(LevelSetup, FixedNodesPositionsZOrdersAndVisibility) {
    ASSERT_NE(start(3), nullptr);
    struct Expected {
        const char* name;
        const char* picture;
        float x, y;
        int z;
        bool visible;
    };
    const Expected nodes[] = {
        {"background", "L1_bg.png", 384, 512, 0, true},
        {"tapToPlay", "tap_to_play.png", 384, 512, 100, true},
        {"idleLine", "Line.png", 384, 512, 100, true},
        {"laserBeam", "LesserLight.png", 384, 512, 100, false},
        {"hitLine", "Line.png", 384, 512, 100, false},
        {"emitterLeft", "LineLeft.png", 25, 510, 100, true},
        {"emitterRight", "LineRight.png", 744, 510, 100, true},
    };
    for (const Expected& e : nodes) {
        engine::Node* n = node(e.name);
        ASSERT_NE(n, nullptr) << e.name;
        EXPECT_EQ(pictureOf(n), e.picture) << e.name;
        // Only x is squeezed. The screen is 576 wide against a design of 768, so 744 * 0.75 puts
        // the right emitter at 558 while y stays 510.
        EXPECT_FLOAT_EQ(n->position().x, e.x * kScaleX) << e.name;
        EXPECT_FLOAT_EQ(n->position().y, e.y) << e.name;
        EXPECT_FLOAT_EQ(n->scaleX(), kScaleX) << e.name;
        EXPECT_FLOAT_EQ(n->scaleY(), 1) << e.name;
        EXPECT_EQ(n->zOrder(), e.z) << e.name;
        EXPECT_EQ(n->isVisible(), e.visible) << e.name;
    }
    // The fixed nodes are added in the order listed: equal z-orders draw in that order.
    std::vector<std::string> order;
    for (engine::Node* n : layer()->childrenInDrawOrder()) {
        // Leaves out the background and the HUD at 0 and the boxes at 5, so only the nodes with
        // equal z-orders are compared.
        if (n->zOrder() == 100) {
            order.push_back(n->name());
        }
    }
    EXPECT_EQ(order, (std::vector<std::string>{"tapToPlay", "idleLine", "laserBeam", "hitLine",
                                               "emitterLeft", "emitterRight"}));
}

TEST_F(LevelSetup, BoxesAreParkedFarOffScreenWithTheirCreationPicture) {
    // Level 17 suits this check because its first release uses picture 03. Finding 01 on the
    // parked boxes proves that they carry the creation picture and not a release picture.
    LevelScene* level = start(17);
    ASSERT_NE(level, nullptr);
    ASSERT_EQ(level->boxTotal, 12);
    for (int k = 1; k <= 12; ++k) {
        engine::Node* box = node("boxes[" + std::to_string(k) + "]");
        ASSERT_NE(box, nullptr) << k;
        EXPECT_EQ(box, level->boxes[k]);
        EXPECT_EQ(pictureOf(box), "L17_Box_01.png");
        // 5000 * 0.75 = 3750, far beyond the 576 of the visible width.
        EXPECT_FLOAT_EQ(box->position().x, 5000 * kScaleX);
        EXPECT_FLOAT_EQ(box->position().y, 5000);
        EXPECT_EQ(box->zOrder(), 5);
        EXPECT_FLOAT_EQ(box->scaleX(), kScaleX);
        EXPECT_EQ(level->boxHit[k], 0);
    }
    // Box numbers run from 1 to boxTotal, so neither 0 nor 13 names a node here.
    EXPECT_EQ(node("boxes[13]"), nullptr);
    EXPECT_EQ(node("boxes[0]"), nullptr);
}

TEST_F(LevelSetup, HudShowsTheGlobalLevelNumberAndTheBoxTotal) {
    struct Case {
        int level;
        const char* number;
        const char* total;
    };
    // A level with one digit and two with two digits, each with a different box total, so a label
    // with a fixed text cannot pass.
    for (const Case& c : {Case{3, "3", "10"}, Case{18, "18", "20"}, Case{35, "35", "12"}}) {
        ASSERT_NE(start(c.level), nullptr);
        SCOPED_TRACE("level " + std::to_string(c.level));
        struct HudLabel {
            const char* name;
            std::string text;
            float x;
        };
        const HudLabel labels[] = {{"levelCaption", "Level  ", 95},
                                   {"levelNumberLabel", c.number, 200},
                                   {"hitCountLabel", "0", 650},
                                   {"slashLabel", "/", 690},
                                   {"boxTotalLabel", c.total, 725}};
        for (const HudLabel& l : labels) {
            auto* label = dynamic_cast<engine::Label*>(node(l.name));
            ASSERT_NE(label, nullptr) << l.name;
            EXPECT_EQ(label->string(), l.text) << l.name;
            EXPECT_FLOAT_EQ(label->position().x, l.x * kScaleX) << l.name;
            EXPECT_FLOAT_EQ(label->position().y, 45) << l.name;
            // The channels cannot be negative, so a sum of 0 means that all three are 0 and the
            // text is black.
            EXPECT_EQ(label->textColor().r + label->textColor().g + label->textColor().b, 0);
            EXPECT_FLOAT_EQ(label->scaleX(), kScaleX) << l.name;
            EXPECT_EQ(label->zOrder(), 0) << l.name;
        }
    }
}

TEST_F(LevelSetup, InitialStateAndLogLine) {
    LevelScene* level = start(18);
    ASSERT_NE(level, nullptr);
    // Compares the complete log, so a second line written while the scene is built fails too.
    EXPECT_EQ(services.log.lines, (std::vector<std::string>{"Level is... : 18"}));
    EXPECT_FALSE(level->isStarted);
    EXPECT_EQ(level->isFiring, 0);
    EXPECT_EQ(level->nextBox, 0);
    EXPECT_EQ(level->hitCount, 0);
    EXPECT_EQ(level->laneX, 384);
    // 576 / 768 = 0.75 across and 1024 / 1024 = 1 in height.
    EXPECT_FLOAT_EQ(level->scaleX, kScaleX);
    EXPECT_FLOAT_EQ(level->scaleY, 1);
    EXPECT_FLOAT_EQ(level->visibleSize.width, 576);
    EXPECT_FLOAT_EQ(level->visibleSize.height, 1024);
    EXPECT_EQ(level->popupMenu, nullptr);
    EXPECT_EQ(level->popupTitle, nullptr);

    const std::vector<engine::Field> fields = level->fields();
    // Returns a reference into the fields vector above, which therefore has to outlive its use. An
    // unknown name throws, so a renamed field fails the test instead of matching a default.
    auto field = [&](const std::string& name) -> const engine::FieldValue& {
        for (const engine::Field& f : fields) {
            if (f.name == name) {
                return f.value;
            }
        }
        throw std::out_of_range(name);
    };
    EXPECT_EQ(std::get<bool>(field("isStarted")), false);
    EXPECT_EQ(std::get<int>(field("isFiring")), 0);
    EXPECT_EQ(std::get<int>(field("boxTotal")), 20);
    // The field lists the boxes alone, 20 entries for 20 boxes, although boxHit itself is indexed
    // from 1.
    EXPECT_EQ(std::get<std::vector<int>>(field("boxHit")), std::vector<int>(20, 0));
    EXPECT_EQ(std::get<int>(field("startY")), 1075);
    EXPECT_EQ(std::get<int>(field("endY")), -50);
    // The value was a float before it became a double, so it is compared with the widened 0.4f. A
    // plain 0.4 differs in the later digits and would fail. The 7.0 below is exact in both types.
    EXPECT_EQ(std::get<double>(field("releaseInterval")), static_cast<double>(0.4f));
    EXPECT_EQ(std::get<double>(field("fallDuration")), 7.0);
}

TEST_F(LevelSetup, OnAThreeByFourScreenNothingIsSqueezed) {
    // Has to exist before start(), because the scene takes its scale from the screen size when it
    // is built. At 768 wide the factor is 1 and design positions are used unchanged.
    testing_support::FakeServices wide(768, 1024);
    LevelScene* level = start(1);
    ASSERT_NE(level, nullptr);
    EXPECT_FLOAT_EQ(level->scaleX, 1);
    EXPECT_FLOAT_EQ(node("emitterRight")->position().x, 744);
    EXPECT_FLOAT_EQ(node("boxes[1]")->position().x, 5000);
}

TEST_F(LevelSetup, MissingPicturesAndFontLeaveAPlayableSceneWithoutCrashing) {
    services.pictures.missing = {
        "L1_bg.png",     "tap_to_play.png", "Line.png",     "LesserLight.png", "LineLeft.png",
        "LineRight.png", "L8_Box_01.png",   "popup_bg.png", "LevelComplt.png", "GameOver.png",
        "NextBtn.png",   "restart.png",     "home.png"};
    services.fonts.missing = {"arial.ttf"};
    LevelScene* level = start(8);
    ASSERT_NE(level, nullptr);
    // Neither sprites nor labels could be made, so the layer stays empty.
    EXPECT_TRUE(layer()->children().empty());
    // The total comes from the level table and does not depend on how many box sprites could be
    // made.
    EXPECT_EQ(level->boxTotal, 2);
    tapCentre();
    level->L1_Move(0);
    EXPECT_TRUE(level->isStarted);
    tapCentre();
    runFrames(10);
    // The end of the level is called directly, since without pictures there is no popup button to
    // tap. Both endings run on the same scene to show that neither needs its popup sprites.
    level->LevelComplete(0);
    level->GameOver(0);
    level->goNext(nullptr);
    runFrames(40);
    // goNext still moves on from level 8 to 8 + 1 = 9 with no button behind the call.
    EXPECT_EQ(IMG_CHANGE, 9);
}

}  // namespace
