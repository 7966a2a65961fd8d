/*
 * Stands in for the engine's services in tests: pictures, fonts and particles are made up in
 * memory, audio calls and stored values are recorded for the test to read. Constructing
 * FakeServices resets the shared Director and connects it to these fakes and a view; destroying it
 * disconnects them. Because the Director is one shared instance, a second FakeServices alive at
 * the same time would replace the first one's services. Time moves only when a test runs frames.
 */
#include "support/fake_services.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace testing_support {

namespace {

bool listed(const std::vector<std::string>& list, const std::string& name) {
    return std::find(list.begin(), list.end(), name) != list.end();
}

// Stream formatting keeps the recorded calls short: 1.0f becomes "1", where std::to_string would
// give "1.000000".
std::string number(float value) {
    std::ostringstream out;
    out << value;
    return out.str();
}

class FakePicture : public engine::Picture {};
class FakeFont : public engine::Font {};

}  // namespace

engine::PicturePtr FakePictures::picture(const std::string& file) {
    if (listed(missing, file)) {
        return nullptr;
    }
    auto picture = std::make_shared<FakePicture>();
    picture->name = file;
    auto size = sizes.find(file);
    // A file without an entry in sizes is 100 x 100; a listed size loses its fraction in the cast.
    picture->width = size == sizes.end() ? 100 : static_cast<int>(size->second.width);
    picture->height = size == sizes.end() ? 100 : static_cast<int>(size->second.height);
    return picture;
}

engine::PicturePtr FakePictures::pictureFromMemory(const std::string& key,
                                                   const std::vector<unsigned char>& bytes) {
    if (bytes.empty()) {
        return nullptr;
    }
    auto picture = std::make_shared<FakePicture>();
    picture->name = key;
    picture->width = picture->height = 8;
    return picture;
}

engine::FontPtr FakeFonts::font(const std::string& file, int size) {
    if (listed(missing, file)) {
        return nullptr;
    }
    auto font = std::make_shared<FakeFont>();
    font->file = file;
    font->size = size;
    return font;
}

engine::PicturePtr FakeFonts::renderText(const engine::Font& font, const std::string& text,
                                         engine::Color3B /*color*/) {
    // Counted before the empty check, so a request that returns null still counts.
    ++renderCount;
    if (text.empty()) {
        return nullptr;
    }
    auto picture = std::make_shared<FakePicture>();
    picture->name = text;
    // Width is 20 per byte of text, so "Level" is 100 wide at any font size; only the height
    // follows the font.
    picture->width = static_cast<int>(20 * text.size());
    picture->height = font.size;
    return picture;
}

void RecordingAudio::playBackgroundMusic(const std::string& file, bool loop) {
    calls.push_back("playBackgroundMusic " + file + " loop=" + (loop ? "1" : "0"));
}
void RecordingAudio::pauseBackgroundMusic() {
    calls.emplace_back("pauseBackgroundMusic");
}
void RecordingAudio::resumeBackgroundMusic() {
    calls.emplace_back("resumeBackgroundMusic");
}
unsigned RecordingAudio::playEffect(const std::string& file, bool loop, float pitch, float pan,
                                    float gain) {
    calls.push_back("playEffect " + file + " loop=" + (loop ? "1" : "0") +
                    " pitch=" + number(pitch) + " pan=" + number(pan) + " gain=" + number(gain));
    // The id is the number of calls recorded so far, music and pauses included: an effect played
    // after two other calls gets 3.
    return static_cast<unsigned>(calls.size());
}
void RecordingAudio::pauseAllEffects() {
    calls.emplace_back("pauseAllEffects");
}
void RecordingAudio::resumeAllEffects() {
    calls.emplace_back("resumeAllEffects");
}

int MemoryStore::getIntegerForKey(const std::string& key, int defaultValue) {
    auto found = values.find(key);
    return found == values.end() ? defaultValue : found->second;
}

void MemoryStore::setIntegerForKey(const std::string& key, int value) {
    values[key] = value;
    // Every write is listed, even one that leaves the value unchanged; storing 3 under "level"
    // adds "level 3".
    writes.push_back(key + " " + std::to_string(value));
}

std::shared_ptr<const engine::ParticleConfig> FakeParticles::particles(const std::string& file) {
    if (listed(missing, file)) {
        return nullptr;
    }
    return std::make_shared<engine::ParticleConfig>();
}

FakeServices::FakeServices(float frameWidth, float frameHeight) {
    auto& director = engine::Director::instance();
    // Clears what an earlier test left in the shared Director before this object's services and
    // view go in.
    director.reset();
    director.setServices(services());
    ads::setHostBridge(&host);
    auto view = std::make_unique<engine::View>("test", engine::Size{frameWidth, frameHeight});
    view->setDesignResolutionSize(768, 1024, engine::ResolutionPolicy::FixedHeight);
    director.setView(std::move(view));
}

FakeServices::~FakeServices() {
    // Reset runs while the fakes are still installed and alive; the services and host bridge are
    // then cleared so that no pointer to this object's members outlives it.
    engine::Director::instance().reset();
    engine::Director::instance().setServices({});
    ads::setHostBridge(nullptr);
}

engine::Services FakeServices::services() {
    // These point into this object, so they are valid only during its lifetime.
    return {&pictures, &fonts, &particles, &audio, &store, &log};
}

void FakeServices::runFrames(int frames) {
    for (int i = 0; i < frames; ++i) {
        // Each frame is a fixed 1/60 second, independent of the real clock.
        engine::Director::instance().update(1.0f / 60);
    }
}

void FakeServices::runSeconds(double seconds) {
    // Rounds to the nearest frame: 0.5 seconds is 30 frames, and 0.01 seconds (0.6 of a frame) is
    // 1.
    runFrames(static_cast<int>(std::lround(seconds * 60)));
}

}  // namespace testing_support
