// The remote configuration document as a server would send it: fetched (from a file, the
// same reader as over the network), stored in the cache, activated, read back by every key
// and type, then read again from the cache by a new service, as the next start would.
#include <cstdint>

#include "FuzzSupport.h"
#include "platform/core/JsonReader.h"
#include "platform/services/LocalRemoteConfigService.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    namespace svc = platform::services;
    const auto& dir = fuzz::FreshDirectory();
    fuzz::Put(dir / "remote.json", fuzz::Text(data, size));
    svc::LocalRemoteConfigOptions options;
    options.url = "file://" + (dir / "remote.json").string();
    options.dataDirectory = dir;
    std::vector<std::string> keys;
    {
        svc::LocalRemoteConfigService service(options);
        service.SetDefaults({{"rate_show_every_menu", std::int64_t{3}}});
        service.Fetch(std::chrono::seconds(0), [](svc::TaskEnd) {});
        service.Pump();
        service.Activate();
        // The keys the document holds, when it is an object.
        if (auto document = platform::ReadJson(fuzz::Text(data, size));
            document && document->is_object()) {
            for (const auto& [key, value] : document->items()) {
                keys.push_back(key);
            }
        }
        for (const auto& key : keys) {
            (void)service.GetString(key);
            (void)service.GetBool(key);
            (void)service.GetLong(key);
            (void)service.GetDouble(key);
        }
    }
    svc::LocalRemoteConfigService again(options);
    for (const auto& key : keys) {
        (void)again.GetString(key);
    }
    return 0;
}
