package org.lasertap.test;

import java.io.IOException;
import java.io.InputStream;
import java.nio.file.Files;
import java.nio.file.NoSuchFileException;
import java.nio.file.Path;

/** Asset files from a folder, read as a phone app reads its packaged assets: at most a limit. */
public final class FolderAssets {
    private final Path folder;
    public int reads;

    public FolderAssets(String folder) {
        this.folder = Path.of(folder);
    }

    public byte[] read(String name, int limit) throws IOException {
        ++reads;
        if (name.equals("unreadable.png")) {
            throw new IOException("the asset store is broken");
        }
        try (InputStream in = Files.newInputStream(folder.resolve(name))) {
            return in.readNBytes(limit);
        } catch (NoSuchFileException missing) {
            return null;
        }
    }
}
