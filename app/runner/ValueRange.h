#pragma once
// The numbers a run is told from outside (the command line, the page's
// address) and what each accepts. One reader serves both, so a value the
// command line refuses is refused on the page too, with the same words; each
// range bounds a run that would otherwise never end or never fit in memory.
#include <optional>
#include <string_view>

namespace runner {

struct ValueRange {
    double min = 0;
    double max = 0;
    bool aboveMin = false;  // `min` itself is refused
    bool whole = false;     // whole numbers only
    // What is accepted, in words, as the refusal says it.
    std::string_view text;
};

// Game seconds of a timed run (`run --seconds`, `play --seconds`, the page's
// seconds=): at most a day.
inline constexpr ValueRange RunSeconds{0, 86400, true, false, "a number above 0 and at most 86400"};
// Frames per second of the fixed clock (`--fps`, the page's fps=).
inline constexpr ValueRange FramesPerSecond{1, 10000, false, false, "a number from 1 to 10000"};
// A game time to take a picture at (`shot --at`): the run lasts until the last.
inline constexpr ValueRange ShotTime{0, 86400, false, false, "seconds from 0 to 86400"};
// How many times the page makes its timed run (runs=).
inline constexpr ValueRange PageRuns{1, 100, false, true, "a whole number from 1 to 100"};

// `text` read whole as a finite number inside `range`; nullopt for anything
// else (trailing characters, infinities, NaN, out of range).
std::optional<double> ReadValue(std::string_view text, const ValueRange& range);

// A screen or picture size in pixels (`--size WIDTHxHEIGHT`). Each side is at
// most 16384 and the whole at most 8192x8192 pixels (a picture of that size
// is a quarter of a gigabyte before it is encoded).
struct ScreenSize {
    static constexpr int MaxSide = 16384;
    static constexpr long long MaxPixels = 8192LL * 8192LL;
    static constexpr std::string_view Text =
        "WIDTHxHEIGHT in pixels, 1 to 16384 a side and at most 8192x8192 in all";
    int width = 0;
    int height = 0;
};

// "WxH" read as a size within ScreenSize's bounds; nullopt otherwise.
std::optional<ScreenSize> ReadScreenSize(std::string_view text);

}  // namespace runner
