/*
 * Builds a small scene, runs it in the director and checks the JSON that app::dumpState makes of
 * it. The dump draws on the running scene, the game's globals and the audio passed in, so the
 * fixture resets the globals and builds the scene before each test. Tests then change that state,
 * dump again and compare values, or the printed text where number form and key order matter.
 */
#include "app/host/state_dump.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <set>
#include <string>

#include "app/host/event_lines.h"
#include "app/host/traced_audio.h"
#include "engine/director.h"
#include "engine/label.h"
#include "engine/menu.h"
#include "engine/scene.h"
#include "engine/sprite.h"
#include "gameplay/level_router.h"
#include "shell/globals.h"
#include "support/fake_services.h"

namespace {

using json = nlohmann::ordered_json;

// Supplies one field of each kind the dump must print: a flag, a whole number, a double widened
// from a float, an exact double, a list and a list of pairs.
class DumpedLayer : public engine::Layer {
  public:
    const char* className() const override { return "Level_9"; }
    std::vector<engine::Field> fields() const override {
        return {{"isStarted", true},
                {"hitCount", 3},
                {"releaseInterval", static_cast<double>(1.1f)},
                {"exact", 0.1},
                {"boxHit", std::vector<int>{1, 0, 1}},
                {"unlockValues", std::vector<std::pair<std::string, int>>{{"2", 1}, {"3", 0}}}};
    }
};

/// A 576 x 1024 frame (scale 0.75 x 1) running a scene whose layer has named nodes at several
/// depths, with 100 x 100 pictures.
class StateDumpTest : public ::testing::Test {
  protected:
    StateDumpTest() : out_(std::tmpfile()), lines_(out_), audio_(lines_, nullptr) {
        // The globals outlive a test, so each one starts by clearing what an earlier test may have
        // left.
        resetGameGlobals();
        auto scene = engine::Scene::create();
        layer_ = scene->addChild(std::make_unique<DumpedLayer>());
        // A layer off the origin: nodes are reported in its coordinates, not the scene's.
        layer_->setPosition(5, 7);

        auto box = std::make_unique<engine::Sprite>(fakes_.pictures.picture("L1_Box_01.png"));
        box->setName("boxes[1]");
        // The dump gives x in design units: 75 / 0.75 = 100, while y stays 100 because its scale
        // is 1.
        box->setPosition(75, 100);
        box->setScale(0.5f, 2);
        box->setRotation(33.3f);
        box->setOpacity(128);
        // Hidden nodes are still listed, with "visible" false.
        box->setVisible(false);
        layer_->addChild(std::move(box), 4);

        // An unnamed holder moved by (10, 20): its named child is listed, in layer coordinates.
        auto holder = std::make_unique<engine::Node>();
        holder->setPosition(10, 20);
        auto label = std::make_unique<engine::Label>(fakes_.fonts.font("arial.ttf", 30), "7");
        label->setName("hitCountLabel");
        label->setPosition(140, 300);
        holder->addChild(std::move(label));
        layer_->addChild(std::move(holder));

        std::vector<std::unique_ptr<engine::MenuItemImage>> items;
        items.push_back(std::make_unique<engine::MenuItemImage>(
            fakes_.pictures.picture("restart.png"), nullptr, nullptr));
        items.back()->setName("popupRestartButton");
        auto menu = engine::Menu::createWithItems(std::move(items));
        menu->setName("popupMenu");
        layer_->addChild(std::move(menu), 9);

        // The scene moves to the director here; layer_ is a plain pointer into it and owns
        // nothing.
        engine::Director::instance().runWithScene(std::move(scene));
    }
    ~StateDumpTest() override { std::fclose(out_); }

    json dump(std::int64_t frame = 0, int fps = 60) {
        return app::dumpState({frame, fps, &audio_});
    }
    // The result points into `state` and lasts only as long as it does; nullptr means no node has
    // that name.
    const json* node(const json& state, const std::string& name) {
        for (const auto& entry : state["nodes"]) {
            if (entry["name"] == name) {
                return &entry;
            }
        }
        return nullptr;
    }

    testing_support::FakeServices fakes_;
    // Declaration order matters: members are built in this order, and lines_ needs out_ just as
    // audio_ needs lines_.
    std::FILE* out_;
    app::EventLines lines_;
    app::TracedAudio audio_;
    engine::Layer* layer_ = nullptr;
};

TEST_F(StateDumpTest, HasExactlyTheFieldsOfTheStateLine) {
    const json state = dump(123);
    std::set<std::string> keys;
    for (const auto& [key, value] : state.items()) {
        keys.insert(key);
    }
    // The whole set is compared, so an added key fails the test as much as a missing one.
    EXPECT_EQ(keys, (std::set<std::string>{"frame", "time", "globals", "scene", "transition",
                                           "visibleSize", "scaleX", "scaleY", "listenersPaused",
                                           "music", "effectsPaused", "fields", "nodes"}));
    EXPECT_EQ(state["frame"], 123);
    // Checks the printed form of 123 / 60. The two positions agree only if the first "time" in the
    // text is followed by 2.05; otherwise the left search gives npos or a later place.
    EXPECT_EQ(state.dump().find("\"time\":2.05,"), state.dump().find("\"time\""));
    EXPECT_EQ(state["globals"],
              json::parse(R"({"MUSIC":1,"IMG_CHANGE":0,"LOAD_ADD":0,"LOAD_ADD1":0})"));
    EXPECT_EQ(state["scene"], "Level_9");
    EXPECT_EQ(state["transition"], false);
    EXPECT_EQ(state["visibleSize"], json::parse("[576,1024]"));
    EXPECT_EQ(state["scaleX"], 0.75);
    EXPECT_EQ(state["scaleY"], 1);
    EXPECT_EQ(state["listenersPaused"], false);
    EXPECT_EQ(state["music"], "none");
    EXPECT_EQ(state["effectsPaused"], false);
}

TEST_F(StateDumpTest, FieldsKeepTheirKindsAndFloatsTheirShortForm) {
    const json state = dump();
    // Compared as text because 1.1f widened to a double is about 1.10000002, and the dump must
    // still print 1.1. The text also fixes the key order, and shows the list of pairs becoming an
    // object.
    EXPECT_EQ(state["fields"].dump(),
              R"({"isStarted":true,"hitCount":3,"releaseInterval":1.1,"exact":0.1,)"
              R"("boxHit":[1,0,1],"unlockValues":{"2":1,"3":0}})");
}

TEST_F(StateDumpTest, NamedNodesAtEveryDepthInTheLayersCoordinates) {
    const json state = dump();
    // Four entries, though the layer's tree holds five nodes: the unnamed holder is left out, but
    // its label is not.
    ASSERT_EQ(state["nodes"].size(), 4u);
    EXPECT_EQ(state["nodes"][0]["name"], "boxes[1]");
    EXPECT_EQ(state["nodes"][1]["name"], "hitCountLabel");
    EXPECT_EQ(state["nodes"][2]["name"], "popupMenu");
    EXPECT_EQ(state["nodes"][3]["name"], "popupRestartButton");

    const json* box = node(state, "boxes[1]");
    ASSERT_TRUE(box);
    // The bbox is copied from the dump itself, so this comparison covers the other keys and their
    // order but says nothing about the box's corners.
    EXPECT_EQ(box->dump(),
              R"({"name":"boxes[1]","type":"sprite","picture":"L1_Box_01.png","x":100,"y":100,)"
              R"("bbox":)" +
                  (*box)["bbox"].dump() +
                  R"(,"scale":[0.5,2],"rotation":33.3,"opacity":128,"visible":false,"z":4})");

    // 20 x 30 text at (140, 300) inside a holder at (10, 20): (150, 320) in the layer, x in
    // design units 150 / 0.75.
    const json* label = node(state, "hitCountLabel");
    ASSERT_TRUE(label);
    EXPECT_EQ((*label)["type"], "label");
    EXPECT_EQ((*label)["text"], "7");
    EXPECT_FALSE(label->contains("picture"));
    EXPECT_EQ((*label)["x"], 200);
    EXPECT_EQ((*label)["y"], 320);
    // Left, bottom, right and top around the layer position (150, 320): 150 ± 10 and 320 ± 15.
    // Unlike x above, these are not divided by the 0.75 scale.
    EXPECT_EQ((*label)["bbox"], json::parse("[140,305,160,335]"));

    const json* button = node(state, "popupRestartButton");
    ASSERT_TRUE(button);
    EXPECT_EQ((*button)["type"], "button");
    EXPECT_EQ((*button)["picture"], "restart.png");
    EXPECT_EQ(node(state, "popupMenu")->value("type", ""), "menu");
    EXPECT_EQ((*node(state, "popupMenu"))["z"], 9);
}

TEST_F(StateDumpTest, FollowsTheGlobalsListenersAudioAndFade) {
    MUSIC = 0;
    // Building a level makes it the one being played.
    ASSERT_NE(createLevelScene(12), nullptr);
    LOAD_ADD1 = 1;
    // The music has to be started before the pause; without a track the dump reads "none", as in
    // the first test.
    audio_.playBackgroundMusic("BGM.mp3", true);
    audio_.pauseBackgroundMusic();
    audio_.pauseAllEffects();
    auto& director = engine::Director::instance();
    director.eventDispatcher().pauseEventListenersForTarget(layer_);
    // Frame 7 at 7 frames a second makes the time exactly 1.
    json state = dump(7, 7);
    EXPECT_EQ(state["globals"],
              json::parse(R"({"MUSIC":0,"IMG_CHANGE":12,"LOAD_ADD":0,"LOAD_ADD1":1})"));
    EXPECT_EQ(state["listenersPaused"], true);
    EXPECT_EQ(state["music"], "paused");
    EXPECT_EQ(state["effectsPaused"], true);
    EXPECT_EQ(state["time"], 1);

    // During a fade the newest scene is reported; a scene without a layer has no class.
    director.replaceScene(engine::Scene::create(), 0.5f);
    // No update runs after replaceScene, so the fade is still under way. The paused listeners
    // belong to the old layer, and so the flag is false again for the new scene.
    state = dump(1, 7);
    EXPECT_EQ(state["transition"], true);
    EXPECT_TRUE(state["scene"].is_null());
    EXPECT_EQ(state["listenersPaused"], false);
    EXPECT_EQ(state["fields"], json::object());
    EXPECT_EQ(state["nodes"], json::array());
    // 1 / 7 is 0.142857142..., printed with six digits.
    EXPECT_EQ(state["time"], 0.142857);
    // Puts back MUSIC, IMG_CHANGE and LOAD_ADD1 for tests outside this fixture; a failed assertion
    // above returns before this, and then only the fixture's constructor resets them.
    resetGameGlobals();
}

}  // namespace
