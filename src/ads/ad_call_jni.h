#pragma once

/// The game's calls into the host app: a full-screen ad and the home screen's back key, each
/// handed to the installed host bridge (ads/host_bridge.h); without one they do nothing.
class AdCall_Jni {
  public:
    AdCall_Jni() = delete;

    /// Asks the host for a full-screen ad (the host's "showInterstitial").
    static void showFullScreenAd();
    /// Hands the home screen's back key to the host ("BackButtonClicked").
    static void BackButtonClicked();
};
