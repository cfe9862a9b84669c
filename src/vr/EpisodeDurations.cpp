/*
 * Looks up a scene's length by scanning a fixed table for an exact name; Of builds on Find and
 * turns its empty result into 0.
 */
#include "vr/EpisodeDurations.h"

#include <array>
#include <utility>

namespace {

// The size is written out, so a new row needs the count raised with it or the table will not
// compile.
constexpr std::array<std::pair<std::string_view, float>, 12> kEpisodes{{
    {"Epizode1", 120.0f},
    {"Epizode2", 53.0f},
    {"Epizode3", 25.0f},
    {"Epizode4", 100.0f},
    {"Epizode5", 90.0f},
    {"Epizode6", 125.5f},
    {"Epizode7", 35.0f},
    {"Epizode8", 50.0f},
    {"Epizode9", 73.0f},
    {"Epizode10", 53.0f},
    {"Epizode11", 124.0f},
    {"Epizode12", 61.5f},
}};

}  // namespace

std::optional<float> EpisodeDurations::Find(std::string_view sceneName) {
    for (const auto& [name, seconds] : kEpisodes) {
        if (name == sceneName) {
            return seconds;
        }
    }
    return std::nullopt;
}

float EpisodeDurations::Of(std::string_view sceneName) {
    return Find(sceneName).value_or(0.0f);
}
