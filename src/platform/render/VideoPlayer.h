#pragma once
// Plays a video file into a target texture (which an image shows). Headless
// there are no frames to decode; the player reads the file's header to learn
// the picture size and length, keeps its playback time in real seconds, loops
// or ends, and shows on the trace (video.play, video.prepared, video.end,
// video.stop).
//
// The source `url` is a local path (relative paths are under assets/) or a
// file:// URL, inside assets/ or the data directory (the promotion's
// downloads); any other place is refused without being opened. Preparing finishes on the next
// frame, as on a phone, and raises prepareCompleted; a source that cannot be played raises
// errorReceived and logs why.
#include <memory>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Notification.h"
#include "platform/render/Texture.h"

namespace platform {

class VideoPlayer : public Component {
  public:
    std::string url;
    bool isLooping = false;
    bool playOnAwake = false;  // start playing whenever the player is enabled
    std::shared_ptr<Texture> targetTexture;

    // Reads the source's header on the next frame; prepareCompleted follows.
    void Prepare();
    // Starts (or resumes) playback; prepares first when needed.
    void Play();
    // Holds playback where it is; Play() goes on from there.
    void Pause();
    // Ends playback and rewinds to the start.
    void Stop();

    bool IsPlaying() const { return playing_ && !paused_; }
    bool IsPrepared() const { return prepared_ && preparedUrl_ == url; }
    // Picture size in pixels and length in seconds, once prepared (else 0).
    int Width() const { return width_; }
    int Height() const { return height_; }
    double Length() const { return length_; }
    // Seconds played since the start (or the last loop).
    double Time() const { return time_; }

    // Raised on the game thread; listeners tied to an owner end with it.
    Notification<VideoPlayer&> prepareCompleted;
    Notification<VideoPlayer&> loopPointReached;  // at the end, looping or not
    Notification<VideoPlayer&, const std::string&> errorReceived;

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    friend class RenderSystem;
    // One frame of `dt` real seconds.
    void Step(double dt);
    void FinishPreparing();
    void Fail(const std::string& why);

    bool preparing_ = false;
    bool prepared_ = false;
    bool playing_ = false;
    bool paused_ = false;
    std::string preparedUrl_;
    int width_ = 0;
    int height_ = 0;
    double length_ = 0.0;
    double time_ = 0.0;
};

}  // namespace platform
