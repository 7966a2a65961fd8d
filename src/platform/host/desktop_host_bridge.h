#pragma once

#include <functional>

#include "ads/host_bridge.h"

namespace platform {

/// The host calls where no phone host answers them (desktop window, headless runner, web page):
/// each runs the action the host gave for it; a call without one does nothing.
class DesktopHostBridge final : public ads::HostBridge {
  public:
    DesktopHostBridge(std::function<void()> onFullScreenAd, std::function<void()> onBackButton);

    void showFullScreenAd() override;
    void backButtonClicked() override;

  private:
    std::function<void()> onFullScreenAd_;
    std::function<void()> onBackButton_;
};

}  // namespace platform
