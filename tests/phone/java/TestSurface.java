package org.lasertap.test;

/**
 * An OpenGL ES 3.0 context on Mesa's software rasteriser, drawing into an off-screen surface,
 * made current on the calling thread: what a phone's GL surface gives its render thread. From
 * the test-only helper library.
 */
public final class TestSurface {
    static {
        System.load(System.getProperty("lasertap.test.surface"));
    }

    private TestSurface() {}

    /** A handle, or 0 (with the reason on stderr) when no context can be made. */
    public static native long create(int width, int height);

    /** The drawn pixels, RGBA, top row first. */
    public static native byte[] pixels(long surface);

    /** Releases the context from the thread and destroys it. */
    public static native void destroy(long surface);
}
