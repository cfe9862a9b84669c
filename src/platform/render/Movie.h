#pragma once
// Full-screen movie playback: the phone's own player takes over the screen
// and plays a shipped movie file (under assets/) over a background colour.
// Headless, the request shows on the trace (movie.play) and the movie counts
// as playing for its length in real seconds, as read from the file's header.
#include <string>
#include <string_view>

#include "platform/core/Color.h"
#include "platform/core/EnumNames.h"

namespace platform {

// What the player may do while the movie plays.
enum class MovieControls {
    Full,           // playback controls shown
    Minimal,        // a minimal set of controls
    CancelOnTouch,  // no controls; a touch ends the movie
    Hidden,         // no controls, and touches do not end it
};

// How the picture fits the screen.
enum class MovieScaling {
    None,        // shown at its own size
    AspectFit,   // as large as fits whole, proportions kept
    AspectFill,  // fills the screen, proportions kept, edges cut
    Fill,        // stretched to the screen
};

struct MoviePlayback {
    std::string file;
    Color background{0.0f, 0.0f, 0.0f, 1.0f};
    MovieControls controls = MovieControls::Full;
    MovieScaling scaling = MovieScaling::AspectFit;
    double length = 0.0;   // seconds; 0 when unknown
    double elapsed = 0.0;  // real seconds since it started
};

class Movie {
  public:
    // Plays `file` (a path under assets/) full-screen. A missing or unreadable
    // file is logged and nothing plays.
    static void PlayFullScreen(std::string_view file,
                               const Color& background = Color{0.0f, 0.0f, 0.0f, 1.0f},
                               MovieControls controls = MovieControls::Full,
                               MovieScaling scaling = MovieScaling::AspectFit);
    // True while a movie plays.
    static bool IsPlaying();
    // The movie playing (or the last one played); valid until the next call.
    static const MoviePlayback& Current();
    // Ends the movie, as a touch does under CancelOnTouch.
    static void Stop();
};

}  // namespace platform

DP_ENUM_NAMES(platform::MovieControls, Full, Minimal, CancelOnTouch, Hidden)
DP_ENUM_NAMES(platform::MovieScaling, None, AspectFit, AspectFill, Fill)
