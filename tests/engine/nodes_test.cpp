/*
 * Drives sprites, labels and menus through fake services, so the tests choose picture sizes and
 * missing files and can count text renders. Menu tests send touches into the Director, whose event
 * dispatcher offers them to the menu ahead of the layer beneath it. Callbacks append to a log that
 * shows who handled a touch. The Director is one shared instance, so the test that needs no
 * services resets it and clears them first.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/director.h"
#include "engine/label.h"
#include "engine/menu.h"
#include "engine/sprite.h"
#include "recording_renderer.h"
#include "support/fake_services.h"

namespace {

using engine::Director;
using engine::Label;
using engine::Menu;
using engine::MenuItemImage;
using engine::Sprite;

// The fake has to exist before a test body runs: the tests hand no picture or font source to
// Sprite::create or Label::createWithTTF.
class SpriteTest : public ::testing::Test {
  protected:
    testing_support::FakeServices fake;
};

TEST_F(SpriteTest, SizedByItsPictureAndSetTextureFollowsTheNewOne) {
    fake.pictures.sizes["box.png"] = {60, 40};
    fake.pictures.sizes["big.png"] = {120, 90};
    fake.pictures.missing = {"gone.png"};
    auto sprite = Sprite::create("box.png");
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->contentSize().width, 60);
    sprite->setScale(2, 0.5f);
    sprite->setPosition(100, 100);

    EXPECT_TRUE(sprite->setTexture("big.png"));
    EXPECT_EQ(sprite->pictureName(), "big.png");
    // The scale set before the change still applies to the new 120 x 90 picture: 120 * 2 = 240 and
    // 90 * 0.5 = 45.
    EXPECT_EQ(sprite->boundingBox().width, 240);
    EXPECT_EQ(sprite->boundingBox().height, 45);

    // A failed load reports false and leaves the sprite as it was, both name and size.
    EXPECT_FALSE(sprite->setTexture("gone.png"));
    EXPECT_EQ(sprite->pictureName(), "big.png");
    EXPECT_EQ(sprite->contentSize().height, 90);
    EXPECT_EQ(Sprite::create("gone.png"), nullptr);
}

// A plain TEST without the fixture, so no fake supplies pictures or fonts. The factories answer
// with null, which callers have to check for.
TEST(SpriteWithoutServicesTest, NoPictureSourceGivesANullSprite) {
    Director::instance().reset();
    Director::instance().setServices({});
    EXPECT_EQ(Sprite::create("box.png"), nullptr);
    EXPECT_EQ(Label::createWithTTF("1", "font.ttf", 30), nullptr);
}

TEST_F(SpriteTest, LabelRendersAgainOnlyWhenTextOrColourChange) {
    fake.fonts.missing = {"broken.ttf"};
    EXPECT_EQ(Label::createWithTTF("0", "broken.ttf", 30), nullptr);

    auto label = Label::createWithTTF("0", "font.ttf", 30);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(fake.fonts.renderCount, 1);
    EXPECT_EQ(label->contentSize().width, 20);
    EXPECT_EQ(label->contentSize().height, 30);

    // Setting equal values must not render again. White counts as unchanged here, so it is the
    // colour a label starts with.
    label->setString("0");
    label->setTextColor({255, 255, 255});
    EXPECT_EQ(fake.fonts.renderCount, 1);
    label->setString("12");
    EXPECT_EQ(fake.fonts.renderCount, 2);
    // The fake font makes a character 20 wide at size 30, so two characters take 40.
    EXPECT_EQ(label->contentSize().width, 40);
    label->setTextColor({255, 0, 0});
    EXPECT_EQ(fake.fonts.renderCount, 3);
    EXPECT_EQ(label->textColor().g, 0);

    label->setString("");
    EXPECT_EQ(label->contentSize().width, 0);
    engine_tests::RecordingRenderer renderer;
    label->draw(renderer, {}, 1);
    EXPECT_TRUE(renderer.quads.empty()) << "empty text draws nothing";
}

/// A layer with a full-screen touch listener under a menu of two buttons.
class MenuTest : public ::testing::Test {
  protected:
    // Raw pointers are taken before ownership moves on: the items go to the menu, the menu to the
    // layer, the layer to the scene and the scene to the Director.
    MenuTest() {
        fake.pictures.sizes["a.png"] = {100, 50};
        fake.pictures.sizes["a_on.png"] = {100, 50};
        fake.pictures.sizes["b.png"] = {100, 50};
        fake.pictures.sizes["b_pressed.png"] = {100, 50};
        fake.pictures.missing = {"missing.png"};
        auto scene = engine::Scene::create();
        layer = scene->addChild(std::make_unique<engine::Layer>());
        auto listener = std::make_unique<engine::TouchListener>();
        // Claims the touches it is offered, so a "layer" entry means the menu let that touch pass.
        // There is no ended handler, so a touch is logged once.
        listener->onTouchBegan = [this](const engine::Touch&) {
            log.push_back("layer");
            return true;
        };
        Director::instance().eventDispatcher().addTouchListener(std::move(listener), layer);

        std::vector<std::unique_ptr<MenuItemImage>> items;
        items.push_back(MenuItemImage::create("a.png", "a_on.png", recorder("a")));
        items.push_back(MenuItemImage::create("b.png", "b.png", recorder("b")));
        // create() gives null for this one, and the menu must drop it.
        items.push_back(MenuItemImage::create("missing.png", "b.png", recorder("none")));
        a = items[0].get();
        b = items[1].get();
        a->setPosition(200, 500);  // box 150..250 x 475..525
        b->setPosition(400, 500);
        auto built = Menu::createWithItems(std::move(items));
        menu = built.get();
        layer->addChild(std::move(built), 10);
        Director::instance().runWithScene(std::move(scene));
    }

    MenuItemImage::Callback recorder(const std::string& name) {
        // a and b are read through this when the callback runs, so it can be made before the
        // constructor assigns them.
        return [this, name](engine::Node* sender) {
            log.push_back(name + (sender == a || sender == b ? " from itself" : " from elsewhere"));
        };
    }

    /// Touches at design points; the fixture's frame has one pixel per unit, y flipped.
    void down(float x, float y) { Director::instance().touchBegan(1, {x, 1024 - y}); }
    // Design y 500 becomes frame y 1024 - 500 = 524. The helpers share touch id 1, so their calls
    // act as one finger.
    void move(float x, float y) { Director::instance().touchMoved(1, {x, 1024 - y}); }
    void up(float x, float y) { Director::instance().touchEnded(1, {x, 1024 - y}); }

    testing_support::FakeServices fake;
    engine::Layer* layer = nullptr;
    Menu* menu = nullptr;
    MenuItemImage* a = nullptr;
    MenuItemImage* b = nullptr;
    std::vector<std::string> log;
};

TEST_F(MenuTest, TouchOnAButtonSelectsItAndEndingActivatesIt) {
    EXPECT_EQ(menu->children().size(), 2u) << "a button whose picture is missing is left out";
    down(150, 525);  // the corner counts as inside
    EXPECT_TRUE(a->isSelected());
    EXPECT_EQ(a->pictureName(), "a_on.png");
    up(150, 525);
    EXPECT_FALSE(a->isSelected());
    EXPECT_EQ(a->pictureName(), "a.png");
    EXPECT_EQ(log, (std::vector<std::string>{"a from itself"})) << "the menu swallows its touch";
}

TEST_F(MenuTest, APressedLookIsDrawnWhileHeldAndTheButtonKeepsNamingItsOwnPicture) {
    b->setPressedLook(engine::loadPicture("b_pressed.png"));
    const auto drawn = [this] {
        // A new renderer for each call keeps earlier draws out of the result.
        engine_tests::RecordingRenderer renderer;
        b->draw(renderer, {}, 1);
        return renderer.pictures();
    };
    EXPECT_EQ(drawn(), (std::vector<std::string>{"b.png"}));
    down(400, 500);
    EXPECT_EQ(b->pictureName(), "b.png") << "both states share one picture";
    EXPECT_EQ(drawn(), (std::vector<std::string>{"b_pressed.png"}));
    up(400, 500);
    EXPECT_EQ(drawn(), (std::vector<std::string>{"b.png"}));
    EXPECT_EQ(log, (std::vector<std::string>{"b from itself"}));
}

TEST_F(MenuTest, TouchesOffTheButtonsGoToTheLayerBelow) {
    // x = 300 lies in the gap between a, which ends at 250, and b, which starts at 350.
    down(300, 500);
    up(300, 500);
    b->setVisible(false);
    down(400, 500);
    up(400, 500);
    EXPECT_EQ(log, (std::vector<std::string>{"layer", "layer"}));
    b->setVisible(true);
    layer->setVisible(false);  // a hidden ancestor hides the buttons too
    // This point is on a, yet the layer is logged: hiding the layer takes its buttons out of play
    // but not its own listener.
    down(200, 500);
    up(200, 500);
    EXPECT_EQ(log.size(), 3u);
    EXPECT_EQ(log.back(), "layer");
}

TEST_F(MenuTest, SelectionFollowsTheTouchAndCancelActivatesNothing) {
    down(200, 500);
    // The menu keeps a touch it has claimed. Sliding onto b moves the selection, and sliding into
    // the gap clears it without passing the touch to the layer.
    move(400, 500);
    EXPECT_FALSE(a->isSelected());
    EXPECT_TRUE(b->isSelected());
    move(300, 500);
    EXPECT_FALSE(b->isSelected());
    up(300, 500);
    EXPECT_TRUE(log.empty());

    down(400, 500);
    // Cancelling ends the touch, so the later up over the same button has nothing to activate.
    Director::instance().touchCancelled(1);
    EXPECT_FALSE(b->isSelected());
    up(400, 500);
    EXPECT_TRUE(log.empty());
}

TEST_F(MenuTest, ButtonsAreHitInTheMenusOwnCoordinates) {
    // The shift takes a's centre from (200, 500) to (300, 400), a point that would miss both
    // buttons if it were not converted to menu space.
    menu->setPosition(100, -100);
    down(300, 400);
    up(300, 400);
    EXPECT_EQ(log, (std::vector<std::string>{"a from itself"}));
}

}  // namespace
