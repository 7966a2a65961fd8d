// The art book: which copy of a picture is read, how it fills a squeezed box, and bad books.

#include "engine/art_book.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/sprite.h"
#include "engine/view.h"
#include "recording_renderer.h"

namespace {

using engine::ArtBook;
using engine::PictureFit;

// The numbers after a fit name the denser copies that exist beside the plain file. The background
// lists none, so it stays the plain file at every density.
constexpr const char* kBook = R"(# a comment
picture play.png contain 2 3
picture L1_Box_01.png cover 2
picture main_bg.png cover
band main_bg.png 060418 ffffff
)";

// Starts with a filled error string, so a good book passes only if parse clears it.
ArtBook parsed(const char* text) {
    std::string error = "not cleared";
    ArtBook book = ArtBook::parse(text, error);
    EXPECT_EQ(error, "");
    return book;
}

// The wanted density goes up to the next whole copy, so 1.52 asks for 2 and 2.13 for 3, with a
// little slack just above 1 and a ceiling of 3. A picture without that copy falls back to its
// densest lower one, and contentScale follows the copy actually picked.
TEST(ArtBookTest, TakesTheDensestCopyNotDenserThanTheFrameNeeds) {
    struct Case {
        float needed;
        int density;
        const char* playPath;
        float playScale;
        const char* boxPath;
    };
    const Case cases[] = {
        {0.75f, 1, "play.png", 1, "L1_Box_01.png"},
        {1.02f, 1, "play.png", 1, "L1_Box_01.png"},  // a hair over 1 still takes 1x
        {1.52f, 2, "2x/play.png", 2, "2x/L1_Box_01.png"},
        {2.13f, 3, "3x/play.png", 3, "2x/L1_Box_01.png"},  // the box has no 3x copy
        {7.0f, 3, "3x/play.png", 3, "2x/L1_Box_01.png"},   // more than any copy: the densest
    };
    for (const Case& c : cases) {
        // A fresh book for each case keeps the density chosen by one from reaching the next.
        ArtBook book = parsed(kBook);
        book.chooseDensity(c.needed);
        EXPECT_EQ(book.density(), c.density) << c.needed;
        EXPECT_EQ(book.locate("play.png").path, c.playPath) << c.needed;
        EXPECT_EQ(book.locate("play.png").contentScale, c.playScale) << c.needed;
        EXPECT_EQ(book.locate("L1_Box_01.png").path, c.boxPath) << c.needed;
        EXPECT_EQ(book.locate("main_bg.png").path, "main_bg.png") << c.needed;
    }
}

// No density has been chosen here, so lookups work straight after parsing. A picture the book does
// not list keeps its own name, scale 1 and the Stretch fit.
TEST(ArtBookTest, KnowsFitsAndEdgesAndLeavesUnknownPicturesAsTheyAre) {
    const ArtBook book = parsed(kBook);
    EXPECT_EQ(book.locate("play.png").fit, PictureFit::Contain);
    EXPECT_EQ(book.locate("main_bg.png").fit, PictureFit::Cover);
    const engine::PictureLook unknown = book.locate("Line.png");
    EXPECT_EQ(unknown.path, "Line.png");
    EXPECT_EQ(unknown.contentScale, 1);
    EXPECT_EQ(unknown.fit, PictureFit::Stretch);
    ASSERT_EQ(book.edgeColours("main_bg.png").size(), 2u);
    // Colours are written as red, green, blue in hex, so the last pair of 060418 is the blue.
    EXPECT_EQ(book.edgeColours("main_bg.png")[0].b, 0x18);
    EXPECT_TRUE(book.edgeColours("play.png").empty());
}

TEST(ArtBookTest, ABadLineEmptiesTheBookAndSaysWhere) {
    // Each bad line follows the five good lines of kBook.
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"picture a.png round 2\n", "line 6: unknown fit \"round\""},
        {"\npicture a.png contain 2x\n", "line 7: bad density \"2x\""},
        {"picture a.png contain 1\n", "line 6: bad density \"1\""},
        {"band a.png 12345g\n", "line 6: bad colour \"12345g\""},
        {"picture a.png\n", "line 6: too few words"},
        {"pictures a.png contain\n", "line 6: unknown line \"pictures\""},
    };
    for (const auto& c : cases) {
        std::string error;
        ArtBook book = ArtBook::parse(std::string(kBook) + c.text, error);
        EXPECT_EQ(error, c.error) << c.text;
        // With the good lines kept, density 3 would give 3x/play.png with the Contain fit. Getting
        // the plain name and Stretch shows that one bad line discards the lines before it too.
        book.chooseDensity(3);
        EXPECT_EQ(book.locate("play.png").path, "play.png") << c.text;
        EXPECT_EQ(book.locate("play.png").fit, PictureFit::Stretch) << c.text;
    }
}

/// Width / height of what drawPicture draws for a `box` node squeezed by (sx, sy).
struct Drawn {
    float width, height;
};

// Draws one picture into a recording renderer and measures the single quad it receives. The node's
// box is 200 x 100, the same shape as the picture, so any change of shape comes from the squeeze
// and the fit.
Drawn drawnAt(PictureFit fit, float sx, float sy, float rotation = 0) {
    engine::Picture picture;
    picture.width = 400;  // a 2x picture of 200 x 100 units
    picture.height = 200;
    picture.contentScale = 2;
    picture.fit = fit;
    engine_tests::RecordingRenderer renderer;
    const engine::Affine toFrame =
        engine::Affine::rotate(rotation).then(engine::Affine::scale(sx, sy));
    engine::drawPicture(renderer, picture, toFrame, {200, 100}, 1);
    const engine::Quad& quad = renderer.quads.at(0).quad;
    // Sides are measured as distances between corners, not as differences in x or y, so a turned
    // quad can be measured as well.
    const auto length = [](engine::Vec2 a, engine::Vec2 b) {
        return std::hypot(a.x - b.x, a.y - b.y);
    };
    return {length(quad.corner[0], quad.corner[1]), length(quad.corner[0], quad.corner[3])};
}

// Stretch follows both factors, Contain applies the smaller one to both sides and Cover the
// larger. At 0.75 by 1, the 200 x 100 box becomes 150 x 100, 150 x 75 and 200 x 100 in turn.
TEST(PictureFitTest, APictureKeepsItsShapeOnASqueezedScreenAsItsFitSays) {
    const struct {
        PictureFit fit;
        float sx, sy;
        Drawn drawn;
    } cases[] = {
        {PictureFit::Stretch, 0.75f, 1, {150, 100}},
        {PictureFit::Contain, 0.75f, 1, {150, 75}},
        {PictureFit::Cover, 0.75f, 1, {200, 100}},
        {PictureFit::Contain, 1, 0.5f, {100, 50}},
        {PictureFit::Cover, 1, 0.5f, {200, 100}},
        {PictureFit::Contain, 2, 2, {400, 200}},  // scaled alike: as it is
    };
    for (const auto& c : cases) {
        // The expected size is the same for both angles, so the fit must not depend on how the
        // node is turned.
        for (const float rotation : {0.0f, 2.0f}) {
            const Drawn drawn = drawnAt(c.fit, c.sx, c.sy, rotation);
            EXPECT_NEAR(drawn.width, c.drawn.width, 0.01f) << int(c.fit) << " " << c.sx;
            EXPECT_NEAR(drawn.height, c.drawn.height, 0.01f) << int(c.fit) << " " << c.sx;
        }
    }
}

TEST(ViewPlacementTest, DrawingAndTouchesFollowTheFramesPlaceOnTheSurface) {
    engine::View view("test", {576, 1024});
    // The fixed height matches the frame's 1024, so one design unit is one frame pixel and only
    // the placement changes the numbers below.
    view.setDesignResolutionSize(768, 1024, engine::ResolutionPolicy::FixedHeight);
    view.setPlacement({10, 0}, 1);  // at launch: touches are measured on this surface
    EXPECT_FLOAT_EQ(view.convertToGL({10 + 576, 1024}).x, 576);
    view.setPlacement({212, 10}, 0.5f);  // the surface was resized: drawn at half size
    // Design (576, 0) is the frame's bottom right corner, (576, 1024) with y down. Halved and
    // moved by the new origin it lands on (500, 522).
    const engine::Vec2 corner = view.designToFrame().apply({576, 0});
    EXPECT_FLOAT_EQ(corner.x, 212 + 288);
    EXPECT_FLOAT_EQ(corner.y, 10 + 512);
    // Touches stay in the coordinates of the launch placement, so the resized surface point goes
    // back to (586, 1024) before convertToGL reads it.
    const engine::Vec2 touch = view.surfaceToTouch(corner);
    EXPECT_FLOAT_EQ(touch.x, 10 + 576);
    EXPECT_FLOAT_EQ(touch.y, 1024);
    const engine::Vec2 back = view.convertToGL(touch);
    EXPECT_FLOAT_EQ(back.x, 576);
    EXPECT_FLOAT_EQ(back.y, 0);
    EXPECT_FLOAT_EQ(view.frameOnSurface().width, 288);
    // A zero scale could not be inverted for touches, so the previous placement has to stay in
    // force.
    view.setPlacement({0, 0}, 0);  // refused
    EXPECT_FLOAT_EQ(view.placementScale(), 0.5f);
}

}  // namespace
