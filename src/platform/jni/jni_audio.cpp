/*
 * Plays sound by calling static methods of one Java class, each looked up again for every
 * operation. Operations without arguments share callVoid(); the two that name a file build a Java
 * string around the call. The local references made here are deleted by hand, because a native
 * thread that does not return to Java would otherwise pile them up.
 */
#include "platform/jni/jni_audio.h"

#include "engine/log.h"

namespace platform {

JniAudio::JniAudio(JniHostMethods& methods, const char* classPath)
    : methods_(methods), classPath_(classPath) {}

bool JniAudio::find(StaticMethodInfo& info, const char* method, const char* signature) {
    if (methods_.getStaticMethodInfo(info, classPath_, method, signature)) {
        return true;
    }
    // insert() reports true only for a name not yet in the set, so later failures of the same
    // method stay quiet while the lookup is still retried.
    if (missing_.insert(method).second) {
        engine::warn("host audio class %s has no static method %s%s: that sound is silent",
                     classPath_, method, signature);
    }
    return false;
}

void JniAudio::callVoid(const char* method) {
    StaticMethodInfo info;
    if (find(info, method, "()V")) {
        methods_.callStaticVoidMethod(info);
        methods_.deleteLocalRef(info);
    }
}

void JniAudio::playBackgroundMusic(const std::string& file, bool loop) {
    StaticMethodInfo info;
    if (!find(info, "playBackgroundMusic", "(Ljava/lang/String;Z)V")) {
        return;
    }
    if (jstring name = info.env->NewStringUTF(file.c_str())) {
        methods_.callStaticVoidMethod(info, name, static_cast<jboolean>(loop));
        info.env->DeleteLocalRef(name);
    } else {
        // A null string comes with a Java error pending; logging it also clears it, so the class
        // reference can be released below on either path.
        JniHostMethods::logThrown(info.env);
    }
    methods_.deleteLocalRef(info);
}

void JniAudio::pauseBackgroundMusic() {
    callVoid("pauseBackgroundMusic");
}

void JniAudio::resumeBackgroundMusic() {
    callVoid("resumeBackgroundMusic");
}

unsigned JniAudio::playEffect(const std::string& file, bool loop, float pitch, float pan,
                              float gain) {
    StaticMethodInfo info;
    if (!find(info, "playEffect", "(Ljava/lang/String;ZFFF)I")) {
        return 0;
    }
    // Stays 0 when the file name cannot be turned into a Java string.
    jint id = 0;
    if (jstring name = info.env->NewStringUTF(file.c_str())) {
        // Floats travel through the variable arguments as doubles, as the JNI expects.
        id = methods_.callStaticIntMethod(info, 0, name, static_cast<jboolean>(loop),
                                          static_cast<double>(pitch), static_cast<double>(pan),
                                          static_cast<double>(gain));
        info.env->DeleteLocalRef(name);
    } else {
        JniHostMethods::logThrown(info.env);
    }
    methods_.deleteLocalRef(info);
    // Zero and negative ids all become 0, the value also returned for a missing method or an
    // exception. A host result of -1 would otherwise turn into a huge unsigned id.
    return id > 0 ? static_cast<unsigned>(id) : 0;
}

void JniAudio::pauseAllEffects() {
    callVoid("pauseAllEffects");
}

void JniAudio::resumeAllEffects() {
    callVoid("resumeAllEffects");
}

}  // namespace platform
