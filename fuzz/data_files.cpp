// Every file of the data directory, as the game finds it at start after a crash, a full
// disk or another program's hand: the first byte chooses the file, the rest is its content.
#include <cstdint>

#include "FuzzSupport.h"
#include "crosspromotion/AssetsCache.h"
#include "platform/core/PreferenceStore.h"
#include "platform/io/JsonFile.h"
#include "platform/services/LocalAnalyticsService.h"
#include "platform/services/LocalNotificationService.h"
#include "platform/services/LocalRemoteConfigService.h"
#include "platform/services/Settings.h"

// Each case plants the content in one file and then drives the reader that owns it. For example, a
// first byte of 7 gives 7 % 6 = 1, the notification file.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    namespace svc = platform::services;
    // The selector byte must exist: without this exit data[0] would read past the input and size -
    // 1 would wrap around.
    if (size == 0) {
        return 0;
    }
    // Emptied for each input, so a result never depends on files an earlier input left behind.
    const auto& dir = fuzz::FreshDirectory();
    const std::string_view content = fuzz::Text(data + 1, size - 1);
    switch (data[0] % 6) {
        case 0: {
            fuzz::Put(dir / "prefs.json", content);
            platform::PreferenceStore prefs(dir / "prefs.json");
            prefs.Load();
            // Stores the value just read, so setting and saving also run on top of whatever Load
            // made of the content.
            prefs.SetInt("VisitCounter", prefs.GetInt("VisitCounter") + 0);
            prefs.Save();
            break;
        }
        case 1: {
            fuzz::Put(svc::LocalNotificationService::File(dir), content);
            try {
                (void)svc::ListPendingNotifications(dir);
            } catch (const std::exception&) {
            }
            // Outside the try on purpose: the listing above may refuse the content by throwing,
            // but an exception from the service would escape and end the run as a crash.
            svc::LocalNotificationService service(dir);
            (void)service.Pending();
            service.CancelAll();
            break;
        }
        case 2: {
            fuzz::Put(svc::LocalRemoteConfigService::CacheFile(dir), content);
            svc::LocalRemoteConfigOptions options;
            options.url = "file:///nonexistent/remote.json";
            options.dataDirectory = dir;
            // Fetch is not called here, so the reads below exercise the planted cache file.
            svc::LocalRemoteConfigService service(options);
            (void)service.Info();
            (void)service.GetString("coasters_order");
            break;
        }
        case 3: {
            fuzz::Put(dir / "downloaded_assets.json", content);
            try {
                (void)platform::io::LoadJsonFile<CrossPromotion::AssetsCache>(
                    dir / "downloaded_assets.json");
            } catch (const std::exception&) {
            }
            break;
        }
        case 4: {
            fuzz::Put(svc::LocalAnalyticsService::EventFile(dir), content);
            (void)svc::LocalAnalyticsService::ReadEvents(dir);
            // The temporary service is destroyed at the end of this statement, before the second
            // read goes over the damaged file with an event logged after it.
            svc::LocalAnalyticsService(dir).LogEvent("Menu", "mode", "3D");
            (void)svc::LocalAnalyticsService::ReadEvents(dir);
            break;
        }
        case 5: {
            fuzz::Put(dir / "settings.json", content);
            // A std::exception counts as a proper refusal; anything else thrown escapes and is
            // reported.
            try {
                (void)svc::Settings::Load(dir / "settings.json");
            } catch (const std::exception&) {
            }
            break;
        }
    }
    return 0;
}
