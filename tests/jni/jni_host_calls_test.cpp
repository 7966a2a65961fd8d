// The game's host calls through the JNI bridge, against a real Java VM: the host activity, a host
// whose methods throw, a class without the methods and a missing class, from the game thread and
// from a native thread the VM has never seen.

#include <gtest/gtest.h>

#include <jni.h>

#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "ads/ad_call_jni.h"
#include "ads/host_bridge.h"
#include "engine/director.h"
#include "engine/events.h"
#include "gameplay/level_scene.h"
#include "platform/jni/jni_host.h"
#include "platform/jni/jni_host_bridge.h"
#include "platform/jni/jni_host_methods.h"
#include "platform/jni/jni_version.h"
#include "shell/globals.h"
#include "shell/screens.h"
#include "support/fake_services.h"
#include "test_jvm.h"

namespace {

constexpr const char* kThrowing = "org/lasertap/test/ThrowingHost";
constexpr const char* kWithoutMethods = "org/lasertap/test/HostWithoutMethods";
constexpr const char* kMissing = "org/lasertap/test/NoSuchHost";
/// More than the local references a thread may hold before the checked VM warns.
constexpr int kCallsPerThread = 40;

/// A static int field of a host class and the change expected in it.
struct Counter {
    const char* field;
    int change;
};

class JNIHostCalls : public ::testing::Test {
  protected:
    JNIHostCalls() : jvm(jni_test::TestJvm::instance()) { resetGameGlobals(); }
    ~JNIHostCalls() override { resetGameGlobals(); }

    /// The library's bridge to the host activity, or a bridge to another class through the
    /// library's lookup.
    ads::HostBridge* hostFor(const char* classPath) {
        platform::JniHostMethods* methods = platform::jniHostMethods();
        if (!classPath || !methods) {
            return platform::jniHostBridge();
        }
        redirect = std::make_unique<platform::JniHostBridge>(*methods, classPath);
        return redirect.get();
    }
    static void useHost(ads::HostBridge* host) { ads::setHostBridge(host); }

    /// What reaches the host in play: two level-complete popups, the second asking for an ad,
    /// then the back key on the home screen. The game goes on after each.
    void playToTheHost() {
        auto& director = engine::Director::instance();
        for (const int level : {8, 9}) {
            director.runWithScene(screens::level(level));
            auto* scene = dynamic_cast<LevelScene*>(layer());
            ASSERT_NE(scene, nullptr);
            scene->LevelComplete(0);
            EXPECT_NE(scene->popupTitle, nullptr) << "level " << level;
            EXPECT_NE(scene->popupMenu, nullptr) << "level " << level;
        }
        director.runWithScene(screens::home());
        director.keyPressed(engine::kKeyBack);
        director.keyReleased(engine::kKeyBack);
        testing_support::FakeServices::runFrames(2);
        ASSERT_NE(layer(), nullptr);
        EXPECT_STREQ(layer()->className(), "HelloWorld");
        EXPECT_FALSE(director.isInTransition());
    }

    /// The host lines the game logged.
    std::vector<std::string> hostLog() const {
        std::vector<std::string> lines;
        for (const std::string& line : services.log.lines) {
            if (line.starts_with("host call")) {
                lines.push_back(line);
            }
        }
        return lines;
    }

    void expectCleanVm(const std::string& outputBefore) {
        EXPECT_FALSE(jvm.env()->ExceptionCheck()) << "an exception is pending";
        const std::string printed = jni_test::TestJvm::output().substr(outputBefore.size());
        EXPECT_EQ(printed.find("WARNING"), std::string::npos) << printed;
    }

    static engine::Layer* layer() {
        engine::Scene* scene = engine::Director::instance().runningScene();
        if (!scene || scene->children().empty()) {
            return nullptr;
        }
        return dynamic_cast<engine::Layer*>(scene->children().front().get());
    }

    jni_test::TestJvm& jvm;
    testing_support::FakeServices services;
    std::unique_ptr<platform::JniHostBridge> redirect;
};

TEST_F(JNIHostCalls, EachOperationCallsItsHostMethodOnceAndAFailingHostChangesNothing) {
    struct Case {
        const char* name;
        const char* classPath;  // null: the host activity, with no redirection
        const char* counted;    // the class whose counters are read, or null
        std::vector<Counter> counters;
        std::vector<std::string> log;
    };
    const Case cases[] = {
        {"the host activity",
         nullptr,
         LASERTAP_HOST_ACTIVITY_CLASS,
         {{"interstitials", 1}, {"backButtons", 1}},
         {}},
        {"a host whose methods throw",
         kThrowing,
         kThrowing,
         {{"interstitials", 1}, {"backButtons", 1}},
         {"host call threw java.lang.IllegalStateException: no ad loaded",
          "host call threw java.lang.UnsupportedOperationException: back key not handled"}},
        {"a class without the methods", kWithoutMethods, kWithoutMethods, {{"calls", 0}}, {}},
        {"a missing class", kMissing, nullptr, {}, {}},
    };
    ASSERT_NE(platform::jniHostBridge(), nullptr) << "the library's JNI_OnLoad has run";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string outputBefore = jni_test::TestJvm::output();
        std::vector<int> before;
        for (const Counter& counter : c.counters) {
            before.push_back(jvm.staticInt(c.counted, counter.field));
        }
        useHost(hostFor(c.classPath));
        services.log.lines.clear();
        resetGameGlobals();

        playToTheHost();

        for (std::size_t i = 0; i < c.counters.size(); ++i) {
            EXPECT_EQ(jvm.staticInt(c.counted, c.counters[i].field) - before[i],
                      c.counters[i].change)
                << c.counters[i].field;
        }
        EXPECT_EQ(hostLog(), c.log);
        expectCleanVm(outputBefore);
    }
}

TEST_F(JNIHostCalls, ANativeThreadTheVmHasNeverSeenIsAttachedForItsCallsAndDetachedAtItsEnd) {
    JNIEnv* env = jvm.env();
    // The VM's own lookup does not see the host classes: only the app's loader does.
    jclass own = env->FindClass(LASERTAP_HOST_ACTIVITY_CLASS);
    env->ExceptionClear();
    ASSERT_EQ(own, nullptr);
    JavaVM* vm = nullptr;
    ASSERT_EQ(env->GetJavaVM(&vm), JNI_OK);

    struct Case {
        const char* name;
        const char* classPath;
        const char* counted;
        int logLines;
    };
    const Case cases[] = {
        {"the host activity", nullptr, LASERTAP_HOST_ACTIVITY_CLASS, 0},
        {"a host whose methods throw", kThrowing, kThrowing, kCallsPerThread + 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string outputBefore = jni_test::TestJvm::output();
        const int ads = jvm.staticInt(c.counted, "interstitials");
        const int backs = jvm.staticInt(c.counted, "backButtons");
        useHost(hostFor(c.classPath));
        services.log.lines.clear();

        jint stateBefore = JNI_OK, stateAfter = JNI_EDETACHED;
        bool pending = true;
        jobject javaThread = nullptr;
        std::thread caller([&] {
            void* threadEnv = nullptr;
            stateBefore = vm->GetEnv(&threadEnv, platform::kJniVersion);
            // Many calls, as a game thread makes them: references are not left behind.
            for (int call = 0; call < kCallsPerThread; ++call) {
                AdCall_Jni::showFullScreenAd();
            }
            AdCall_Jni::BackButtonClicked();
            stateAfter = vm->GetEnv(&threadEnv, platform::kJniVersion);
            if (stateAfter != JNI_OK) {
                return;
            }
            auto* attached = static_cast<JNIEnv*>(threadEnv);
            pending = attached->ExceptionCheck();
            jclass threadType = attached->FindClass("java/lang/Thread");
            jmethodID current =
                attached->GetStaticMethodID(threadType, "currentThread", "()Ljava/lang/Thread;");
            jobject self = attached->CallStaticObjectMethod(threadType, current);
            if (attached->ExceptionCheck()) {
                attached->ExceptionClear();
            } else {
                javaThread = attached->NewGlobalRef(self);
            }
            attached->DeleteLocalRef(self);
            attached->DeleteLocalRef(threadType);
        });
        caller.join();

        EXPECT_EQ(stateBefore, JNI_EDETACHED);
        ASSERT_EQ(stateAfter, JNI_OK);
        EXPECT_FALSE(pending) << "an exception is pending on the native thread";
        EXPECT_EQ(jvm.staticInt(c.counted, "interstitials") - ads, kCallsPerThread);
        EXPECT_EQ(jvm.staticInt(c.counted, "backButtons") - backs, 1);
        EXPECT_EQ(hostLog().size(), static_cast<std::size_t>(c.logLines));

        // Detached when it ended: its Java thread is no longer alive.
        jclass threadType = env->FindClass("java/lang/Thread");
        jmethodID isAlive = env->GetMethodID(threadType, "isAlive", "()Z");
        ASSERT_NE(javaThread, nullptr);
        EXPECT_FALSE(env->CallBooleanMethod(javaThread, isAlive));
        ASSERT_FALSE(env->ExceptionCheck());
        env->DeleteLocalRef(threadType);
        env->DeleteGlobalRef(javaThread);

        // The game goes on, on its own thread.
        playToTheHost();
        expectCleanVm(outputBefore);
    }
}

TEST_F(JNIHostCalls, WithoutTheAppsClassLoaderTheBridgeSeesOnlyTheThreadsOwnClasses) {
    // As when the host activity class was not found while the library loaded.
    JavaVM* vm = nullptr;
    ASSERT_EQ(jvm.env()->GetJavaVM(&vm), JNI_OK);
    platform::JniHostMethods bridge(vm, nullptr, nullptr);
    const std::string outputBefore = jni_test::TestJvm::output();
    struct Case {
        const char* classPath;
        const char* method;
        bool found;
    };
    const Case cases[] = {
        {"java/lang/System", "gc", true},
        {LASERTAP_HOST_ACTIVITY_CLASS, "showInterstitial", false},
        {kThrowing, "showInterstitial", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.classPath) + "." + c.method);
        platform::StaticMethodInfo info;
        ASSERT_EQ(bridge.getStaticMethodInfo(info, c.classPath, c.method, "()V"), c.found);
        if (c.found) {
            bridge.callStaticVoidMethod(info);
            bridge.deleteLocalRef(info);
        }
        expectCleanVm(outputBefore);
    }
}

}  // namespace
