#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "engine/particle_config.h"
#include "engine/services.h"
#include "platform/files/asset_reader.h"

namespace platform {

/// Reads emitter descriptions from XML property-list asset files, as particle design
/// tools write them. The texture is the image embedded in the file when it decodes, else the
/// picture file it names, looked up beside the description. Loaded configs are cached by file name;
/// a file that fails is logged (one line) each time it is asked for.
class PlistParticleSource : public engine::ParticleSource {
  public:
    /// The files under `assetsDir`; `pictures` must outlive this source.
    PlistParticleSource(std::string assetsDir, engine::PictureSource& pictures);
    /// The files `assets` reads; both must outlive this source.
    PlistParticleSource(AssetReader& assets, engine::PictureSource& pictures);

    std::shared_ptr<const engine::ParticleConfig> particles(const std::string& file) override;

  private:
    /// Reads the file (a regular file of at most 4 MiB) and builds its emitter.
    std::shared_ptr<const engine::ParticleConfig> load(const std::string& file);

    /// The reader of the first constructor's folder.
    std::optional<FolderAssetReader> folder_;
    AssetReader& assets_;
    engine::PictureSource& pictures_;
    std::map<std::string, std::shared_ptr<const engine::ParticleConfig>> cache_;
};

/// The emitter a description's text describes; null, with the first thing wrong in `error`, when
/// it is not one. Every number is range-checked before it is converted. `file` names the
/// description: its folder is where a named texture is looked up.
std::shared_ptr<const engine::ParticleConfig> particlesFromText(const std::string& xml,
                                                                const std::string& file,
                                                                engine::PictureSource& pictures,
                                                                std::string& error);

}  // namespace platform
