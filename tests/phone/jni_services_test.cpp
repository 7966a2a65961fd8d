// The phone's services that go through the Java VM, each against a real host object: assets read
// through the reader the host hands over, bounded and checked as files on disk are, and sound
// through a host audio class that is not there.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/director.h"
#include "platform/jni/jni_asset_reader.h"
#include "platform/jni/jni_audio.h"
#include "platform/jni/jni_host.h"
#include "support/fake_services.h"
#include "test_jvm.h"

namespace {

using platform::BoundedRead;
using testing::ElementsAre;
using testing::HasSubstr;

/// A Java org.lasertap.test.FolderAssets over `folder`, as a local reference.
jobject folderAssets(jni_test::TestJvm& jvm, const std::string& folder) {
    JNIEnv* env = jvm.env();
    jclass type = jvm.hostClass("org/lasertap/test/FolderAssets");
    jmethodID make = env->GetMethodID(type, "<init>", "(Ljava/lang/String;)V");
    jstring where = env->NewStringUTF(folder.c_str());
    jobject reader = env->NewObject(type, make, where);
    // Reports an exception from the Java constructor before the object is used.
    jni_test::check(env, "new FolderAssets");
    env->DeleteLocalRef(where);
    env->DeleteLocalRef(type);
    // The caller owns this local reference and has to delete it.
    return reader;
}

/// Sends the engine's log lines to `log` while it lives.
struct LogInto {
    // Only the log is set; the other services keep their defaults. The engine is given the log's
    // address, so the log must outlive this object.
    explicit LogInto(testing_support::RecordingLog& log) {
        engine::Services services;
        services.log = &log;
        engine::Director::instance().setServices(services);
    }
    // Puts empty services in place, so the engine, which lives on, does not keep a pointer to a
    // finished test's log. Services set earlier are not restored.
    ~LogInto() { engine::Director::instance().setServices({}); }
};

TEST(JniServices, AssetsAreReadThroughTheHostsReaderWithinTheirLimit) {
    // The VM has to be up before jniHostMethods() is dereferenced, since creating it also loads
    // the game library.
    jni_test::TestJvm& jvm = jni_test::TestJvm::instance();
    JNIEnv* env = jvm.env();
    const std::string vmBefore = jni_test::TestJvm::output();
    jobject java = folderAssets(jvm, LASERTAP_ASSETS_DIR);
    platform::JniAssetReader reader(*platform::jniHostMethods(), env, java);
    // The caller's reference goes before the first read, so the reads below work only if the
    // reader holds one of its own.
    env->DeleteLocalRef(java);
    ASSERT_TRUE(reader.ok());

    const std::string file = "L1_bg.png";
    std::ifstream in(std::string(LASERTAP_ASSETS_DIR) + "/" + file, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // Shows that the file was really read, and keeps the size minus one below from wrapping round
    // at zero.
    ASSERT_GT(bytes.size(), 100u);
    struct Case {
        const char* name;
        std::string file;
        std::size_t limit;
        BoundedRead::Status status;
        std::string problem;
        std::string bytes;
    };
    // The limit is inclusive. For a file of 5000 bytes, a limit of 5000 gives Ok, while 4999 gives
    // TooLarge, the problem "larger than 4999 bytes" and still the first 4999 bytes. A missing
    // asset and a throwing reader have different statuses, and both return no bytes.
    const Case cases[] = {
        {"within its limit", file, bytes.size(), BoundedRead::Status::Ok, "", bytes},
        {"one byte beyond", file, bytes.size() - 1, BoundedRead::Status::TooLarge,
         "larger than " + std::to_string(bytes.size() - 1) + " bytes",
         bytes.substr(0, bytes.size() - 1)},
        {"missing", "missing.png", 1000, BoundedRead::Status::Missing, "no such asset", ""},
        {"the reader throws", "unreadable.png", 1000, BoundedRead::Status::Failed,
         "java.io.IOException: the asset store is broken", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const BoundedRead read = reader.read(c.file, c.limit);
        EXPECT_EQ(read.status, c.status);
        EXPECT_EQ(read.problem, c.problem);
        EXPECT_EQ(read.bytes, c.bytes);
        // A Java exception must end up in the result's problem text and not stay pending, where it
        // would upset the next JNI call.
        EXPECT_FALSE(env->ExceptionCheck());
    }
    // Looks only at what was printed since vmBefore, so warnings from earlier tests in the process
    // do not count here.
    const std::string printed = jni_test::TestJvm::output().substr(vmBefore.size());
    EXPECT_EQ(printed.find("WARNING"), std::string::npos) << printed;
}

TEST(JniServices, AnObjectWithoutTheReadMethodIsNoReader) {
    jni_test::TestJvm& jvm = jni_test::TestJvm::instance();
    JNIEnv* env = jvm.env();
    jclass type = jvm.hostClass("org/lasertap/test/NotAReader");
    // AllocObject creates the instance without running a constructor, so the class needs no
    // particular one.
    jobject notAReader = env->AllocObject(type);
    env->DeleteLocalRef(type);
    EXPECT_FALSE(platform::JniAssetReader(*platform::jniHostMethods(), env, notAReader).ok());
    // A null object has to be refused in the same way, through ok(), without a crash.
    EXPECT_FALSE(platform::JniAssetReader(*platform::jniHostMethods(), env, nullptr).ok());
    env->DeleteLocalRef(notAReader);
    // A failed method lookup raises a Java error, so this checks that refusing the object also
    // cleared it.
    EXPECT_FALSE(env->ExceptionCheck());
}

TEST(JniServices, WithoutTheHostsAudioClassSoundIsSilentWithOneLinePerOperation) {
    // Called for its effect alone: it starts the VM and loads the library on first use.
    jni_test::TestJvm::instance();
    testing_support::RecordingLog log;
    // Declared after the log and before the audio, so it is destroyed between them and the log is
    // still in place while the audio goes away.
    LogInto into(log);
    platform::JniAudio audio(*platform::jniHostMethods(), "org/lasertap/test/NoSuchAudio");
    // Two rounds of three operations make six calls, yet three lines are expected: the second
    // round must add none.
    for (int round = 0; round < 2; ++round) {
        audio.playBackgroundMusic("BGM.mp3", true);
        // With no class to play the effect, the returned id is 0.
        EXPECT_EQ(audio.playEffect("Click.mp3", false, 1, 0, 1), 0u);
        audio.pauseAllEffects();
    }
    // ElementsAre wants exactly these lines in the order of the first calls. Each holds the
    // method's name and JNI signature, so a changed parameter list fails here too.
    EXPECT_THAT(log.lines, ElementsAre(HasSubstr("playBackgroundMusic(Ljava/lang/String;Z)V"),
                                       HasSubstr("playEffect(Ljava/lang/String;ZFFF)I"),
                                       HasSubstr("pauseAllEffects()V")));
}

}  // namespace
