/*
 * Keeps the ETag and Last-Modified of one answer so that the next request for the same document
 * can be conditional. Of and FromJson both drop a value that fails HeaderSafe, so AddTo writes
 * what they produced into headers without testing it again.
 */
#include "platform/services/ConditionalFetch.h"

namespace platform::services {
namespace {

// A validator goes back into a request header: nothing that could end the header line.
bool HeaderSafe(const std::string& value) {
    return value.size() <= 1024 && value.find_first_of("\r\n") == std::string::npos;
}

std::string Header(const io::WebResult& result, const char* name) {
    // The match is exact, so the callers pass names in lower case. A missing header and one that
    // fails HeaderSafe both give an empty string, which AddTo skips.
    const auto found = result.headers.find(name);
    return found != result.headers.end() && HeaderSafe(found->second) ? found->second
                                                                      : std::string();
}

}  // namespace

FetchValidators FetchValidators::Of(const io::WebResult& result) {
    return {Header(result, "etag"), Header(result, "last-modified")};
}

void FetchValidators::AddTo(io::WebRequestOptions& options) const {
    if (!etag.empty()) {
        options.headers.emplace_back("If-None-Match", etag);
    }
    if (!lastModified.empty()) {
        options.headers.emplace_back("If-Modified-Since", lastModified);
    }
}

nlohmann::json FetchValidators::ToJson() const {
    return {{"etag", etag}, {"lastModified", lastModified}};
}

FetchValidators FetchValidators::FromJson(const nlohmann::json& json) {
    FetchValidators v;
    if (!json.is_object()) {
        return v;
    }
    if (auto e = json.find("etag"); e != json.end() && e->is_string() && HeaderSafe(*e)) {
        v.etag = *e;
    }
    if (auto m = json.find("lastModified"); m != json.end() && m->is_string() && HeaderSafe(*m)) {
        v.lastModified = *m;
    }
    return v;
}

bool IsNotModified(const io::WebResult& result) {
    // A 304 arrives as an HttpError, so callers must ask this before they treat the result as a
    // failure.
    return result.status == io::WebStatus::HttpError && result.httpStatus == 304;
}

}  // namespace platform::services
