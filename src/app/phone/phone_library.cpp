// The entry point of liblasertap.so: when the Java VM loads it, the host calls are set up and the
// host game class's native methods are bound to the phone host. Each native method only unpacks
// its Java arguments and hands them to the PhoneHost, which decides whether the call may run.

#include <jni.h>

#include <algorithm>
#include <memory>
#include <string>

#include "app/phone/phone_host.h"
#include "engine/log.h"
#include "platform/jni/jni_asset_reader.h"
#include "platform/jni/jni_audio.h"
#include "platform/jni/jni_host.h"
#include "platform/jni/jni_log.h"
#include "platform/jni/jni_version.h"

namespace {

/// Everything the library runs, made when the VM loads it and kept for the process's life (the
/// VM never unloads a library whose class loader it keeps).
struct PhoneLibrary {
    explicit PhoneLibrary(platform::JniHostMethods& methods)
        : methods(methods),
          audio(methods, LASERTAP_HOST_AUDIO_CLASS),
          log(methods),
          host(audio, log, *platform::jniHostBridge()) {}

    platform::JniHostMethods& methods;
    platform::JniAudio audio;
    platform::JniLog log;
    app::PhoneHost host;
};

PhoneLibrary* library = nullptr;

/// Fingers handed to the host at a time; a longer event goes in several parts.
constexpr jsize kTouchBatch = 16;

std::string text(JNIEnv* env, jstring string) {
    std::string result;
    if (!string) {
        return result;
    }
    if (const char* chars = env->GetStringUTFChars(string, nullptr)) {
        result = chars;
        env->ReleaseStringUTFChars(string, chars);
    } else {
        env->ExceptionClear();
    }
    return result;
}

void JNICALL launched(JNIEnv* env, jclass, jint width, jint height, jstring filesDir,
                      jobject assets) {
    auto reader = std::make_unique<platform::JniAssetReader>(library->methods, env, assets);
    if (!reader->ok()) {
        library->host.refuse("launched",
                             "the asset reader is null or has no method byte[] read(String, int)");
        return;
    }
    library->host.launched(width, height, text(env, filesDir), std::move(reader));
}

void JNICALL surfaceChanged(JNIEnv*, jclass, jint width, jint height) {
    library->host.surfaceChanged(width, height);
}

void JNICALL frame(JNIEnv*, jclass, jlong frameTimeNanos) {
    library->host.frame(frameTimeNanos);
}

void touches(JNIEnv* env, app::TouchPhase phase, const char* call, jintArray ids, jfloatArray xs,
             jfloatArray ys) {
    const jsize count = ids ? env->GetArrayLength(ids) : -1;
    if (count < 0 || !xs || !ys || env->GetArrayLength(xs) != count ||
        env->GetArrayLength(ys) != count) {
        library->host.refuse(call, "ids, xs and ys are not three arrays of one length");
        return;
    }
    jint id[kTouchBatch];
    jfloat x[kTouchBatch];
    jfloat y[kTouchBatch];
    app::PhoneHost::Touch batch[kTouchBatch];
    for (jsize start = 0; start < count; start += kTouchBatch) {
        const jsize size = std::min(kTouchBatch, count - start);
        env->GetIntArrayRegion(ids, start, size, id);
        env->GetFloatArrayRegion(xs, start, size, x);
        env->GetFloatArrayRegion(ys, start, size, y);
        for (jsize i = 0; i < size; ++i) {
            batch[i] = {id[i], x[i], y[i]};
        }
        library->host.touches(phase, batch, static_cast<std::size_t>(size));
    }
}

void JNICALL touchesBegan(JNIEnv* env, jclass, jintArray ids, jfloatArray xs, jfloatArray ys) {
    touches(env, app::TouchPhase::Down, "touchesBegan", ids, xs, ys);
}

void JNICALL touchesMoved(JNIEnv* env, jclass, jintArray ids, jfloatArray xs, jfloatArray ys) {
    touches(env, app::TouchPhase::Move, "touchesMoved", ids, xs, ys);
}

void JNICALL touchesEnded(JNIEnv* env, jclass, jintArray ids, jfloatArray xs, jfloatArray ys) {
    touches(env, app::TouchPhase::Up, "touchesEnded", ids, xs, ys);
}

void JNICALL touchesCancelled(JNIEnv* env, jclass, jintArray ids, jfloatArray xs, jfloatArray ys) {
    touches(env, app::TouchPhase::Cancel, "touchesCancelled", ids, xs, ys);
}

void JNICALL backKey(JNIEnv*, jclass) {
    library->host.backKey();
}

void JNICALL background(JNIEnv*, jclass) {
    library->host.background();
}

void JNICALL foreground(JNIEnv*, jclass) {
    library->host.foreground();
}

template <typename Function>
JNINativeMethod native(const char* name, const char* signature, Function* function) {
    return {const_cast<char*>(name), const_cast<char*>(signature),
            reinterpret_cast<void*>(function)};
}

/// Binds the native methods of the host game class, found through the loading thread's lookup;
/// logs a line when the class or one of its methods is not there.
void bindNatives(JNIEnv* env) {
    const JNINativeMethod natives[] = {
        native("launched", "(IILjava/lang/String;Ljava/lang/Object;)V", &launched),
        native("surfaceChanged", "(II)V", &surfaceChanged),
        native("frame", "(J)V", &frame),
        native("touchesBegan", "([I[F[F)V", &touchesBegan),
        native("touchesMoved", "([I[F[F)V", &touchesMoved),
        native("touchesEnded", "([I[F[F)V", &touchesEnded),
        native("touchesCancelled", "([I[F[F)V", &touchesCancelled),
        native("backKey", "()V", &backKey),
        native("background", "()V", &background),
        native("foreground", "()V", &foreground),
    };
    jclass game = env->FindClass(LASERTAP_HOST_GAME_CLASS);
    if (!game) {
        env->ExceptionClear();
        engine::warn("host game class %s not found while loading: the host cannot call in",
                     LASERTAP_HOST_GAME_CLASS);
        return;
    }
    if (env->RegisterNatives(game, natives, sizeof natives / sizeof natives[0]) != JNI_OK) {
        const auto thrown = platform::JniHostMethods::takeException(env);
        engine::warn("host game class %s: its native methods cannot be bound: %s",
                     LASERTAP_HOST_GAME_CLASS, thrown.value_or("an error").c_str());
    }
    env->DeleteLocalRef(game);
}

}  // namespace

extern "C" JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void* /*reserved*/) {
    if (!platform::startJniHost(vm)) {
        return JNI_ERR;
    }
    platform::JniHostMethods& methods = *platform::jniHostMethods();
    library = new PhoneLibrary(methods);
    if (JNIEnv* env = methods.env()) {
        bindNatives(env);
    }
    return platform::kJniVersion;
}
