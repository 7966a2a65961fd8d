package org.lasertap.test;

/** A host with near misses only: the names exist, but not as static methods returning void. */
public final class HostWithoutMethods {
    public static int calls;

    public static int showInterstitial() {
        return ++calls;
    }

    public void BackButtonClicked() {
        ++calls;
    }
}
