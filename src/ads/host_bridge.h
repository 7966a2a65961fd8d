#pragma once

namespace ads {

/// What the game asks of the host app that loads it. Each call returns at once; a host that lacks
/// what a call asks for does nothing, and the game goes on the same either way. The phone host
/// reaches its activity's static methods through the JNI (src/platform/jni); the desktop, headless
/// and web hosts trace the calls.
class HostBridge {
  public:
    virtual ~HostBridge() = default;
    /// Asks for a full-screen ad; the game never waits for it to be shown or closed.
    virtual void showFullScreenAd() = 0;
    /// Hands on the back key pressed on the home screen.
    virtual void backButtonClicked() = 0;
};

/// The host activity's names for the two calls: the phone host calls these static methods, the
/// other hosts print them in their "host: " trace lines.
inline constexpr const char* kFullScreenAdMethod = "showInterstitial";
inline constexpr const char* kBackButtonMethod = "BackButtonClicked";

namespace detail {
inline HostBridge* installedBridge = nullptr;
}  // namespace detail

/// Installs the bridge every host call of the game goes to; null (the start) makes the calls do
/// nothing. The host keeps the bridge alive while it is installed. Defined in this header, so that
/// what installs a bridge (a host, a test's fakes) need not link the game.
inline void setHostBridge(HostBridge* bridge) {
    detail::installedBridge = bridge;
}
inline HostBridge* hostBridge() {
    return detail::installedBridge;
}

}  // namespace ads
