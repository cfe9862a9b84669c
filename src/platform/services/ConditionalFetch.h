#pragma once
// Conditional GETs for documents that any web server or CDN serves as static files (the
// remote settings, the cross-promotion catalogue): the validators of the last good answer are
// sent back (If-None-Match, If-Modified-Since), and a 304 Not Modified means "unchanged":
// the copy kept from that answer counts as freshly fetched.
#include <nlohmann/json.hpp>
#include <string>

#include "platform/io/WebRequest.h"

namespace platform::services {

struct FetchValidators {
    std::string etag;
    std::string lastModified;

    bool Empty() const { return etag.empty() && lastModified.empty(); }
    // The validators an answer carries (its ETag and Last-Modified headers).
    static FetchValidators Of(const io::WebResult& result);
    // Adds the request headers that ask for the body only when it changed.
    void AddTo(io::WebRequestOptions& options) const;
    nlohmann::json ToJson() const;
    // From ToJson's form; empty for anything else.
    static FetchValidators FromJson(const nlohmann::json& json);
};

// Whether `result` is a 304 answer to a conditional request.
bool IsNotModified(const io::WebResult& result);

}  // namespace platform::services
