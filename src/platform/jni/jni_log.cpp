/*
 * Sends each line to the system log through a static Java method and falls back to stderr when
 * toSystemLog() returns false. write() and warn() differ only in the method name they pass.
 */
#include "platform/jni/jni_log.h"

#include <string>

namespace platform {

namespace {

/// Set while this thread writes a line, so a failure reported while writing cannot loop.
thread_local bool writing = false;

}  // namespace

JniLog::JniLog(JniHostMethods& methods, const char* logClass)
    : methods_(methods), logClass_(logClass) {}

void JniLog::write(std::string_view line) {
    if (!toSystemLog("i", line)) {
        stderr_.write(line);
    }
}

void JniLog::warn(std::string_view line) {
    if (!toSystemLog("w", line)) {
        stderr_.write(line);
    }
}

bool JniLog::toSystemLog(const char* method, std::string_view line) {
    // The lookup and the call can log failures of their own, which may arrive back here on the
    // same thread; such a nested line is refused.
    if (writing) {
        return false;
    }
    writing = true;
    bool written = false;
    StaticMethodInfo info;
    if (methods_.getStaticMethodInfo(info, logClass_, method,
                                     "(Ljava/lang/String;Ljava/lang/String;)I")) {
        jstring tag = info.env->NewStringUTF(kTag);
        // The view need not end in a null character, so it is copied into a string first.
        jstring text = tag ? info.env->NewStringUTF(std::string(line).c_str()) : nullptr;
        if (text) {
            // An exception yields -1, so it counts as not written, like any negative result.
            written = methods_.callStaticIntMethod(info, -1, tag, text) >= 0;
        } else {
            info.env->ExceptionClear();
        }
        for (jstring made : {tag, text}) {
            if (made) {
                info.env->DeleteLocalRef(made);
            }
        }
        methods_.deleteLocalRef(info);
    }
    writing = false;
    return written;
}

}  // namespace platform
