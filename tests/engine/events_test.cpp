/*
 * Checks who receives touches and keys, in what order, and what happens when listeners are paused,
 * refused or changed during delivery. Nodes are built under one running scene, their listeners
 * append to a shared log, and input enters through the director as it would from a host. Comparing
 * the whole log checks order and absence together, since an unexpected call shows up as an extra
 * entry. Later tests change the scene, the nodes or the pauses from inside a callback.
 */
#include "engine/events.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/director.h"
#include "support/fake_services.h"

namespace {

using engine::Director;
using engine::KeyboardListener;
using engine::Node;
using engine::Touch;
using engine::TouchListener;

/// A scene whose nodes' listeners write "<name>:<event>" into one log.
class EventsTest : public ::testing::Test {
  protected:
    // The fake services are a member, so they are already set up when the scene starts. The
    // director owns the scene, and sceneRoot only points at it.
    EventsTest() {
        auto scene = engine::Scene::create();
        sceneRoot = scene.get();
        Director::instance().runWithScene(std::move(scene));
    }

    engine::EventDispatcher& dispatcher() { return Director::instance().eventDispatcher(); }

    // The parent owns the node. Listeners copy the name when they are attached, so the node has to
    // be named here, before any are added.
    Node* addNode(Node* parent, const std::string& name, int z = 0) {
        Node* node = parent->addChild(std::make_unique<Node>(), z);
        node->setName(name);
        return node;
    }

    // `claim` is what onTouchBegan returns and decides whether the later callbacks come; `swallow`
    // decides whether a claimed touch still goes to nodes below. The dispatcher takes the
    // listener, so the returned pointer does not own it.
    TouchListener* listenTouches(Node* node, bool claim, bool swallow = false) {
        auto listener = std::make_unique<TouchListener>();
        const std::string name = node->name();
        listener->swallowTouches = swallow;
        listener->onTouchBegan = [this, name, claim](const Touch&) {
            log.push_back(name + ":began");
            return claim;
        };
        listener->onTouchMoved = [this, name](const Touch&) { log.push_back(name + ":moved"); };
        listener->onTouchEnded = [this, name](const Touch&) { log.push_back(name + ":ended"); };
        listener->onTouchCancelled = [this, name](const Touch&) {
            log.push_back(name + ":cancelled");
        };
        TouchListener* raw = listener.get();
        dispatcher().addTouchListener(std::move(listener), node);
        return raw;
    }

    // Key callbacks return nothing, so a key cannot be claimed and every active listener hears it.
    void listenKeys(Node* node) {
        auto listener = std::make_unique<KeyboardListener>();
        const std::string name = node->name();
        listener->onKeyPressed = [this, name](int code) {
            log.push_back(name + ":pressed " + std::to_string(code));
        };
        listener->onKeyReleased = [this, name](int code) {
            log.push_back(name + ":released " + std::to_string(code));
        };
        dispatcher().addKeyboardListener(std::move(listener), node);
    }

    // Both calls use touch id 1, which ties the end to the listeners that claimed the beginning.
    void tap() {
        Director::instance().touchBegan(1, {10, 10});
        Director::instance().touchEnded(1, {10, 10});
    }

    testing_support::FakeServices fake;
    Node* sceneRoot = nullptr;
    std::vector<std::string> log;
};

// Touch order is drawing order reversed. The nodes are drawn as back, layer, b, a, aChild, c, so c
// hears the touch first and back last. A hidden node keeps its place, as c shows.
TEST_F(EventsTest, NodesDrawnOnTopGetTouchesFirstHiddenOnesIncluded) {
    Node* layer = addNode(sceneRoot, "layer");
    Node* back = addNode(layer, "back", -1);  // drawn under the layer
    Node* a = addNode(layer, "a", 2);
    Node* b = addNode(layer, "b", 1);
    Node* c = addNode(layer, "c", 2);     // same z as a, added later: above a
    Node* aChild = addNode(a, "aChild");  // drawn right after a
    c->setVisible(false);
    // Listeners are attached in a different order from the one expected, so the order of adding
    // cannot produce the result. All of them refuse the touch, which lets it travel down to the
    // last node.
    for (Node* node : {layer, back, a, b, c, aChild}) {
        listenTouches(node, false);
    }
    Director::instance().touchBegan(1, {0, 0});
    EXPECT_EQ(log, (std::vector<std::string>{"c:began", "aChild:began", "a:began", "b:began",
                                             "layer:began", "back:began"}));
}

// The lower node would claim the touch as well, so its absence from the log is due to the
// swallowing alone.
TEST_F(EventsTest, SwallowingClaimStopsTheTouchGoingLower) {
    Node* low = addNode(sceneRoot, "low");
    Node* high = addNode(sceneRoot, "high", 1);
    listenTouches(low, true);
    listenTouches(high, true, true);
    tap();
    EXPECT_EQ(log, (std::vector<std::string>{"high:began", "high:ended"}));
}

TEST_F(EventsTest, ClaimWithoutSwallowingStillOffersTheTouchLower) {
    Node* low = addNode(sceneRoot, "low");
    Node* high = addNode(sceneRoot, "high", 1);
    listenTouches(low, true);
    listenTouches(high, true, false);
    tap();
    // Two listeners can hold the same touch. Its end reaches them in the same order as its
    // beginning, the top one first.
    EXPECT_EQ(log,
              (std::vector<std::string>{"high:began", "low:began", "high:ended", "low:ended"}));
}

// Refusing a touch does not stop it going lower; it only costs the refuser the rest of that touch.
// Each touch is offered afresh, so the refuser hears touch 4 begin too.
TEST_F(EventsTest, OnlyAClaimedTouchDeliversItsLaterCallbacks) {
    Node* taker = addNode(sceneRoot, "taker");
    Node* refuser = addNode(sceneRoot, "refuser", 1);
    listenTouches(taker, true);
    listenTouches(refuser, false);
    auto& director = Director::instance();
    director.touchBegan(3, {1, 1});
    director.touchMoved(3, {2, 2});
    director.touchEnded(3, {2, 2});
    // The claim ends with the touch, so a stray move with the same id must leave no entry.
    director.touchMoved(3, {2, 2});  // after the end: nobody holds touch 3
    director.touchBegan(4, {1, 1});
    director.touchCancelled(4);
    EXPECT_EQ(
        log, (std::vector<std::string>{"refuser:began", "taker:began", "taker:moved", "taker:ended",
                                       "refuser:began", "taker:began", "taker:cancelled"}));
}

TEST_F(EventsTest, PausingANodeSilencesItsOwnListenersNotItsChildren) {
    Node* layer = addNode(sceneRoot, "layer");
    Node* button = addNode(layer, "button", 1);
    listenTouches(layer, true);
    // The button refuses touches, so a tap would go on to the layer. Only the pause can keep the
    // layer's entries out of the log.
    listenTouches(button, false);
    listenKeys(layer);
    listenKeys(button);

    dispatcher().pauseEventListenersForTarget(layer);
    EXPECT_TRUE(dispatcher().isPausedForTarget(layer));
    EXPECT_FALSE(dispatcher().isPausedForTarget(button));
    tap();
    Director::instance().keyReleased(engine::kKeyBack);
    // The number in the entry is the key code: 6 for the back key here, 1000 for kKeyOther below.
    EXPECT_EQ(log, (std::vector<std::string>{"button:began", "button:released 6"}));

    log.clear();
    dispatcher().resumeEventListenersForTarget(layer);
    tap();
    Director::instance().keyPressed(engine::kKeyOther);
    // Resuming brings the layer back in its old place below the button, for touches and keys
    // alike.
    EXPECT_EQ(log, (std::vector<std::string>{"button:began", "layer:began", "layer:ended",
                                             "button:pressed 1000", "layer:pressed 1000"}));
}

TEST_F(EventsTest, ListenerPausedDuringItsTouchGetsNoMore) {
    Node* layer = addNode(sceneRoot, "layer");
    listenTouches(layer, true);
    Director::instance().touchBegan(1, {0, 0});
    // Paused between the beginning and the end of a touch it has claimed. The end is not
    // delivered, and no cancel is sent in its place, so a listener cannot count on a closing
    // callback.
    dispatcher().pauseEventListenersForTarget(layer);
    Director::instance().touchEnded(1, {0, 0});
    EXPECT_EQ(log, (std::vector<std::string>{"layer:began"}));
}

TEST_F(EventsTest, NodesOutsideTheSceneAndDestroyedNodesGetNothing) {
    // Alive with its listeners attached, but without a parent, so it is not part of the running
    // scene.
    Node loose;
    loose.setName("loose");
    listenTouches(&loose, true);
    listenKeys(&loose);
    {
        // Destroyed at the end of this block with its listener still registered. The tap below
        // must find no trace of that listener.
        auto gone = std::make_unique<Node>();
        gone->setName("gone");
        listenTouches(gone.get(), true);
    }
    Node* inScene = addNode(sceneRoot, "inScene");
    listenTouches(inScene, false);
    tap();
    Director::instance().keyReleased(engine::kKeyBack);
    EXPECT_EQ(log, (std::vector<std::string>{"inScene:began"}));
}

// The callback changes both things the dispatch depends on: who is paused and which scene runs.
// The lower node is paused before its turn, so it must be skipped even though the touch had
// already begun its way down.
TEST_F(EventsTest, CallbacksMayPauseOthersAndReplaceTheSceneMidDispatch) {
    Node* low = addNode(sceneRoot, "low");
    Node* high = addNode(sceneRoot, "high", 1);
    listenTouches(low, true);
    auto listener = std::make_unique<TouchListener>();
    listener->onTouchBegan = [&](const Touch&) {
        log.push_back("high:began");
        dispatcher().pauseEventListenersForTarget(low);
        Director::instance().replaceScene(engine::Scene::create(), 0);
        return false;
    };
    dispatcher().addTouchListener(std::move(listener), high);
    Director::instance().touchBegan(1, {0, 0});
    EXPECT_EQ(log, (std::vector<std::string>{"high:began"}));
    // Only the addresses are compared, as the old scene may be gone by now. The new scene was
    // created before the old one was replaced, so the two cannot share an address.
    EXPECT_NE(Director::instance().runningScene(), sceneRoot);
}

// A key released inside a touch callback reaches both key listeners before the touch moves on. The
// outer dispatch then continues with the lower node, so low:began comes last.
TEST_F(EventsTest, ADispatchFromACallbackIsWholeAndTheOuterOneCarriesOn) {
    Node* low = addNode(sceneRoot, "low");
    Node* high = addNode(sceneRoot, "high", 1);
    listenTouches(low, false);
    listenKeys(low);
    listenKeys(high);
    auto listener = std::make_unique<TouchListener>();
    listener->onTouchBegan = [&](const Touch&) {
        log.push_back("high:began");
        Director::instance().keyReleased(engine::kKeyBack);
        // Attached during the dispatch: this touch does not reach it.
        listenTouches(addNode(sceneRoot, "late", 2), false);
        return false;
    };
    dispatcher().addTouchListener(std::move(listener), high);
    Director::instance().touchBegan(1, {0, 0});
    EXPECT_EQ(log, (std::vector<std::string>{"high:began", "high:released 6", "low:released 6",
                                             "low:began"}));
    log.clear();
    // Only the first entry is checked: the same callback runs again for this touch and adds one
    // more node named late, so the rest of the log is longer.
    Director::instance().touchBegan(2, {0, 0});
    EXPECT_EQ(log.front(), "late:began");
}

TEST_F(EventsTest, TouchLocationIsTheViewPointInDesignUnits) {
    // The fixture's 576 x 1024 frame: one design unit per pixel, y flipped.
    std::vector<engine::Vec2> seen;
    // Records both forms of the point in one call: first the view's, with y down from the top,
    // then the design one, with y up from the bottom. A touch at y = 24 is therefore at 1024 - 24
    // = 1000.
    auto listener = std::make_unique<TouchListener>();
    listener->onTouchBegan = [&](const Touch& t) {
        seen.push_back(t.viewLocation);
        seen.push_back(t.location);
        return false;
    };
    dispatcher().addTouchListener(std::move(listener), sceneRoot);
    Director::instance().touchBegan(1, {100, 24});
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_FLOAT_EQ(seen[0].y, 24);
    EXPECT_FLOAT_EQ(seen[1].x, 100);
    EXPECT_FLOAT_EQ(seen[1].y, 1000);
}

}  // namespace
