#pragma once

#include <filesystem>

#include "platform/decode/stb_font_source.h"
#include "platform/decode/stb_picture_source.h"
#include "platform/files/asset_reader.h"
#include "platform/particles/plist_particle_source.h"
#include "platform/store/file_settings_store.h"

namespace platform {

/// What a phone's game reads and keeps: pictures, fonts and particle files from the assets the
/// host reads for it, and the progress file in the host's files folder. Sound and the log go
/// through the host too, but are the host bridge's (src/platform/jni).
struct PhoneServices {
    /// `assets` must outlive the services.
    PhoneServices(AssetReader& assets, const std::filesystem::path& filesDir)
        : pictures(assets), fonts(assets), particles(assets, pictures), store(filesDir) {}

    StbPictureSource pictures;
    StbFontSource fonts;
    PlistParticleSource particles;
    FileSettingsStore store;
};

}  // namespace platform
