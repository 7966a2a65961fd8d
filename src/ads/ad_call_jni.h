#pragma once

/// The game's calls into the host app's static methods: a full-screen ad and the home screen's back
/// key. Each call looks its method up anew and does nothing when the host lacks it.
class AdCall_Jni {
  public:
    AdCall_Jni() = delete;

    /// Class path of the host app's main activity, which holds both static methods (a build
    /// setting).
    static const char* const kHostActivityClass;

    /// Asks the host for a full-screen ad ("showInterstitial").
    static void showFullScreenAd();
    /// Hands the home screen's back key to the host ("BackButtonClicked").
    static void BackButtonClicked();
};
