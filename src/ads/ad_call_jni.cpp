/*
 * Each call looks up the bridge anew, so one installed or removed later counts from then on.
 */
#include "ads/ad_call_jni.h"

#include "ads/host_bridge.h"

void AdCall_Jni::showFullScreenAd() {
    if (ads::HostBridge* host = ads::hostBridge()) {
        host->showFullScreenAd();
    }
}

void AdCall_Jni::BackButtonClicked() {
    if (ads::HostBridge* host = ads::hostBridge()) {
        host->backButtonClicked();
    }
}
