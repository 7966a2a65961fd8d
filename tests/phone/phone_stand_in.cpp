/*
 * Forwards calls over JNI to static methods of one Java class and turns what comes back into C++
 * strings and bytes. Void calls go through run, which finds the method, passes the arguments and
 * checks for a Java exception; pixels repeats those steps itself because it needs the returned
 * array. Strings and arrays made for a call are local references, which the method that made them
 * deletes once the call is back. The recorded audio calls and log lines are read from other host
 * classes as one string and split into lines.
 */
#include "phone_stand_in.h"

#include <sstream>

namespace phone_test {

namespace {

constexpr const char* kStandIn = "org/lasertap/test/PhoneStandIn";
// Shared by every StandIn of the process and never reset, since the launch it records cannot be
// undone.
bool launchedHere = false;

}  // namespace

// A final newline adds no empty entry, so "a\nb\n" gives two lines, while a blank line in the
// middle is kept as an empty string.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> result;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        result.push_back(line);
    }
    return result;
}

StandIn::StandIn() : jvm_(jni_test::TestJvm::instance()), env_(jvm_.env()) {}

// The variadic JNI call does not check its arguments, so their types and order must match the
// signature: "(I[I[F[F)V" needs one jint, then an int array and two float arrays.
template <typename... Args>
void StandIn::run(const char* method, const char* signature, Args... args) {
    jclass type = jvm_.hostClass(kStandIn);
    jmethodID id = env_->GetStaticMethodID(type, method, signature);
    // A failed lookup leaves an exception pending and a null id, so it has to be caught before the
    // call uses the id.
    jni_test::check(env_, method);
    env_->CallStaticVoidMethod(type, id, args...);
    // DeleteLocalRef is allowed while an exception is pending, so the class is released before the
    // check that may throw.
    env_->DeleteLocalRef(type);
    jni_test::check(env_, method);
}

jstring StandIn::string(const std::string& text) {
    jstring made = env_->NewStringUTF(text.c_str());
    jni_test::check(env_, "NewStringUTF");
    return made;
}

bool StandIn::launchedInThisProcess() {
    return launchedHere;
}

void StandIn::launch(int width, int height, const std::string& filesDir,
                     const std::string& assetsDir) {
    // Set before the call, so a launch that throws still counts as one.
    launchedHere = true;
    jstring files = string(filesDir);
    jstring assets = string(assetsDir);
    run("launch", "(IILjava/lang/String;Ljava/lang/String;)V", width, height, files, assets);
    env_->DeleteLocalRef(files);
    env_->DeleteLocalRef(assets);
}

void StandIn::frames(int count) {
    run("frames", "(I)V", count);
}

void StandIn::touches(Phase phase, const std::vector<Finger>& fingers) {
    const auto count = static_cast<jsize>(fingers.size());
    jintArray ids = env_->NewIntArray(count);
    jfloatArray xs = env_->NewFloatArray(count);
    jfloatArray ys = env_->NewFloatArray(count);
    // Finger keeps id, x and y side by side while Java takes three arrays, so each finger is
    // spread over the same index of all three.
    for (jsize i = 0; i < count; ++i) {
        const jint id = fingers[i].id;
        const jfloat x = fingers[i].x;
        const jfloat y = fingers[i].y;
        env_->SetIntArrayRegion(ids, i, 1, &id);
        env_->SetFloatArrayRegion(xs, i, 1, &x);
        env_->SetFloatArrayRegion(ys, i, 1, &y);
    }
    run("touches", "(I[I[F[F)V", static_cast<jint>(phase), ids, xs, ys);
    env_->DeleteLocalRef(ids);
    env_->DeleteLocalRef(xs);
    env_->DeleteLocalRef(ys);
}

void StandIn::backKey() {
    run("backKey", "()V");
}

void StandIn::background() {
    run("background", "()V");
}

void StandIn::foreground() {
    run("foreground", "()V");
}

std::vector<std::uint8_t> StandIn::pixels() {
    jclass type = jvm_.hostClass(kStandIn);
    jmethodID id = env_->GetStaticMethodID(type, "pixels", "()[B");
    jni_test::check(env_, "pixels");
    auto array = static_cast<jbyteArray>(env_->CallStaticObjectMethod(type, id));
    env_->DeleteLocalRef(type);
    jni_test::check(env_, "pixels");
    // A null array from Java becomes an empty vector, not an error.
    std::vector<std::uint8_t> pixels(array ? static_cast<std::size_t>(env_->GetArrayLength(array))
                                           : 0);
    if (array) {
        env_->GetByteArrayRegion(array, 0, static_cast<jsize>(pixels.size()),
                                 reinterpret_cast<jbyte*>(pixels.data()));
        env_->DeleteLocalRef(array);
    }
    return pixels;
}

void StandIn::call(const std::string& name, const std::string& where) {
    jstring method = string(name);
    jstring thread = string(where);
    run("call", "(Ljava/lang/String;Ljava/lang/String;)V", method, thread);
    env_->DeleteLocalRef(method);
    env_->DeleteLocalRef(thread);
}

std::vector<std::string> StandIn::takeAudioCalls() {
    return lines(jvm_.staticString(LASERTAP_HOST_AUDIO_CLASS, "takeCalls"));
}

std::string StandIn::audioThreads() {
    return jvm_.staticString(LASERTAP_HOST_AUDIO_CLASS, "callingThreads");
}

std::vector<std::string> StandIn::takeLogLines() {
    return lines(jvm_.staticString("android/util/Log", "takeLines"));
}

}  // namespace phone_test
