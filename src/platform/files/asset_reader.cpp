/*
 * Reads assets from a folder by joining its path and the asset's name, leaving the size limit and
 * file checks to readBoundedFile.
 */
#include "platform/files/asset_reader.h"

#include <utility>

#include "platform/files/asset_path.h"

namespace platform {

FolderAssetReader::FolderAssetReader(std::string folder) : folder_(std::move(folder)) {}

BoundedRead FolderAssetReader::read(const std::string& file, std::size_t maxBytes) {
    return readBoundedFile(where(file), maxBytes);
}

std::string FolderAssetReader::where(const std::string& file) const {
    return assetPath(folder_, file);
}

}  // namespace platform
