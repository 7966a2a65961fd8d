#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/services.h"
#include "platform/decode/rgba_picture.h"
#include "platform/files/asset_reader.h"
#include "platform/web/page_files.h"

namespace platform {

/// Pictures of a page whose files may still be on their way: a picture asked for before its
/// file has come is handed out at once, blank at the size its header declares (so the screen
/// lays out as it will look), its file is fetched first, and the picture is filled in when the
/// file is in. While a picture in use is blank the host shows no frame (waiting()), so no screen
/// is ever seen without its pictures. The pictures' one cache policy holds here too: a picture is
/// decoded once while anything holds it (stb, checked as StbPictureSource's) and let go with its
/// last holder; a failure is logged once and remembered.
class ArrivingPictureSource : public engine::PictureSource {
  public:
    /// `assets`, `files` and `memory` (which decodes pictures held in memory) must outlive this
    /// source.
    ArrivingPictureSource(AssetReader& assets, PageFiles& files, engine::PictureSource& memory);

    engine::PicturePtr picture(const std::string& file) override;
    engine::PicturePtr pictureFromMemory(const std::string& key,
                                         const std::vector<unsigned char>& bytes) override {
        return memory_.pictureFromMemory(key, bytes);
    }

    /// Fills in the blank pictures whose files have come (one that cannot be decoded stays
    /// blank, after one log line) and lets go of blank ones nobody holds any more; true while a
    /// picture in use is still blank.
    bool waiting();

  private:
    /// The decoded picture of `path`, or null after one log line.
    std::shared_ptr<RgbaPicture> decode(const std::string& file, const std::string& path);

    AssetReader& assets_;
    PageFiles& files_;
    engine::PictureSource& memory_;
    struct Entry {
        std::weak_ptr<RgbaPicture> picture;
        bool failed = false;
    };
    /// Every file asked for: its live picture, or that it failed.
    std::unordered_map<std::string, Entry> byFile_;
    /// The pictures handed out blank, kept until their file is in or nobody else holds them.
    std::unordered_map<std::string, std::shared_ptr<RgbaPicture>> blank_;
};

}  // namespace platform
