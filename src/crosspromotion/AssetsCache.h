#pragma once
// The asset index "downloaded_assets.json": one entry per completed download,
// in download order (a file downloaded twice is listed twice).
#include <vector>

#include "crosspromotion/CPAssetCacheData.h"
#include "platform/io/Json.h"

namespace CrossPromotion {

struct AssetsCache {
    std::vector<CPAssetCacheData> cache;
};
DP_JSON_RECORD(AssetsCache, cache)

}  // namespace CrossPromotion
