// Playing a level: the start tap, the release ticks, shots and their judging.
//
// Level 1 runs 100-unit boxes from y 1224 to -200 in 5 s (284.8 units/s), one every 1.1 s: box k
// is released at 1.1 k s after the start tap and overlaps the 10-unit hit zone while its centre is
// within 55 units of y 512, i.e. within 0.193 s of 1.1 k + 2.5 s.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

#include "engine/label.h"
#include "engine/sprite.h"
#include "game/level_fixture.h"
#include "gameplay/level_table.h"
#include "support/allocation_count.h"

namespace {

using LevelPlay = LevelFixture;

// One frame in seconds. Checks are placed a frame or two before or after an event, so they do not
// depend on which frame the event is rounded to.
constexpr double kFrame = 1.0 / 60;

// Seconds from the start tap until a level 1 box is centred on the line: its release at 1.1 s
// times its number, plus half of the 5 s fall. Box 1 crosses at 3.6 s, box 2 at 4.7 s.
double crossing(int box) {
    return 1.1 * box + 2.5;
}

/// Boxes that were released in the last few frames: near startY.
std::vector<int> justReleased(const LevelScene& level) {
    std::vector<int> boxes;
    for (int k = 1; k <= level.boxTotal; ++k) {
        // In level 1 a box falls about 4.7 units a frame, so it counts for some six frames after
        // its release. Boxes parked at 5000 or finished at -200 lie far outside this band.
        if (std::abs(level.boxes[k]->position().y - static_cast<float>(level.startY)) < 30) {
            boxes.push_back(k);
        }
    }
    return boxes;
}

TEST_F(LevelPlay, OnlyATouchOnTheTapToPlayPictureStartsTheLevel) {
    LevelScene* level = start(1);
    ASSERT_NE(level, nullptr);
    tap(100, 900);
    // Waits for nearly three release periods, so a timer started by the stray tap would have put
    // boxes into play.
    runUntil(3);
    EXPECT_TRUE(effects().empty());
    EXPECT_TRUE(level->tapToPlay->isVisible());
    EXPECT_EQ(justReleased(*level), std::vector<int>{});
    // A box that has not been released yet waits at y 5000, above the screen.
    EXPECT_FLOAT_EQ(level->boxes[1]->position().y, 5000);

    tapCentre();
    EXPECT_EQ(effects(), std::vector<std::string>{"Click.mp3"});
    EXPECT_FALSE(level->tapToPlay->isVisible());
    // The start tap fires no shot.
    EXPECT_FALSE(level->isStarted);
    EXPECT_EQ(level->isFiring, 0);
    EXPECT_TRUE(level->idleLine->isVisible());

    // The period runs from the start tap at 3 s, not from the start of the scene, so the first
    // release comes at 4.1 s. That first tick, not the tap, sets isStarted.
    runUntil(3 + 1.1 - 2 * kFrame);
    EXPECT_FALSE(level->isStarted);
    EXPECT_FLOAT_EQ(level->boxes[1]->position().y, 5000);
    runUntil(3 + 1.1 + 2 * kFrame);
    EXPECT_TRUE(level->isStarted);
    EXPECT_EQ(justReleased(*level), std::vector<int>{1});
    EXPECT_FLOAT_EQ(level->boxes[1]->position().x, 384 * kScaleX);
    EXPECT_EQ(level->nextBox, 1);
    // A release makes no sound; the click of the start tap is still the one effect.
    EXPECT_EQ(effects().size(), 1u);
}

// A restarted timer would put the first tick at 1.6 s and fail the first check; a second timer
// running beside the first would give more than four ticks by 4.4 s and fail the other.
TEST_F(LevelPlay, ASecondTapBeforeTheFirstTickClicksAgainButKeepsTheBeat) {
    LevelScene* level = start(1);
    ASSERT_NE(level, nullptr);
    tapCentre();
    runUntil(0.5);
    tapCentre();
    EXPECT_EQ(effects(), (std::vector<std::string>{"Click.mp3", "Click.mp3"}));
    runUntil(1.1 + 2 * kFrame);
    EXPECT_EQ(level->nextBox, 1) << "the first tick is not delayed";
    runUntil(4 * 1.1 + 2 * kFrame);
    EXPECT_EQ(level->nextBox, 4) << "one tick per period";
}

TEST_F(LevelPlay, ReleaseTicksVisitBoxesCyclicallyAndSkipAHitBox) {
    LevelScene* level = start(1);
    ASSERT_NE(level, nullptr);
    tapCentre();
    // At 4.7 s box 2 is centred on the line and box 1 is already some 313 units below it, so the
    // shot can take just box 2.
    runUntil(crossing(2));
    tapCentre();
    ASSERT_EQ(level->boxHit[2], 1);
    ASSERT_EQ(level->boxHit[1], 0);

    // Indexed by tick number. Ticks 7 and 12 fall to box 2, which has been hit, so they release
    // nothing but still use up their turn.
    const std::vector<std::vector<int>> expected = {{}, {1}, {2}, {3}, {4}, {5}, {1},
                                                    {}, {3}, {4}, {5}, {1}, {}};
    for (int tick = 6; tick <= 12; ++tick) {
        runUntil(1.1 * tick + 2 * kFrame);
        EXPECT_EQ(justReleased(*level), expected[tick]) << "tick " << tick;
        // nextBox is the box last visited, with 5 wrapping to 0, so the following tick visits
        // nextBox + 1: after tick 5 it is 0 and tick 6 visits box 1.
        EXPECT_EQ(level->nextBox, tick % 5) << "tick " << tick;
    }
    // The hit box stays hidden where its move ended.
    EXPECT_FALSE(level->boxes[2]->isVisible());
    EXPECT_FLOAT_EQ(level->boxes[2]->position().y, -200);
}

/// One picture per file, kept, as the game's picture source hands out the same picture while a
/// scene holds it.
class KeptPictures : public testing_support::FakePictures {
  public:
    engine::PicturePtr picture(const std::string& file) override {
        // Looking up a new file inserts a null entry, which is then filled through this reference;
        // later requests return the same picture.
        engine::PicturePtr& kept = byFile_[file];
        if (!kept) {
            kept = FakePictures::picture(file);
        }
        return kept;
    }

  private:
    std::map<std::string, engine::PicturePtr> byFile_;
};

// Counts allocations over about twenty seconds of play without shots, once for the 20 boxes of
// level 18 and once for moves that overlap on the same box.
TEST_F(LevelPlay, ReleasesAllocateNothingOnceTheLevelIsBuilt) {
    KeptPictures pictures;
    engine::Services kept = services.services();
    kept.pictures = &pictures;
    engine::Director::instance().setServices(kept);
    // Level 1 released every 0.5 s: a 2.5 s cycle of its 5 boxes against a 5 s fall, so two moves
    // run on each box at once.
    LevelRow overlapping = *findRow(kLevelTable, 1);
    // Changes a copy of the row, so the shared table keeps its own interval. The copy must live as
    // long as the span that refers to it.
    overlapping.releaseInterval = 0.5f;
    const struct {
        const char* name;
        int level;
        std::span<const LevelRow> table;
    } cases[] = {
        {"level 18, 20 boxes", 18, kLevelTable},
        {"moves outlasting the cycle", 1, {&overlapping, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LevelScene* level = start(c.level, c.table);
        ASSERT_NE(level, nullptr);
        tapCentre();
        // The start tap and one frame come before the count is taken, so whatever they allocate is
        // left out and just the running level is measured.
        runFrames(1);
        const long before = testing_support::allocationCount();
        runUntil(20);
        EXPECT_EQ(testing_support::allocationCount(), before);
        // No box was hit, so the measured stretch was releases and moves alone.
        EXPECT_EQ(level->hitCount, 0);
    }
}

// Follows one shot on box 1 frame by frame. Sound, hidden box and beam come with the tap itself,
// the count one frame later, and the idle line returns when the shot ends.
TEST_F(LevelPlay, AHitHidesAndCountsTheBoxAndTheShotLastsATenthOfASecond) {
    LevelScene* level = start(1);
    ASSERT_NE(level, nullptr);
    tapCentre();
    runUntil(crossing(1));
    tapCentre();
    EXPECT_EQ(effects(), (std::vector<std::string>{"Click.mp3", "Tap_Sound.mp3"}));
    EXPECT_EQ(level->boxHit[1], 1);
    EXPECT_FALSE(level->boxes[1]->isVisible());
    EXPECT_EQ(level->isFiring, 1);
    EXPECT_TRUE(level->laserBeam->isVisible());
    EXPECT_FALSE(level->idleLine->isVisible());
    EXPECT_EQ(level->hitCount, 0) << "counted on the next frame";

    runFrames(1);
    EXPECT_EQ(level->hitCount, 1);
    EXPECT_EQ(level->hitCountLabel->string(), "1");

    // A tap during the shot is ignored completely.
    runFrames(2);
    // This tap comes three frames, or 0.05 s, into a shot of 0.1 s.
    tapCentre();
    runFrames(1);
    EXPECT_EQ(effects().size(), 2u);
    EXPECT_EQ(level->hitCount, 1);
    EXPECT_EQ(level->isFiring, 1);

    // Brings the total to eight frames since the shot, past its six. Had the ignored tap restarted
    // the shot, it would still be firing.
    runFrames(4);
    EXPECT_EQ(level->isFiring, 0);
    EXPECT_TRUE(level->idleLine->isVisible());
    EXPECT_FALSE(level->laserBeam->isVisible());
    runUntil(crossing(1) + 1);
    EXPECT_EQ(level->popupTitle, nullptr);
    // The box goes on moving unseen.
    EXPECT_LT(level->boxes[1]->position().y, 512 - 200);
}

TEST_F(LevelPlay, AMissPlaysTheMissSoundAndEndsTheLevelATenthLater) {
    LevelScene* level = start(1);
    ASSERT_NE(level, nullptr);
    tapCentre();
    // Box 1 has fallen for 1.05 s and is near y 925, well above the zone, so the shot meets
    // nothing.
    runUntil(2.15);
    tapCentre();
    EXPECT_EQ(effects(), (std::vector<std::string>{"Click.mp3", "Wrong_tap.wav"}));
    EXPECT_EQ(level->boxHit[1], 0);
    EXPECT_EQ(level->popupTitle, nullptr);

    // The release timer runs until the popup opens.
    runUntil(2.2 + kFrame);
    // The second tick, at 2.2 s, falls between the shot at 2.15 s and the popup at 2.25 s, and
    // must still take place.
    EXPECT_EQ(level->nextBox, 2);
    runUntil(2.15 + 0.1 + kFrame);
    ASSERT_NE(level->popupTitle, nullptr);
    EXPECT_EQ(level->popupTitle->pictureName(), "GameOver.png");
    EXPECT_EQ(level->isFiring, 0);
    runUntil(6);
    // Ticks at 3.3, 4.4 and 5.5 s would have moved this on if the popup had left the timer
    // running.
    EXPECT_EQ(level->nextBox, 2);
    EXPECT_EQ(level->hitCount, 0);
}

// Sets up hits and positions by hand to reach combinations that normal play seldom gives, then
// fires one real shot and checks flags, visibility, count, sound and popup together.
TEST_F(LevelPlay, JudgingTakesTheFirstUnhitBoxInTheZone) {
    // Level 1, started and ticking; boxes are placed by hand on the line (y 512) or parked.
    struct Case {
        const char* name;
        std::vector<int> hitBefore;
        std::vector<int> inZone;
        const char* sound;
        int taken;  // 0: no box changes
        int counted;
        const char* popup;  // nullptr: none
    };
    const Case cases[] = {
        {"repeat shot on a hidden box alone in the zone", {2}, {2}, "Tap_Sound.mp3", 0, 0, nullptr},
        {"first in the zone hit and hidden, the second taken",
         {1},
         {1, 2},
         "Tap_Sound.mp3",
         2,
         1,
         nullptr},
        {"two unhit boxes: the lower number", {}, {3, 2}, "Tap_Sound.mp3", 2, 1, nullptr},
        {"no box in the zone", {}, {}, "Wrong_tap.wav", 0, 0, "GameOver.png"},
        {"the last unhit box", {1, 2, 3, 4}, {4, 5}, "Tap_Sound.mp3", 5, 1, "LevelComplt.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LevelScene* level = start(1);
        ASSERT_NE(level, nullptr);
        tapCentre();
        // Shots are accepted only once the first tick has set isStarted. The next tick is about a
        // second away, so no release disturbs the boxes placed below.
        runUntil(1.1 + kFrame);
        ASSERT_TRUE(level->isStarted);
        for (int k = 1; k <= level->boxTotal; ++k) {
            // A move still running would set the box's position again on the next frame and undo
            // the placing.
            level->boxes[k]->stopAllActions();
            level->boxes[k]->setPosition(5000, 5000);
        }
        for (int k : c.hitBefore) {
            // Sets the flag without a shot, so hitCount stays 0 for these boxes. In the last case
            // the level is completed with a count of 1, which shows that completion does not wait
            // for the count to reach 5.
            level->boxHit[k] = 1;
            level->boxes[k]->setVisible(false);
        }
        for (int k : c.inZone) {
            level->boxes[k]->setPosition(384 * kScaleX, 512);
        }
        services.audio.calls.clear();

        tapCentre();
        // Seven frames outlast the six of a shot, so a popup due at its end is open by now.
        runFrames(7);
        EXPECT_EQ(effects(), std::vector<std::string>{c.sound});
        for (int k = 1; k <= level->boxTotal; ++k) {
            // A box is expected to be hit if it was marked beforehand or is the one this shot
            // takes; the rest must be untouched and visible.
            const bool hit = std::ranges::count(c.hitBefore, k) > 0 || k == c.taken;
            EXPECT_EQ(level->boxHit[k], hit ? 1 : 0) << "box " << k;
            EXPECT_EQ(level->boxes[k]->isVisible(), !hit) << "box " << k;
        }
        EXPECT_EQ(level->hitCount, c.counted);
        EXPECT_EQ(level->hitCountLabel->string(), std::to_string(c.counted));
        if (c.popup) {
            ASSERT_NE(level->popupTitle, nullptr);
            EXPECT_EQ(level->popupTitle->pictureName(), c.popup);
        } else {
            EXPECT_EQ(level->popupTitle, nullptr);
        }
    }
}

// Both shots lie within the 0.193 s window around the crossing, with box 1 about 28 units above
// and then below the line. They are 0.2 s apart, so the first shot is over and the second is
// really fired.
TEST_F(LevelPlay, ARepeatShotOnTheHiddenBoxStillInTheZoneCountsNothing) {
    LevelScene* level = start(1);
    ASSERT_NE(level, nullptr);
    tapCentre();
    runUntil(crossing(1) - 0.1);
    tapCentre();
    runUntil(crossing(1) + 0.1);
    tapCentre();
    // Long enough for a game-over popup to open if the second shot were judged a miss.
    runFrames(10);
    EXPECT_EQ(effects(), (std::vector<std::string>{"Click.mp3", "Tap_Sound.mp3", "Tap_Sound.mp3"}));
    EXPECT_EQ(level->hitCount, 1);
    EXPECT_EQ(level->hitCountLabel->string(), "1");
    EXPECT_EQ(level->boxHit[1], 1);
    EXPECT_EQ(level->popupTitle, nullptr);
}

TEST_F(LevelPlay, TwoBoxesInTheZoneGiveTheLowerNumber) {
    // Level 18: boxes 64 units apart; at 4.1 s box 1 is 32 units below the line, box 2 32 above.
    LevelScene* level = start(18);
    ASSERT_NE(level, nullptr);
    tapCentre();
    runUntil(4.1);
    const engine::Rect zone = level->hitLine->boundingBox();
    // Both overlaps are required first, since with just box 1 in the zone the choice of the lower
    // number would prove nothing.
    ASSERT_TRUE(zone.intersectsRect(level->boxes[1]->boundingBox()));
    ASSERT_TRUE(zone.intersectsRect(level->boxes[2]->boundingBox()));
    tapCentre();
    EXPECT_EQ(level->boxHit[1], 1);
    EXPECT_EQ(level->boxHit[2], 0);
    EXPECT_TRUE(level->boxes[2]->isVisible());
}

TEST_F(LevelPlay, TheShotThatHitsTheLastBoxCompletesTheLevelWithTheEndOfTheShot) {
    // Level 8: two boxes 300 units high, 712 units/s; box k crosses the line at k + 1 s.
    services.pictures.sizes["L8_Box_01.png"] = {100, 300};
    LevelScene* level = start(8);
    ASSERT_NE(level, nullptr);
    tapCentre();
    // Box 1 twice: counted once, and the level goes on.
    runUntil(1.9);
    tapCentre();
    runUntil(2.1);
    tapCentre();
    runUntil(2.8);
    ASSERT_EQ(level->hitCount, 1);
    EXPECT_EQ(level->popupTitle, nullptr);

    runUntil(3.0);
    tapCentre();
    ASSERT_EQ(level->boxHit[2], 1);
    // -1 stands for not seen yet; the loop stores the first frame after the shot at which each
    // event shows.
    int endOfShot = -1, popup = -1;
    for (int f = 1; f <= 12; ++f) {
        runFrames(1);
        if (endOfShot < 0 && level->isFiring == 0) {
            endOfShot = f;
        }
        if (popup < 0 && level->popupTitle) {
            popup = f;
        }
    }
    // A shot lasts 0.1 s, or six frames, and one frame either way is allowed. The popup must also
    // open in the same frame as the shot ends.
    EXPECT_GE(popup, 5);
    EXPECT_LE(popup, 7);
    EXPECT_EQ(popup, endOfShot);
    ASSERT_NE(level->popupTitle, nullptr);
    EXPECT_EQ(level->popupTitle->pictureName(), "LevelComplt.png");
    EXPECT_EQ(level->hitCount, 2);
    EXPECT_EQ(effects().back(), "Tap_Sound.mp3") << "no sound when the popup opens";
}

// Checks one box just after its release and again halfway through its fall, for levels whose boxes
// use other lanes, share pictures or move sideways.
TEST_F(LevelPlay, ReleasesUseThePictureAndLaneOfEachBox) {
    struct Case {
        int level, box;
        const char* picture;
        float startX, midX;
    };
    // The picture number need not be the box number: box 4 of level 35 uses picture 02. In level
    // 29 the boxes drift, box 1 from 434 to 384 by the middle of its fall.
    const Case cases[] = {
        {17, 1, "L17_Box_03.png", 384, 384}, {26, 1, "L26_Box_01.png", 334, 334},
        {26, 2, "L26_Box_01.png", 434, 434}, {27, 1, "L27_Box_01.png", 434, 434},
        {29, 1, "L29_Box_01.png", 434, 384}, {29, 2, "L29_Box_02.png", 334, 384},
        {30, 2, "L30_Box_02.png", 484, 484}, {32, 1, "L32_Box_01.png", 484, 484},
        {33, 2, "L33_Box_02.png", 334, 334}, {35, 4, "L35_Box_02.png", 384, 384},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level) + " box " + std::to_string(c.box));
        LevelScene* level = start(c.level);
        ASSERT_NE(level, nullptr);
        tapCentre();
        // Box k leaves on the k-th tick, so its release time is its number times the level's
        // interval.
        const double released = c.box * static_cast<double>(level->releaseInterval);
        runUntil(released + kFrame);
        engine::Sprite* box = level->boxes[c.box];
        EXPECT_EQ(box->pictureName(), c.picture);
        const float speed =
            std::abs(static_cast<float>(level->endY - level->startY)) / level->fallDuration;
        EXPECT_NEAR(box->position().x, c.startX * kScaleX, 2);
        // The box may have moved up to two frames by now, which is speed / 30, with one more unit
        // for rounding: about 10.5 units at level 1's speed.
        EXPECT_NEAR(box->position().y, level->startY, speed / 30 + 1);
        runUntil(released + level->fallDuration / 2);
        EXPECT_NEAR(box->position().x, c.midX * kScaleX, 2);
        // Half of the fall time puts the box on the line, since y 512 lies midway between its
        // start and end heights.
        EXPECT_NEAR(box->position().y, 512, speed / 30 + 1);
    }
}

TEST_F(LevelPlay, TouchesUpdateTheTouchPointAndLog) {
    LevelScene* level = start(2);
    ASSERT_NE(level, nullptr);
    // Removes the lines logged while the level was built, leaving just those of the touches.
    services.log.lines.clear();
    auto& director = engine::Director::instance();
    director.touchBegan(1, {30, 40});
    EXPECT_FLOAT_EQ(level->touchPoint.x, 30);
    // Incoming touches count y downwards from the top, the scene upwards from the bottom of its
    // 1024 units: 40 becomes 984, 60 becomes 964.
    EXPECT_FLOAT_EQ(level->touchPoint.y, 984);
    director.touchMoved(1, {50, 60});
    EXPECT_FLOAT_EQ(level->touchPoint.x, 50);
    EXPECT_FLOAT_EQ(level->touchPoint.y, 964);
    director.touchEnded(1, {100, 200});
    director.touchBegan(2, {10, 10});
    director.touchCancelled(2);
    // Beginning and moving a touch log nothing; its end logs the converted point, with 1024 - 200
    // = 824, and a cancel logs its own line.
    EXPECT_EQ(services.log.lines,
              (std::vector<std::string>{"x==>100.000000,y==>824.000000", "touch cancelled"}));
    EXPECT_FLOAT_EQ(level->touchPoint.x, 10) << "a cancel leaves the touch point";
}

}  // namespace
