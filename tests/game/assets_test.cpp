// The shipped assets against the code: every file the game names exists and decodes through the
// libraries the game uses, and every level's boxes are fair at that level's speed.

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "engine/director.h"
#include "gameplay/level_scene.h"
#include "gameplay/level_table.h"
#include "platform/particles/plist_particle_source.h"
#include "platform/sdl/sdl_picture_source.h"
#include "shell/globals.h"
#include "shell/screens.h"
#include "shell/sound.h"
#include "support/fake_services.h"

namespace {

namespace fs = std::filesystem;

const fs::path kAssets = LASERTAP_ASSETS_DIR;

/// Picture and particle requests of the game, passed on to the real sources.
class RecordingPictures : public engine::PictureSource {
  public:
    explicit RecordingPictures(engine::PictureSource& inner) : inner_(inner) {}
    engine::PicturePtr picture(const std::string& file) override {
        names.insert(file);
        return inner_.picture(file);
    }
    engine::PicturePtr pictureFromMemory(const std::string& key,
                                         const std::vector<unsigned char>& bytes) override {
        return inner_.pictureFromMemory(key, bytes);
    }
    std::set<std::string> names;

  private:
    engine::PictureSource& inner_;
};

class RecordingFonts : public testing_support::FakeFonts {
  public:
    engine::FontPtr font(const std::string& file, int size) override {
        names.insert(file);
        return FakeFonts::font(file, size);
    }
    std::set<std::string> names;
};

class RecordingParticles : public engine::ParticleSource {
  public:
    std::shared_ptr<const engine::ParticleConfig> particles(const std::string& file) override {
        names.insert(file);
        return std::make_shared<engine::ParticleConfig>();
    }
    std::set<std::string> names;
};

/// Every asset name the game asks for: each screen is built, every level releases each of its
/// boxes once and shows both popups; the sounds are the game's four.
std::set<std::string> namesTheGameLoads() {
    testing_support::FakeServices services;
    platform::SdlPictureSource real(kAssets.string());
    RecordingPictures pictures(real);
    RecordingFonts fonts;
    RecordingParticles particles;
    auto installed = services.services();
    installed.pictures = &pictures;
    installed.fonts = &fonts;
    installed.particles = &particles;
    engine::Director::instance().setServices(installed);

    for (int music : {1, 0}) {
        MUSIC = music;
        screens::home();
    }
    screens::levelSelect();
    for (const LevelRow& row : kLevelTable) {
        for (bool complete : {true, false}) {
            auto scene = screens::level(row.level);
            auto* layer = static_cast<LevelScene*>(scene->children().front().get());
            for (int box = 1; box <= layer->boxTotal; ++box) {
                layer->L1_Move(0);
            }
            complete ? layer->LevelComplete(0) : layer->GameOver(0);
        }
    }
    resetGameGlobals();

    std::set<std::string> names{sound::kMusic, sound::kClick, sound::kHit, sound::kMiss};
    for (const auto* recorded : {&pictures.names, &fonts.names, &particles.names}) {
        names.insert(recorded->begin(), recorded->end());
    }
    return names;
}

bool endsWith(const std::string& name, const std::string& suffix) {
    return name.size() >= suffix.size() &&
           name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0;
}

TEST(Assets, EveryNamedFileExistsAndDecodes) {
    const std::set<std::string> names = namesTheGameLoads();
    // 111 pictures, 4 sounds, the font and the particle file; the popup buttons' three pressed
    // pictures and the locked levels' padlock.
    ASSERT_EQ(names.size(), 120u);

    // No sound device is needed to decode: the dummy driver opens anywhere.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
    ASSERT_EQ(Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024), 0) << Mix_GetError();
    ASSERT_EQ(TTF_Init(), 0) << TTF_GetError();

    testing_support::FakeServices services;
    platform::SdlPictureSource pictures(kAssets.string());
    platform::PlistParticleSource particles(kAssets.string(), pictures);
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const std::string path = (kAssets / name).string();
        ASSERT_TRUE(fs::is_regular_file(path));
        if (endsWith(name, ".png")) {
            SDL_Surface* surface = IMG_Load(path.c_str());
            EXPECT_NE(surface, nullptr) << IMG_GetError();
            SDL_FreeSurface(surface);
        } else if (name == "BGM.mp3") {
            Mix_Music* music = Mix_LoadMUS(path.c_str());
            EXPECT_NE(music, nullptr) << Mix_GetError();
            Mix_FreeMusic(music);
        } else if (endsWith(name, ".mp3") || endsWith(name, ".wav")) {
            Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
            EXPECT_NE(chunk, nullptr) << Mix_GetError();
            Mix_FreeChunk(chunk);
        } else if (endsWith(name, ".ttf")) {
            TTF_Font* font = TTF_OpenFont(path.c_str(), 50);
            EXPECT_NE(font, nullptr) << TTF_GetError();
            TTF_CloseFont(font);
        } else {
            EXPECT_NE(particles.particles(name), nullptr);
        }
    }
    EXPECT_TRUE(services.log.lines.empty()) << services.log.lines.front();

    TTF_Quit();
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

/// Fairness at each level's speed: a box stays on the line long enough to be hit, boxes are narrow
/// enough for the side lanes, and boxes following each other on a lane never touch.
TEST(Assets, EveryLevelsBoxesAreFair) {
    constexpr double kMinHitWindow = 0.120;  // seconds
    constexpr double kMinClearance = 10;     // design units between boxes on one lane
    constexpr double kMaxBoxWidth = 90;

    testing_support::FakeServices services;
    platform::SdlPictureSource pictures(kAssets.string());
    const engine::PicturePtr line = pictures.picture("Line.png");
    ASSERT_NE(line, nullptr);

    ASSERT_EQ(kLevelTable.size(), 35u);
    for (const LevelRow& row : kLevelTable) {
        SCOPED_TRACE("level " + std::to_string(row.level));
        const double speed = std::abs(row.endY - row.startY) / row.fallDuration;
        const double gap = speed * row.releaseInterval;
        auto size = [&](int box) {
            const engine::PicturePtr picture = pictures.picture(row.releasePicture(box));
            EXPECT_NE(picture, nullptr) << row.releasePicture(box);
            return picture ? engine::Size{static_cast<float>(picture->width),
                                          static_cast<float>(picture->height)}
                           : engine::Size{};
        };
        auto slanted = [&](int box) {
            return row.laneOffset(box).start != row.laneOffset(box).end;
        };
        auto sameLane = [&](int a, int b) {
            return slanted(a) || slanted(b) || row.laneOffset(a).start == row.laneOffset(b).start;
        };
        for (int k = 1; k <= row.boxTotal; ++k) {
            SCOPED_TRACE("box " + std::to_string(k));
            const engine::Size box = size(k);
            EXPECT_LE(box.width, kMaxBoxWidth);
            EXPECT_GE((box.height + line->height) / speed, kMinHitWindow);
            // The next box on the same lane, going round the release order.
            for (int steps = 1; steps <= row.boxTotal; ++steps) {
                const int next = (k - 1 + steps) % row.boxTotal + 1;
                if (sameLane(k, next)) {
                    const double clearance = gap * steps - (box.height + size(next).height) / 2;
                    EXPECT_GT(clearance, kMinClearance) << "next box on the lane: " << next;
                    break;
                }
            }
        }
    }
}

}  // namespace
