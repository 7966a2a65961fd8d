#include "ads/ad_call_jni.h"

#include "engine/director.h"

const char* const AdCall_Jni::kHostActivityClass = LASERTAP_HOST_ACTIVITY_CLASS;

namespace {

/// Resolves the host method anew on every call; a host without it makes the call a no-op.
void callHost(const char* method) {
    engine::HostMethods* host = engine::Director::instance().services().host;
    if (!host) {
        return;
    }
    engine::StaticMethodInfo info;
    if (!host->getStaticMethodInfo(info, AdCall_Jni::kHostActivityClass, method, "()V")) {
        return;
    }
    host->callStaticVoidMethod(info);
    host->deleteLocalRef(info);
}

}  // namespace

void AdCall_Jni::showFullScreenAd() {
    callHost("showInterstitial");
}

void AdCall_Jni::BackButtonClicked() {
    callHost("BackButtonClicked");
}
