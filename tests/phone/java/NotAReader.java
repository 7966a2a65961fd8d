package org.lasertap.test;

/** An object handed over as the asset reader that has no read method of the right shape. */
public final class NotAReader {
    public byte[] read(String name) {
        return new byte[0];
    }
}
