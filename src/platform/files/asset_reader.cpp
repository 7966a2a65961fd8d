#include "platform/files/asset_reader.h"

#include <utility>

#include "platform/files/asset_path.h"

namespace platform {

FolderAssetReader::FolderAssetReader(std::string folder) : folder_(std::move(folder)) {}

BoundedRead FolderAssetReader::read(const std::string& file, std::size_t maxBytes) {
    return readBoundedFile(assetPath(folder_, file), maxBytes);
}

}  // namespace platform
