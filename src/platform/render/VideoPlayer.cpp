#include "platform/render/VideoPlayer.h"

#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/core/Registry.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Trace.h"
#include "platform/render/detail/RenderSystem.h"
#include "platform/render/detail/VideoInfo.h"

namespace platform {

namespace {

// Whether `path`, with links resolved, lies below `folder` (also resolved).
bool Inside(const std::filesystem::path& path, const std::filesystem::path& folder) {
    std::error_code ec;
    const auto real = std::filesystem::weakly_canonical(path, ec);
    if (ec) {
        return false;
    }
    const auto base = std::filesystem::weakly_canonical(folder, ec);
    if (ec || base.empty()) {
        return false;
    }
    const auto rest = real.lexically_relative(base);
    return !rest.empty() && *rest.begin() != ".." && rest != ".";
}

// The local file a source names, or empty with `error` set.
std::filesystem::path SourceFile(const std::string& url, std::string& error) {
    std::string_view s = url;
    if (s.rfind("file://", 0) == 0) {
        s.remove_prefix(7);
    } else if (s.find("://") != std::string_view::npos) {
        error = "only local files and file:// URLs can be played, not \"" + url + "\"";
        return {};
    }
    std::filesystem::path p{std::string(s)};
    p = p.is_absolute() ? p : Paths::Assets() / p;
    // Scene data names the game's own videos under assets/, the promotion its downloads in
    // the data directory; nothing else is opened, so a source never tells whether some
    // other file exists. Links are resolved before the check.
    if (!Inside(p, Paths::Assets()) && !Inside(p, Paths::DataDirectory())) {
        error = "the source \"" + url + "\" lies outside the game's assets and data folders";
        return {};
    }
    return p;
}

}  // namespace

void VideoPlayer::Prepare() {
    if (!IsPrepared()) {
        preparing_ = true;
    }
}

void VideoPlayer::Play() {
    if (!IsActiveAndEnabled()) {
        Log::Warning("VideoPlayer of " + Owner().Path() + " is not enabled; nothing plays");
        return;
    }
    if (url.empty()) {
        Fail("no source set");
        return;
    }
    if (IsPlaying()) {
        return;
    }
    // Play() after Pause() carries on the same playback, so it traces no second video.play.
    const bool resuming = playing_ && paused_;
    playing_ = true;
    paused_ = false;
    Prepare();
    if (!resuming && Trace::Enabled()) {
        Trace::Emit("video.play", {{"path", Owner().Path()}, {"source", url}});
    }
}

void VideoPlayer::Pause() {
    if (playing_) {
        paused_ = true;
    }
}

void VideoPlayer::Stop() {
    const bool was = playing_;
    // What was prepared is kept, so a later Play() of the same url need not read the header again.
    playing_ = false;
    paused_ = false;
    time_ = 0.0;
    if (was && Trace::Enabled()) {
        Trace::Emit("video.stop", {{"path", Owner().Path()}});
    }
}

void VideoPlayer::Fail(const std::string& why) {
    preparing_ = false;
    playing_ = false;
    paused_ = false;
    Log::Error("VideoPlayer of " + Owner().Path() + ": " + why);
    errorReceived.Raise(*this, why);
}

void VideoPlayer::FinishPreparing() {
    preparing_ = false;
    std::string error;
    const auto file = SourceFile(url, error);
    if (file.empty()) {
        Fail(error);
        return;
    }
    auto info = detail::ReadVideoInfo(file, error);
    if (!info) {
        Fail(error);
        return;
    }
    prepared_ = true;
    // IsPrepared() compares this with `url`, so assigning another source makes the player
    // unprepared without any call.
    preparedUrl_ = url;
    width_ = info->width;
    height_ = info->height;
    length_ = info->length;
    time_ = 0.0;
    if (Trace::Enabled()) {
        Trace::Emit("video.prepared", {{"path", Owner().Path()},
                                       {"source", url},
                                       {"width", width_},
                                       {"height", height_},
                                       {"length", length_}});
    }
    prepareCompleted.Raise(*this);
}

void VideoPlayer::Step(double dt) {
    // The second case covers a `url` changed during playback: the new source is prepared here and
    // starts at time 0.
    if (preparing_ || (playing_ && !IsPrepared())) {
        // Listeners may destroy the player: touch nothing of it afterwards.
        Ref<VideoPlayer> self(this);
        FinishPreparing();
        if (!self) {
            return;
        }
        // The first frame is shown now; time runs from the next frame.
        return;
    }
    if (!IsPlaying()) {
        return;
    }
    time_ += dt;
    // Frame times add up in double precision: an end within this is reached.
    constexpr double kEpsilon = 1e-9;
    // With a length of 0 the end is unknown, so the time keeps growing and loopPointReached is not
    // raised.
    if (length_ <= 0.0 || time_ + kEpsilon < length_) {
        return;
    }
    if (isLooping) {
        // Drops whole loops at once, as a long frame may span several: with length 2 and time 4.5,
        // two loops go and 0.5 remains.
        time_ -= length_ * static_cast<long long>((time_ + kEpsilon) / length_);
        // An end accepted just short of the length leaves a tiny negative time, which becomes 0.
        time_ = time_ < 0.0 ? 0.0 : time_;
    } else {
        time_ = 0.0;  // played to the end: the next Play() starts over
        playing_ = false;
        if (Trace::Enabled()) {
            Trace::Emit("video.end", {{"path", Owner().Path()}});
        }
    }
    // Raised last, when the state is settled: a listener may call Play() to start over, and
    // nothing of the player is touched afterwards.
    loopPointReached.Raise(*this);
}

void VideoPlayer::OnEnable() {
    RenderSystem::Get().AddVideo(this);
    if (playOnAwake && !url.empty()) {
        Play();
    }
}

void VideoPlayer::OnDisable() {
    Stop();
    RenderSystem::Get().RemoveVideo(this);
}

REGISTER_COMPONENT(VideoPlayer, field("url", &VideoPlayer::url),
                   field("isLooping", &VideoPlayer::isLooping),
                   field("playOnAwake", &VideoPlayer::playOnAwake),
                   field("targetTexture", &VideoPlayer::targetTexture));

}  // namespace platform
