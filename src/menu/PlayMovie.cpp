/*
 * Starts one fixed movie file in the platform's full-screen player, and registers the method by
 * name so that scene data can bind it.
 */
#include "menu/PlayMovie.h"

#include "platform/core/Registry.h"
#include "platform/render/Movie.h"

using namespace platform;

REGISTER_SCRIPT(PlayMovie, method("PlayPteroFlyMovie", &PlayMovie::PlayPteroFlyMovie));

void PlayMovie::PlayPteroFlyMovie() {
    Movie::PlayFullScreen("komix640.mp4", Color{0.0f, 0.0f, 0.0f, 1.0f}, MovieControls::Hidden,
                          MovieScaling::None);
}
