#include "crosspromotion/detail/AssetFetch.h"

#include "crosspromotion/GameCollectionFile.h"
#include "platform/core/AtomicFile.h"
#include "platform/core/Log.h"
#include "platform/io/FileUrl.h"
#include "platform/io/WebRequest.h"

using platform::io::WebRequest;
using platform::io::WebRequestOptions;

namespace CrossPromotion::detail {

bool MayReadFileUrl(const std::string& url) {
    // Compared as the paths the reader opens (escapes decoded, "..", "." and symbolic links
    // resolved), never as texts: "%2e%2e" is ".." to the reader.
    return platform::io::FileUrlInside(url, CatalogueEndpointBase());
}

namespace {
WebRequestOptions OptionsFor(const std::string& url) {
    WebRequestOptions options;
    options.allowFileUrls = MayReadFileUrl(url);
    return options;
}
}  // namespace

// The parameters are taken by value because the routine outlives the call that starts it;
// references could dangle after the co_await.
platform::Routine FetchPicture(std::string url, std::filesystem::path path, AssetLog log,
                               AssetStored stored) {
    auto request = WebRequest::GetPicture(url, OptionsFor(url));
    co_await request;
    const platform::io::WebResult& result = request->Result();
    if (!result.Ok() || !result.picture) {
        log("Assets download error: " + result.error);
        co_return;
    }
    try {
        std::string error;
        std::optional<std::string> jpeg =
            result.picture->EncodeJpeg(platform::io::Picture::DefaultJpegQuality, &error);
        if (!jpeg || !platform::WriteFileAtomically(path, *jpeg, &error)) {
            throw std::runtime_error(path.string() + ": " + error);
        }
        // Reached only after the write has succeeded, so the callback can count on a complete file
        // at the path.
        stored(path);
    } catch (const std::exception& e) {
        log(e.what());
    }
}

platform::Routine FetchFile(std::string url, std::filesystem::path path, AssetLog log,
                            AssetStored stored) {
    auto request = WebRequest::GetFile(url, path, OptionsFor(url));
    co_await request;
    const platform::io::WebResult& result = request->Result();
    if (!result.Ok()) {
        platform::Log::Debug("Download error: " + result.error);
        co_return;
    }
    // The file is already in place here; an exception from the callback is logged and does not
    // remove it.
    try {
        stored(path);
    } catch (const std::exception& e) {
        log(e.what());
    }
}

}  // namespace CrossPromotion::detail
