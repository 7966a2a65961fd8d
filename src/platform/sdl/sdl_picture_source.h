#pragma once

#include <future>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/services.h"

namespace platform {

/// Pictures decoded from the assets directory: regular files up to 16 MiB that declare at most
/// 4096 x 4096 pixels, checked before decoding. Needs no video subsystem, so it serves headless
/// runs as it serves the window.
class SdlPictureSource : public engine::PictureSource {
  public:
    explicit SdlPictureSource(std::string assetsDir);

    /// Decodes assetsDir/file once while anything holds the picture; a picture nobody holds any
    /// more (its scene is gone) is released and decoded again when asked for. A failure is logged
    /// once and remembered.
    engine::PicturePtr picture(const std::string& file) override;
    engine::PicturePtr pictureFromMemory(const std::string& key,
                                         const std::vector<unsigned char>& bytes) override;
    /// Decodes assetsDir/file on a thread of its own; the handle holds the result.
    std::shared_ptr<const void> decodeAhead(const std::string& file) override;

  private:
    /// Checks the declared size, then decodes; null after one log line ("cannot be `failed`").
    engine::PicturePtr decode(const std::string& name, std::string_view bytes, const char* failed);
    /// The picture decoded ahead for `file` while its handle is held (waiting for it if it is
    /// not done yet); null when there is none or it failed.
    engine::PicturePtr takeDecodedAhead(const std::string& file);

    struct Entry {
        std::weak_ptr<const engine::Picture> picture;
        bool failed = false;
    };
    /// The live picture of `entry`, or a new one from `make` (remembered either way).
    engine::PicturePtr find(Entry& entry, const auto& make);

    std::string assetsDir_;
    std::unordered_map<std::string, Entry> byFile_;
    std::unordered_map<std::string, Entry> byKey_;
    /// Decodings ahead, by file; the handles own them.
    std::unordered_map<std::string, std::weak_ptr<const std::shared_future<engine::PicturePtr>>>
        ahead_;
};

}  // namespace platform
