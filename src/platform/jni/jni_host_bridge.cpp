/*
 * Makes each host call a complete lookup, call and release on the calling thread. A failed lookup
 * hands out no class reference, so that path returns without deleting one.
 */
#include "platform/jni/jni_host_bridge.h"

namespace platform {

JniHostBridge::JniHostBridge(JniHostMethods& methods, const char* classPath)
    : methods_(methods), classPath_(classPath) {}

void JniHostBridge::showFullScreenAd() {
    callStatic(ads::kFullScreenAdMethod);
}

void JniHostBridge::backButtonClicked() {
    callStatic(ads::kBackButtonMethod);
}

void JniHostBridge::callStatic(const char* method) {
    StaticMethodInfo info;
    if (!methods_.getStaticMethodInfo(info, classPath_, method, "()V")) {
        return;
    }
    methods_.callStaticVoidMethod(info);
    methods_.deleteLocalRef(info);
}

}  // namespace platform
