#pragma once
// The two downloads of the promotion's media, shared by the model (widget
// assets) and the confirmation window (large media): a picture stored as JPEG
// and a file stored as served. Each writes its file only once all of it has
// arrived, then hands the path on; failures go to the given log.
#include <filesystem>
#include <functional>
#include <string>

#include "platform/core/Routine.h"

namespace CrossPromotion::detail {

using AssetLog = std::function<void(const std::string&)>;
using AssetStored = std::function<void(const std::filesystem::path&)>;

// GET `url` decoded as a picture; on failure log("Assets download error: " +
// why); else the JPEG of it replaces `path` and `stored(path)` runs. A
// failure in those steps is logged with its message.
platform::Routine FetchPicture(std::string url, std::filesystem::path path, AssetLog log,
                               AssetStored stored);

// GET `url` into `path`, bytes unchanged; on failure the plain debug log
// gets "Download error: " + why; else `stored(path)` runs (its failure logged).
platform::Routine FetchFile(std::string url, std::filesystem::path path, AssetLog log,
                            AssetStored stored);

// Whether a GET of `url` may read a local file: only below a file://
// endpoint base of the settings (catalogue addresses come from outside).
bool MayReadFileUrl(const std::string& url);

}  // namespace CrossPromotion::detail
