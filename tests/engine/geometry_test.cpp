/*
 * Pins down the conventions of Rect, Affine and Node with worked cases: edges belong to a
 * rectangle, y points up, positive rotation is clockwise, and a node's position is the centre of
 * its content. Table tests loop over literal cases and print values that identify a failing one.
 * The node tests build small trees in which addChild() takes ownership and hands back a raw
 * pointer for the test to use.
 */
#include "engine/geometry.h"

#include <gtest/gtest.h>

#include "engine/node.h"
#include "support/fake_services.h"

namespace {

using engine::Affine;
using engine::Node;
using engine::Rect;
using engine::Vec2;

TEST(RectTest, ContainsPointCountsEdgesAsInside) {
    // Spans x 10..40 and y 20..60, as the last two values are width and height. The false cases
    // step 0.01 past each edge in turn.
    const Rect r{10, 20, 30, 40};
    struct Case {
        Vec2 p;
        bool inside;
    };
    const Case cases[] = {
        {{25, 40}, true},      {{10, 20}, true},      {{40, 60}, true},
        {{10, 60}, true},      {{40, 35}, true},      {{9.99f, 40}, false},
        {{40.01f, 40}, false}, {{25, 19.99f}, false}, {{25, 60.01f}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(r.containsPoint(c.p), c.inside) << c.p.x << "," << c.p.y;
    }
}

TEST(RectTest, IntersectsCountsTouchingEdgesAndCornersAsOverlapping) {
    const Rect r{0, 0, 10, 10};
    struct Case {
        Rect other;
        bool overlaps;
    };
    // {10, 10, 5, 5} shares just the point (10, 10) with r and still overlaps. {-5, -5, 20, 20}
    // encloses r with none of its own corners inside, which a test of corners in one direction
    // would miss.
    const Case cases[] = {
        {{5, 5, 10, 10}, true},        {{10, 0, 5, 5}, true},      {{0, 10, 5, 5}, true},
        {{10, 10, 5, 5}, true},        {{-5, -5, 5, 5}, true},     {{2, 2, 1, 1}, true},
        {{-5, -5, 20, 20}, true},      {{10.01f, 0, 5, 5}, false}, {{0, -5.01f, 5, 5}, false},
        {{5000, 5000, 10, 10}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(r.intersectsRect(c.other), c.overlaps) << c.other.x << "," << c.other.y;
        EXPECT_EQ(c.other.intersectsRect(r), c.overlaps) << "reversed";
    }
}

TEST(AffineTest, ThenAppliesInnerFirstAndInverseUndoes) {
    const Affine move = Affine::translate(10, 0);
    const Affine grow = Affine::scale(2, 3);
    // The argument of then() acts first: grow takes (1, 1) to (2, 3), then move gives (12, 3). The
    // other order would give (22, 3).
    const Vec2 p = move.then(grow).apply({1, 1});
    EXPECT_FLOAT_EQ(p.x, 12);
    EXPECT_FLOAT_EQ(p.y, 3);
    // Unequal scales, a flipped axis and a rotation together defeat a shortcut inverse such as a
    // transpose.
    const Affine t = Affine::translate(5, -7).then(Affine::rotate(30)).then(Affine::scale(2, -1));
    const Vec2 back = t.inverse().apply(t.apply({3, 4}));
    EXPECT_NEAR(back.x, 3, 1e-4);
    EXPECT_NEAR(back.y, 4, 1e-4);
}

TEST(AffineTest, RotationIsClockwiseOnScreenWithYUp) {
    const Vec2 p = Affine::rotate(90).apply({0, 1});
    EXPECT_NEAR(p.x, 1, 1e-6);
    EXPECT_NEAR(p.y, 0, 1e-6);
}

TEST(NodeTransformTest, BoundingBoxFollowsScaleRotationAndNegativeScale) {
    testing_support::FakeServices fake;
    struct Case {
        const char* what;
        float sx, sy, rotation;
        Rect expected;
    };
    // A 100 x 40 content box centred on (200, 300).
    const Case cases[] = {
        {"plain", 1, 1, 0, {150, 280, 100, 40}},
        {"scaled", 0.5f, 2, 0, {175, 260, 50, 80}},
        {"mirrored", -1, -2, 0, {150, 260, 100, 80}},
        {"quarter turn", 1, 1, 90, {180, 250, 40, 100}},
    };
    for (const Case& c : cases) {
        Node node;
        node.setContentSize({100, 40});
        node.setPosition(200, 300);
        node.setScale(c.sx, c.sy);
        node.setRotation(c.rotation);
        const Rect box = node.boundingBox();
        EXPECT_NEAR(box.x, c.expected.x, 1e-3) << c.what;
        EXPECT_NEAR(box.y, c.expected.y, 1e-3) << c.what;
        EXPECT_NEAR(box.width, c.expected.width, 1e-3) << c.what;
        EXPECT_NEAR(box.height, c.expected.height, 1e-3) << c.what;
    }
}

TEST(NodeTransformTest, ChildOriginIsTheParentContentBottomLeft) {
    testing_support::FakeServices fake;
    Node root;
    Node* parent = root.addChild(std::make_unique<Node>());
    parent->setContentSize({100, 50});
    parent->setPosition(300, 400);
    parent->setScale(2);
    Node* child = parent->addChild(std::make_unique<Node>());
    child->setPosition(10, 5);

    // The parent's bottom-left corner is at (300 - 50 * 2, 400 - 25 * 2) = (200, 350). The child's
    // offset (10, 5) is doubled too, which leads to (220, 360).
    const Vec2 world = child->convertToWorldSpace({0, 0});
    EXPECT_FLOAT_EQ(world.x, 300 - 100 + 20);
    EXPECT_FLOAT_EQ(world.y, 400 - 50 + 10);
    const Vec2 local = parent->convertToNodeSpace({300, 400});
    EXPECT_FLOAT_EQ(local.x, 50);
    EXPECT_FLOAT_EQ(local.y, 25);
}

TEST(NodeTransformTest, ChildrenDrawByZOrderWithTiesInTheOrderAdded) {
    testing_support::FakeServices fake;
    Node parent;
    std::vector<Node*> added;
    for (int z : {5, -1, 5, 0, -1, 5}) {
        added.push_back(parent.addChild(std::make_unique<Node>(), z));
    }
    // The sort must be stable: indices 1 and 4 at z -1, then 3 at 0, then 0, 2 and 5 at 5.
    const std::vector<Node*> expected = {added[1], added[4], added[3],
                                         added[0], added[2], added[5]};
    EXPECT_EQ(parent.childrenInDrawOrder(), expected);
    EXPECT_EQ(parent.children()[2].get(), added[2]) << "children() keeps the order added";
    // A null child is refused and takes no slot in the list.
    EXPECT_EQ(parent.addChild(std::unique_ptr<Node>()), nullptr);
    EXPECT_EQ(parent.children().size(), 6u);

    // A child added after the order was last asked for takes its place in it.
    Node* late = parent.addChild(std::make_unique<Node>(), 0);
    const std::vector<Node*> withLate = {added[1], added[4], added[3], late,
                                         added[0], added[2], added[5]};
    EXPECT_EQ(parent.childrenInDrawOrder(), withLate);
}

}  // namespace
