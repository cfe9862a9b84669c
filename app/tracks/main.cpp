// dinopark_tracks: bakes the rides' descriptions into their keyframe clips.
//
//   dinopark_tracks [--check] [--out DIR] [DESCRIPTION.json...]
//
// Without files it bakes every scenes/tracks/*.json into scenes/clips/. With
// --check it writes nothing and fails when a clip on disk differs from what
// its description gives.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/core/Paths.h"
#include "tracks/TrackFiles.h"

namespace {

int Usage() {
    std::fprintf(stderr, "usage: dinopark_tracks [--check] [--out DIR] [DESCRIPTION.json...]\n");
    return 2;
}

// A file that cannot be opened gives "", so --check reports a missing clip as differing from any
// clip with text. Binary mode keeps the comparison byte for byte.
std::string ReadAll(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return in ? text.str() : std::string();
}

}  // namespace

int main(int argc, char** argv) {
    bool check = false;
    std::filesystem::path out = platform::Paths::Scenes() / "clips";
    std::vector<std::filesystem::path> files;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--check") == 0) {
            check = true;
        } else if (std::strcmp(argv[i], "--out") == 0 && i + 1 < argc) {
            // Steps over the folder as well, so the loop does not take it for a description.
            out = argv[++i];
        } else if (argv[i][0] == '-') {
            // Reached by unknown options, and also by --out as the last argument, which fails the
            // test above for want of a folder.
            return Usage();
        } else {
            files.emplace_back(argv[i]);
        }
    }
    if (files.empty()) {
        files = tracks::DescriptionFiles(platform::Paths::Scenes() / "tracks");
    }
    // Counts differing clips instead of stopping at the first, so one --check run lists them all.
    int stale = 0;
    for (const auto& description : files) {
        // Made anew for each description, so the figures of one ride cannot show up under the
        // next.
        tracks::TrackReport report;
        std::vector<tracks::BakedClip> clips;
        try {
            clips = tracks::BakeFile(description, &report);
        } catch (const tracks::DescriptionError& e) {
            // The first faulty description ends the program; clips already written for earlier
            // ones stay on disk.
            std::fprintf(stderr, "%s\n", e.what());
            return 1;
        }
        // The summary is printed just for descriptions whose baking reported a lap length.
        if (report.lapLength > 0) {
            char slowest[64] = "driven all the way";
            // A negative slowestFree keeps the default wording; zero is a real speed and is
            // printed.
            if (report.slowestFree >= 0.0) {
                std::snprintf(slowest, sizeof slowest, "slowest free %.2f m/s", report.slowestFree);
            }
            std::printf(
                "%s: lap %.1f m in %.2f s, top %.2f m/s, %s; the segments end at (%.1f, %.1f, "
                "%.1f) heading %.0f, closed by %.1f m\n",
                description.stem().string().c_str(), report.lapLength, report.lapTime,
                report.topSpeed, slowest, report.openEnd[0], report.openEnd[1], report.openEnd[2],
                report.openHeading, report.closingLength);
        }
        // One description can give several clips, each written under its own name in the output
        // folder.
        for (const auto& clip : clips) {
            const auto target = out / (clip.name + ".json");
            if (check) {
                if (ReadAll(target) != clip.text) {
                    std::fprintf(stderr, "%s: differs from what %s gives\n",
                                 target.string().c_str(), description.string().c_str());
                    ++stale;
                }
                // Skips the writing below, which is how --check leaves the disk untouched.
                continue;
            }
            std::ofstream file(target, std::ios::binary);
            file << clip.text;
            // Flushing brings out a failed open and a failed write alike before success is
            // printed. The output folder is not created here, so a missing one ends the program at
            // this point.
            if (!file.flush()) {
                std::fprintf(stderr, "%s: cannot be written\n", target.string().c_str());
                return 1;
            }
            std::printf("  wrote %s\n", target.string().c_str());
        }
    }
    return stale ? 1 : 0;
}
