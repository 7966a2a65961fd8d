package org.lasertap.test;

/** A host whose methods count their calls, then throw. */
public final class ThrowingHost {
    public static int interstitials;
    public static int backButtons;

    private ThrowingHost() {}

    public static void showInterstitial() {
        ++interstitials;
        throw new IllegalStateException("no ad loaded");
    }

    public static void BackButtonClicked() {
        ++backButtons;
        throw new UnsupportedOperationException("back key\nnot handled");
    }
}
