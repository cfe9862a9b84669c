#pragma once
// The player's sound device: what `dinopark play` hears. Start opens the
// default device and has the mixer stream into it; Stop closes it. Headless
// runs and tests never call Start, so they open no device.
//
// The mixer streams its 48 kHz stereo output into one device source through
// a short queue of buffers: positions, distances and 2D sounds are mixed by
// the game itself, exactly as in --audio-out files.
namespace platform {

class AudioDevice {
  public:
    // Opens the default device for the current engine and starts streaming
    // the mix into it; the clips each scene can play are made ahead when it
    // loads (on a worker thread where the platform has threads) and let go
    // when it ends. Without a device: one warning, false, and the game runs
    // silent.
    static bool Start();
    // Stops streaming and closes the device; safe without a Start.
    static void Stop();
    // Where the platform has no threads (the browser page), the clips are
    // made here between frames instead: first, whole, the clips the mixer
    // found unmade (they are being heard: they sound from the next frame),
    // then the rest of the scene's for about `budgetSeconds` of wall time,
    // shortest first. True once the scene's clips are made
    // (a later scene brings more); does nothing (false) while no device is open.
    static bool MakeClips(double budgetSeconds);
};

}  // namespace platform
