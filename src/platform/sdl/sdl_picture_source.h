#pragma once

#include <future>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/services.h"
#include "platform/pictures/picture_cache.h"

namespace platform {

/// Decoders of the SDL pictures (see PictureCache for the checks made before any of them runs):
/// pixels decoded at once, as the window wants them before their first draw;
engine::PicturePtr decodeSdlPictureNow(const std::string& name, std::string_view bytes,
                                       std::string& problem);
/// the size from the header and the pixels only when first drawn, as a headless run wants them,
/// which draws nothing unless a screenshot is asked for;
engine::PicturePtr decodeSdlPictureWhenDrawn(const std::string& name, std::string_view bytes,
                                             std::string& problem);
/// the size from the header and never any pixels: the benchmarks' stand-in for decoding.
engine::PicturePtr sdlPictureSizeOnly(const std::string& name, std::string_view bytes,
                                      std::string& problem);

/// Pictures from the assets directory under the pictures' one cache policy, decoded with
/// SDL_image. Needs no video subsystem, so it serves headless runs as it serves the window.
class SdlPictureSource : public engine::PictureSource {
  public:
    /// `decodeAhead` decodes with `ahead` (`decode` when empty).
    explicit SdlPictureSource(std::string assetsDir, PictureDecoder decode = decodeSdlPictureNow,
                              PictureDecoder ahead = {});

    engine::PicturePtr picture(const std::string& file) override;
    engine::PicturePtr pictureFromMemory(const std::string& key,
                                         const std::vector<unsigned char>& bytes) override;
    /// Decodes assetsDir/file on a thread of its own; the handle holds the result.
    std::shared_ptr<const void> decodeAhead(const std::string& file) override;

  private:
    /// The picture decoded ahead for `file` while its handle is held (waiting for it if it is
    /// not done yet); null when there is none or it failed.
    engine::PicturePtr takeDecodedAhead(const std::string& file);

    PictureCache cache_;
    PictureDecoder aheadDecoder_;
    /// Decodings ahead, by file; the handles own them.
    std::unordered_map<std::string, std::weak_ptr<const std::shared_future<engine::PicturePtr>>>
        ahead_;
};

}  // namespace platform
