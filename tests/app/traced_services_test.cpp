/*
 * Checks two tracing wrappers, one around a sound engine and one around a settings store, by
 * comparing the lines they print with what reaches the object they wrap. Calls go into a wrapper,
 * which forwards them to a fake and prints to a shared temporary file that the tests read back.
 * Audio lines follow each call, while a store line depends on what the wrapped store reports as
 * unsaved or still pending. A store that answers late therefore needs an announce call after its
 * answer before the outcome is printed.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/host/event_lines.h"
#include "app/host/traced_audio.h"
#include "app/host/traced_store.h"
#include "support/fake_services.h"

namespace {

/// The event stream written into a temporary file, read back as lines.
class CapturedLines {
  public:
    CapturedLines() : file_(std::tmpfile()), out(file_) {}
    ~CapturedLines() { std::fclose(file_); }

    std::vector<std::string> lines() const {
        // Going back to the start flushes what was written and allows the switch from writing to
        // reading, which C requires on an update stream. Reading on to the end of the file then
        // lets printing resume after the last line, so a test can call this between two traced
        // calls.
        std::rewind(file_);
        std::string text;
        // An int holds EOF apart from every byte value; a char could confuse the two.
        for (int c; (c = std::fgetc(file_)) != EOF;) {
            text.push_back(static_cast<char>(c));
        }
        std::vector<std::string> result;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);) {
            result.push_back(line);
        }
        return result;
    }

  private:
    std::FILE* file_;

  public:
    // Declared after file_ because members are initialised in declaration order and this one is
    // built from file_. Moved above it, it would receive an uninitialised pointer.
    app::EventLines out;
};

using Music = app::TracedAudio::Music;

TEST(TracedAudioTest, PrintsEachCallForwardsItAndTracksTheState) {
    struct Case {
        const char* name;
        std::function<void(engine::AudioEngine&)> calls;
        std::vector<std::string> lines;
        Music music;
        bool effectsPaused;
    };
    const Case cases[] = {
        {"nothing played", [](engine::AudioEngine&) {}, {}, Music::None, false},
        {"pausing and resuming no music leaves none",
         [](engine::AudioEngine& a) {
             // Both calls are printed and forwarded although there is no music to act on; only the
             // tracked state ignores them. A resume that set Playing unconditionally would fail
             // here.
             a.pauseBackgroundMusic();
             a.resumeBackgroundMusic();
         },
         {"audio: pauseBackgroundMusic", "audio: resumeBackgroundMusic"},
         Music::None,
         false},
        {"launch music",
         [](engine::AudioEngine& a) { a.playBackgroundMusic("BGM.mp3", true); },
         {"audio: playBackgroundMusic BGM.mp3 loop=1"},
         Music::Playing,
         false},
        {"switched off",
         [](engine::AudioEngine& a) {
             a.playBackgroundMusic("BGM.mp3", true);
             // Effects and music are paused separately and tracked separately, so this order and
             // the reverse one in the next case must both work.
             a.pauseAllEffects();
             a.pauseBackgroundMusic();
         },
         {"audio: playBackgroundMusic BGM.mp3 loop=1", "audio: pauseAllEffects",
          "audio: pauseBackgroundMusic"},
         Music::Paused,
         true},
        {"off and on again",
         [](engine::AudioEngine& a) {
             a.playBackgroundMusic("BGM.mp3", false);
             a.pauseBackgroundMusic();
             a.pauseAllEffects();
             a.resumeBackgroundMusic();
             a.resumeAllEffects();
         },
         {"audio: playBackgroundMusic BGM.mp3 loop=0", "audio: pauseBackgroundMusic",
          "audio: pauseAllEffects", "audio: resumeBackgroundMusic", "audio: resumeAllEffects"},
         Music::Playing,
         false},
        {"effects with their arguments in shortest form",
         [](engine::AudioEngine& a) {
             a.playEffect("Click.mp3", false, 1.0f, 0.0f, 1.0f);
             // 1.1f and 0.3f have no exact binary form. Widened to double and printed in full,
             // 1.1f would read 1.10000002384..., so the expected "1.1" requires the shortest text
             // that identifies the float.
             a.playEffect("Wrong_tap.wav", true, 1.1f, -0.25f, 0.3f);
         },
         {"audio: playEffect Click.mp3 loop=0 pitch=1 pan=0 gain=1",
          "audio: playEffect Wrong_tap.wav loop=1 pitch=1.1 pan=-0.25 gain=0.3"},
         Music::None,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CapturedLines captured;
        testing_support::RecordingAudio inner;
        // A new wrapper for each case starts again from no music and unpaused effects, so no state
        // carries over between rows.
        app::TracedAudio audio(captured.out, &inner);
        c.calls(audio);
        EXPECT_EQ(captured.lines(), c.lines);
        EXPECT_EQ(audio.music(), c.music);
        EXPECT_EQ(audio.effectsPaused(), c.effectsPaused);
        // The sound engine gets exactly the calls printed.
        ASSERT_EQ(inner.calls.size(), c.lines.size());
        // The size assertion above ends the test on a mismatch, so i is a valid index into both
        // lists. The recorder notes calls without the "audio: " prefix, which is added here for
        // the comparison.
        for (std::size_t i = 0; i < c.lines.size(); ++i) {
            EXPECT_EQ("audio: " + inner.calls[i], c.lines[i]);
        }
    }
}

TEST(TracedAudioTest, WorksWithoutASoundEngine) {
    CapturedLines captured;
    app::TracedAudio audio(captured.out, nullptr);
    // With no engine to give an effect id the result is 0, yet the call is still printed: it is
    // the first of the two lines counted below.
    EXPECT_EQ(audio.playEffect("Tap_Sound.mp3", false, 1, 0, 1), 0u);
    audio.playBackgroundMusic("BGM.mp3", true);
    EXPECT_EQ(audio.music(), Music::Playing);
    EXPECT_EQ(captured.lines().size(), 2u);
    EXPECT_STREQ(app::musicWord(Music::None), "none");
    EXPECT_STREQ(app::musicWord(Music::Playing), "playing");
    EXPECT_STREQ(app::musicWord(Music::Paused), "paused");
}

TEST(TracedStoreTest, PrintsEveryWriteAndNoReadAndWritesThrough) {
    CapturedLines captured;
    testing_support::MemoryStore inner;
    // Put straight into the wrapped store, so this value causes no line and the read below can
    // only find it by passing through the wrapper.
    inner.values["Unlock_03"] = 7;
    app::TracedStore store(captured.out, inner);
    EXPECT_EQ(store.getIntegerForKey("Unlock_03", 0), 7);
    EXPECT_EQ(store.getIntegerForKey("Unlock_04", -1), -1);
    store.setIntegerForKey("Unlock_02", 1);
    // Setting the same value again is printed again; repeats are not merged.
    store.setIntegerForKey("Unlock_02", 1);
    store.setIntegerForKey("Unlock_35", -20);
    EXPECT_EQ(captured.lines(),
              (std::vector<std::string>{"store: set Unlock_02 1", "store: set Unlock_02 1",
                                        "store: set Unlock_35 -20"}));
    EXPECT_EQ(inner.values["Unlock_02"], 1);
    EXPECT_EQ(inner.values["Unlock_35"], -20);
}

/// A store whose saves can be refused: a set value stays unsaved while `refusing`, and the set
/// calls `onSet` once its value is kept (durable or not).
class RefusingStore : public engine::SettingsStore {
  public:
    bool refusing = false;
    std::function<void(const std::string& key)> onSet;
    std::map<std::string, int> values;

    int getIntegerForKey(const std::string& key, int defaultValue) override {
        // Looking before indexing matters, since operator[] would add a missing key with value 0
        // and the default would be lost on the next read.
        return values.contains(key) ? values[key] : defaultValue;
    }
    void setIntegerForKey(const std::string& key, int value) override {
        values[key] = value;
        unsaved_.insert(key);
        // Each set tries to save every waiting key, not just its own. Once refusing is lifted,
        // setting Unlock_04 thus also makes Unlock_02 and Unlock_03 durable.
        saveUnsaved();
        if (onSet) {
            onSet(key);
        }
    }
    std::vector<std::string> unsavedKeys() const override {
        return {unsaved_.begin(), unsaved_.end()};
    }
    bool saveUnsaved() override {
        if (!refusing) {
            unsaved_.clear();
        }
        // True also when nothing was waiting.
        return unsaved_.empty();
    }

  private:
    std::set<std::string> unsaved_;
};

TEST(TracedStoreTest, AWriteIsAnnouncedOnlyOnceTheStoreHasItDurable) {
    CapturedLines captured;
    RefusingStore inner;
    app::TracedStore store(captured.out, inner);
    // The line comes after the store has saved, never while the save is under way.
    inner.onSet = [&](const std::string&) { EXPECT_EQ(captured.lines().size(), 0u); };
    // The callback runs inside this call, after the value is kept but before the wrapper gets
    // control back, so it must still see an empty trace.
    store.setIntegerForKey("Unlock_02", 1002);
    EXPECT_EQ(captured.lines(), (std::vector<std::string>{"store: set Unlock_02 1002"}));
}

TEST(TracedStoreTest, AnUnsavedWriteIsSaidSoAndAnnouncedAtTheSaveThatMakesItDurable) {
    using Lines = std::vector<std::string>;
    const struct {
        const char* name;
        std::function<void(app::TracedStore&)> retry;
        Lines retried;
    } cases[] = {
        {"the next set",
         [](app::TracedStore& store) { store.setIntegerForKey("Unlock_04", 1004); },
         {"store: set Unlock_03 1003", "store: set Unlock_02 1002", "store: set Unlock_04 1004"}},
        {"a save asked for by the host (background, exit)",
         [](app::TracedStore& store) { EXPECT_TRUE(store.saveUnsaved()); },
         {"store: set Unlock_03 1003", "store: set Unlock_02 1002"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CapturedLines captured;
        RefusingStore inner;
        app::TracedStore store(captured.out, inner);
        inner.refusing = true;
        store.setIntegerForKey("Unlock_02", 1002);
        store.setIntegerForKey("Unlock_03", 1003);
        // Setting Unlock_02 again moves it behind Unlock_03 in last-set order. That differs from
        // key order, so the expected lines can tell the two apart.
        store.setIntegerForKey("Unlock_02", 1002);
        // A failed retry prints nothing more: the trace keeps just the three lines of the sets.
        EXPECT_FALSE(store.saveUnsaved());
        const Lines refused{"store: unsaved Unlock_02 1002", "store: unsaved Unlock_03 1003",
                            "store: unsaved Unlock_02 1002"};
        EXPECT_EQ(captured.lines(), refused);
        EXPECT_EQ(store.unsavedKeys(), (std::vector<std::string>{"Unlock_02", "Unlock_03"}));

        // Announced in the order of their last sets.
        inner.refusing = false;
        // Unlock_02 was reported unsaved twice but is announced as set once, after Unlock_03.
        c.retry(store);
        Lines all = refused;
        all.insert(all.end(), c.retried.begin(), c.retried.end());
        EXPECT_EQ(captured.lines(), all);
        EXPECT_TRUE(store.unsavedKeys().empty());
    }
}

/// A store that hands its writes on and hears back later (as the page's storage does for the
/// game in its worker): a set is pending until answer(); every set hands the refused on again.
class HandingOnStore : public engine::SettingsStore {
  public:
    std::set<std::string> pending;
    std::set<std::string> refused;

    // Values are not kept here, so the 1002 in the later lines has to come from the wrapper's own
    // memory of the set.
    int getIntegerForKey(const std::string&, int defaultValue) override { return defaultValue; }
    void setIntegerForKey(const std::string& key, int) override {
        // The key passes through refused only so that saveUnsaved can move it to pending along
        // with those refused earlier.
        refused.insert(key);
        saveUnsaved();
    }
    std::vector<std::string> unsavedKeys() const override {
        // Pending and refused keys both count as unsaved; pendingKeys is what tells a write on its
        // way from one turned down.
        std::set<std::string> keys = pending;
        keys.insert(refused.begin(), refused.end());
        return {keys.begin(), keys.end()};
    }
    std::vector<std::string> pendingKeys() const override {
        return {pending.begin(), pending.end()};
    }
    bool saveUnsaved() override {
        pending.insert(refused.begin(), refused.end());
        refused.clear();
        // Handing on is not saving, so success is never reported here; it shows only when answer
        // takes the key out of both sets.
        return false;
    }
    void answer(const std::string& key, bool kept) {
        pending.erase(key);
        if (!kept) {
            refused.insert(key);
        }
    }
};

TEST(TracedStoreTest, AWriteHandedOnIsAnnouncedOnceItsAnswerComes) {
    using Lines = std::vector<std::string>;
    const struct {
        const char* name;
        bool kept;
        Lines answered;
    } cases[] = {
        {"kept", true, {"store: set Unlock_02 1002"}},
        {"refused", false, {"store: unsaved Unlock_02 1002"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CapturedLines captured;
        HandingOnStore inner;
        app::TracedStore store(captured.out, inner);
        store.setIntegerForKey("Unlock_02", 1002);
        store.announce();
        EXPECT_EQ(captured.lines(), Lines{}) << "nothing is known while the write is on its way";

        inner.answer("Unlock_02", c.kept);
        store.announce();
        // The second call finds the outcome already told and must add no line, for a kept write
        // and a refused one alike.
        store.announce();
        EXPECT_EQ(captured.lines(), c.answered) << "told once";
    }
}

TEST(TracedStoreTest, ARefusedWriteHandedOnAgainIsSetWhenKept) {
    CapturedLines captured;
    HandingOnStore inner;
    app::TracedStore store(captured.out, inner);
    store.setIntegerForKey("Unlock_02", 1002);
    inner.answer("Unlock_02", false);
    store.announce();
    // The next set hands both on; each is announced as its answer comes.
    store.setIntegerForKey("Unlock_03", 1003);
    // Both writes are on their way now, but only this one is answered. Its line comes out first
    // although Unlock_02 was set earlier, so one pending write does not hold back another.
    inner.answer("Unlock_03", true);
    store.announce();
    // Unlock_02 was not set again by the test; the retry came from the set of Unlock_03, and its
    // line still carries 1002.
    inner.answer("Unlock_02", true);
    store.announce();
    EXPECT_EQ(captured.lines(),
              (std::vector<std::string>{"store: unsaved Unlock_02 1002",
                                        "store: set Unlock_03 1003", "store: set Unlock_02 1002"}));
}

}  // namespace
