#pragma once
// One completed download of the asset index: the local file and when it expires.
#include <string>

#include "platform/io/DateTime.h"
#include "platform/io/Json.h"

namespace CrossPromotion {

struct CPAssetCacheData {
    // Full local path of the downloaded file.
    std::string path;
    // Local time at which the file expires.
    platform::io::DateTime expirationDateTime;
};
DP_JSON_RECORD(CPAssetCacheData, path, expirationDateTime)

}  // namespace CrossPromotion
