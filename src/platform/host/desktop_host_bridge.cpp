/*
 * Passes each host call on to the callback stored for it, running it on the caller's thread before
 * returning; the test comes first because calling an empty std::function throws.
 */
#include "platform/host/desktop_host_bridge.h"

#include <utility>

namespace platform {

DesktopHostBridge::DesktopHostBridge(std::function<void()> onFullScreenAd,
                                     std::function<void()> onBackButton)
    : onFullScreenAd_(std::move(onFullScreenAd)), onBackButton_(std::move(onBackButton)) {}

void DesktopHostBridge::showFullScreenAd() {
    if (onFullScreenAd_) {
        onFullScreenAd_();
    }
}

void DesktopHostBridge::backButtonClicked() {
    if (onBackButton_) {
        onBackButton_();
    }
}

}  // namespace platform
