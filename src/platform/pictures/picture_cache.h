#pragma once

// The one policy of every picture source, whatever decodes its pixels: a picture is decoded once
// while anything holds it and let go with the last holder (a scene's pictures go with the scene);
// a failure is logged once and remembered; no decoder sees bytes that are empty, larger than the
// file limit, that declare a size beyond the side limit in their header or whose structure is cut
// short or damaged, so a damaged file is reported when its screen is built, drawn or not.

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/services.h"
#include "platform/files/bounded_file.h"

namespace platform {

/// Makes a picture named `name` from checked encoded bytes; null with the reason in `problem`.
using PictureDecoder = std::function<engine::PicturePtr(
    const std::string& name, std::string_view bytes, std::string& problem)>;

/// Empty when `bytes` may go to a decoder; else why not ("no data", "larger than 16 MiB", "it
/// declares 65535 x 65535 pixels", "it is cut short: ...", ...). Checks the file's structure,
/// not its pixels (platform/pictures/picture_structure.h).
std::string pictureBytesProblem(std::string_view bytes);

/// Reads a host's asset `file` (within `maxBytes`), as platform::AssetReader does.
using PictureReader = std::function<BoundedRead(const std::string& file, std::size_t maxBytes)>;

/// Checks what was read and decodes it; null with the reason in `problem`. Safe on any thread.
engine::PicturePtr decodeRead(const BoundedRead& read, const std::string& name,
                              const PictureDecoder& decode, std::string& problem);

/// Reads `path` (a regular file within the picture file limit), checks its bytes and decodes
/// them; null with the reason in `problem`. Safe on any thread.
engine::PicturePtr loadPictureFile(const std::string& path, const std::string& name,
                                   const PictureDecoder& decode, std::string& problem);
/// `picture`, which its decoder has just made and nobody else holds yet, with the look's density
/// and fit.
engine::PicturePtr withLook(engine::PicturePtr picture, const engine::PictureLook& look);

class PictureCache {
  public:
    /// Pictures read from the folder `assetsDir`.
    PictureCache(std::string assetsDir, PictureDecoder decode);
    /// Pictures read through `read` (a host's asset reader).
    PictureCache(PictureReader read, PictureDecoder decode);

    /// The live picture of assetsDir/file, else `madeElsewhere()` when that gives one (a picture
    /// decoded ahead), else the file decoded: read from `look.path` (the file itself when empty),
    /// given the look's density and fit. Null after one line ("picture "x" cannot be loaded:
    /// why"), the failure remembered.
    engine::PicturePtr picture(const std::string& file,
                               const std::function<engine::PicturePtr()>& madeElsewhere = {},
                               const engine::PictureLook& look = {});
    /// The live picture under `key`, else `bytes` decoded; a failure as above ("cannot be
    /// decoded").
    engine::PicturePtr pictureFromMemory(const std::string& key,
                                         const std::vector<unsigned char>& bytes);

    /// The picture of `file` while something holds it; null otherwise.
    engine::PicturePtr live(const std::string& file) const;
    /// True once `file` has failed.
    bool failed(const std::string& file) const;

    const std::string& assetsDir() const { return assetsDir_; }
    const PictureDecoder& decoder() const { return decode_; }

  private:
    struct Entry {
        std::weak_ptr<const engine::Picture> picture;
        bool failed = false;
    };
    /// The live picture of `entry`, or a new one from `make` (remembered either way).
    /// A template, so no call allocates a function object (a sprite's change of picture is a
    /// lookup here, in play).
    template <typename Make>
    static engine::PicturePtr find(Entry& entry, const Make& make);

    std::string assetsDir_;
    PictureReader read_;
    PictureDecoder decode_;
    std::unordered_map<std::string, Entry> byFile_;
    std::unordered_map<std::string, Entry> byKey_;
};

}  // namespace platform
