#pragma once
// The ride descriptions on disk (scenes/tracks/<Ride>.json) and their clips
// (scenes/clips/<name>.json), shared by the track tool and its tests.
#include <filesystem>
#include <vector>

#include "tracks/TrackBaker.h"

namespace tracks {

// Every description file of `folder`, in name order.
std::vector<std::filesystem::path> DescriptionFiles(const std::filesystem::path& folder);
// Reads and bakes one description file; throws DescriptionError whose text
// begins with the file's path.
std::vector<BakedClip> BakeFile(const std::filesystem::path& file, TrackReport* report = nullptr);

}  // namespace tracks
