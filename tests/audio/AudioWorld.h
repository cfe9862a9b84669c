#pragma once
// A test world for the audio scripts: the episode world (scenes given as
// JSON, times in seconds since the scene's first frame, the audio.play events
// of a source) plus the pieces their scenes are built from.
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "episodes/EpisodeWorld.h"

namespace audiotest {

using episodestest::EpisodeWorld;
using episodestest::kFrame;
using nlohmann::json;

// An object at the root with an audio source holding `clip`, and `extra`
// fields on the source.
inline json Source(const std::string& name, const json& clip = nullptr,
                   const json& extra = json::object()) {
    json source = {{"type", "AudioSource"}, {"clip", clip}};
    source.update(extra);
    return {{"name", name}, {"components", {source}}};
}

// The clips of the plays in `plays`, in order ("" for silence).
inline std::vector<std::string> Clips(const std::vector<EpisodeWorld::Play>& plays) {
    std::vector<std::string> out;
    for (const auto& p : plays) {
        out.push_back(p.clip);
    }
    return out;
}

}  // namespace audiotest
