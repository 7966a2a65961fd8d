#pragma once

#include <cstddef>
#include <string>

#include "platform/files/bounded_file.h"

namespace platform {

/// Where a host's asset files come from, by name: a folder on disk or in the page's packed file
/// system, the app's packaged assets on a phone. Reads are bounded as every read of a file the
/// game did not write itself is.
class AssetReader {
  public:
    virtual ~AssetReader() = default;
    /// The whole of asset `file` when it holds at most `maxBytes` bytes; otherwise why not, as
    /// readBoundedFile says it.
    virtual BoundedRead read(const std::string& file, std::size_t maxBytes) = 0;
    /// Where asset `file` is, for messages: its path, or the asset's name.
    virtual std::string where(const std::string& file) const { return file; }
};

/// Assets as regular files in one folder.
class FolderAssetReader final : public AssetReader {
  public:
    /// An empty `folder` reads names as they are given.
    explicit FolderAssetReader(std::string folder);

    BoundedRead read(const std::string& file, std::size_t maxBytes) override;
    std::string where(const std::string& file) const override;

  private:
    std::string folder_;
};

}  // namespace platform
