#pragma once

// The phone app of the tests, seen from C++: each call runs a static method of the Java class
// org.lasertap.test.PhoneStandIn, which makes the game's calls on its render thread, and reads
// what the host classes recorded (the audio class's calls, the system log's lines).

#include <cstdint>
#include <string>
#include <vector>

#include "test_jvm.h"

namespace phone_test {

enum class Phase { Began = 0, Moved = 1, Ended = 2, Cancelled = 3 };

struct Finger {
    int id;
    float x, y;
};

class StandIn {
  public:
    StandIn();

    void launch(int width, int height, const std::string& filesDir, const std::string& assetsDir);
    /// A process launches the game once: a test that needs the launch of its own skips when an
    /// earlier test of the process has launched it (ctest runs each test in a process of its
    /// own).
    static bool launchedInThisProcess();
    void frames(int count);
    void touches(Phase phase, const std::vector<Finger>& fingers);
    void backKey();
    void background();
    void foreground();
    /// The surface's pixels, RGBA, top row first.
    std::vector<std::uint8_t> pixels();
    /// One of the game's calls by name ("frame", "touchesBegan", "launchedWithoutAssets", ...)
    /// on the render thread ("render") or a thread of its own ("other").
    void call(const std::string& name, const std::string& where);

    /// The audio class's calls since the last take, as the headless runner prints them.
    std::vector<std::string> takeAudioCalls();
    /// The threads the audio calls came on, by name, comma-separated.
    std::string audioThreads();
    /// The system log's lines since the last take ("I laser-tap: text", "W laser-tap: text").
    std::vector<std::string> takeLogLines();

    jni_test::TestJvm& jvm() { return jvm_; }

  private:
    /// Calls PhoneStandIn.`method` (JNI `signature`) with `args`; throws when it threw.
    template <typename... Args>
    void run(const char* method, const char* signature, Args... args);
    jstring string(const std::string& text);

    jni_test::TestJvm& jvm_;
    JNIEnv* env_;
};

/// The lines of `text`, none for an empty text.
std::vector<std::string> lines(const std::string& text);

}  // namespace phone_test
