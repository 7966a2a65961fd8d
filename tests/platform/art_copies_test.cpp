// Both picture sources read the copy the art book chooses, give it its density and fit, and fall
// back to the 1x file when that copy is missing, as a page that fetched only some copies has it.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "engine/art_book.h"
#include "platform/decode/stb_picture_source.h"
#include "platform/files/asset_reader.h"
#include "platform/sdl/sdl_picture_source.h"
#include "platform/sdl_test_support.h"

namespace {

namespace fs = std::filesystem;

TEST(ArtCopiesTest, TheChosenCopyIsReadAndAMissingOneFallsBackTo1x) {
    sdl_test::TempDir dir;
    const fs::path assets(LASERTAP_ASSETS_DIR);
    fs::create_directories(dir.file("2x"));
    fs::copy_file(assets / "play.png", dir.file("play.png"));
    fs::copy_file(assets / "2x/play.png", dir.file("2x/play.png"));
    fs::copy_file(assets / "sound_on.png", dir.file("sound_on.png"));  // no 2x copy
    std::string error;
    engine::ArtBook book = engine::ArtBook::parse(
        "picture play.png contain 2\npicture sound_on.png contain 2\n", error);
    ASSERT_EQ(error, "");
    book.chooseDensity(1.5f);

    platform::SdlPictureSource sdl(dir.str());
    platform::FolderAssetReader reader(dir.str());
    platform::StbPictureSource stb(reader);
    const std::pair<const char*, engine::PictureSource*> sources[] = {{"sdl", &sdl}, {"stb", &stb}};
    for (const auto& [name, source] : sources) {
        source->useArt(&book);
        const engine::PicturePtr play = source->picture("play.png");
        ASSERT_TRUE(play) << name;
        EXPECT_EQ(play->width, 400) << name;
        EXPECT_EQ(play->contentScale, 2) << name;
        EXPECT_EQ(play->designSize().width, 200) << name;
        EXPECT_EQ(play->fit, engine::PictureFit::Contain) << name;
        EXPECT_EQ(play->name, "play.png") << name;
        const engine::PicturePtr sound = source->picture("sound_on.png");
        ASSERT_TRUE(sound) << name;
        EXPECT_EQ(sound->width, 100) << name;
        EXPECT_EQ(sound->contentScale, 1) << name;
        EXPECT_EQ(sound->fit, engine::PictureFit::Contain) << name;
    }
}

}  // namespace
