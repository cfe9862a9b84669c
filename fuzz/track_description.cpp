// The track tool's ride descriptions (scenes/tracks/<Ride>.json): read, then baked into
// the carts' and machines' clips, each of which must read back as a clip the game takes.
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "platform/animation/KeyframeClip.h"
#include "platform/core/JsonReader.h"
#include "tracks/TrackBaker.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::optional<nlohmann::json> document = platform::ReadJson(fuzz::Text(data, size));
    if (!document) {
        return 0;
    }
    std::vector<tracks::BakedClip> clips;
    try {
        clips = tracks::Bake(tracks::ReadDescription(*document));
    } catch (const tracks::DescriptionError&) {
        return 0;
    }
    for (const tracks::BakedClip& clip : clips) {
        std::string error;
        auto parsed = platform::ReadJson(clip.text);
        if (!parsed || !platform::KeyframeClip::Parse(*parsed, clip.name, error)) {
            __builtin_trap();  // the tool wrote a clip the game refuses
        }
    }
    return 0;
}
