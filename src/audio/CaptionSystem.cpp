// Captions. What it must guarantee:
// - nothing at all while captions are off: no objects, no trace;
// - a caption only for a sound the player hears: a positional source whose
//   distance leaves less than a twentieth of its volume, or a muted or
//   silent one, gets none;
// - the caption object belongs to the active scene and is made again after
//   a scene load takes it away; its text changes only when a line comes or
//   goes, so the trace shows each caption once.
#include "audio/CaptionSystem.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/quaternion.hpp>

#include "audio/CaptionTable.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/PreferenceStore.h"
#include "platform/core/Trace.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIRect.h"
#include "platform/vr_runtime/VRSettings.h"

using namespace platform;

namespace {
constexpr double kShortest = 2.0, kLongest = 6.0;  // seconds a caption stays
constexpr size_t kMostLines = 2;
constexpr float kAudible = 0.05f;  // of the source's volume
// The VR panel: metres ahead of the head, degrees below the gaze, metres per
// canvas unit, and how quickly it follows a turn of the head (per second).
constexpr float kVRDistance = 2.0f, kVRBelow = 14.0f, kVRUnit = 0.002f, kVRFollow = 3.0f;

double Now() {
    return Engine::Current().GetTime().time;
}
}  // namespace

CaptionSystem::CaptionSystem() {
    token_ = AudioSource::OnPlay.Subscribe(
        [this](AudioSource& source, const AudioClip& clip) { Heard(source, clip); });
}

CaptionSystem::~CaptionSystem() {
    AudioSource::OnPlay.Unsubscribe(token_);
}

bool CaptionSystem::On() {
    Engine* engine = Engine::TryCurrent();
    return engine && engine->Preferences().GetInt(kPreference, 0) == 1;
}

void CaptionSystem::SetOn(bool on) {
    PreferenceStore::Current().SetInt(kPreference, on ? 1 : 0);
}

std::vector<std::string> CaptionSystem::Showing() const {
    std::vector<std::string> out;
    for (const Line& l : lines_) {
        out.push_back(l.text);
    }
    return out;
}

void CaptionSystem::Heard(AudioSource& source, const AudioClip& clip) {
    if (!On()) {
        return;
    }
    const int language = PreferenceStore::Current().GetInt("Language", 0);
    const std::string* text = CaptionTable::TextFor(clip.Name(), language);
    if (!text) {
        return;
    }
    float gain = source.mute ? 0.0f : source.volume;
    if (source.spatialBlend > 0.5f) {
        const Camera* camera = Camera::Main();
        const glm::vec3 ear = camera ? camera->Owner().Position() : glm::vec3(0.0f);
        const float near = std::max(0.01f, source.minDistance);
        const float d = glm::length(source.Owner().Position() - ear);
        gain *= near / std::clamp(d, near, std::max(near, source.maxDistance));
    }
    if (gain < kAudible) {
        return;
    }
    const double pitch = std::max(0.05, std::abs(static_cast<double>(source.pitch)));
    const double until = Now() + std::clamp(clip.Length() / pitch, kShortest, kLongest);
    for (Line& l : lines_) {
        if (l.text == *text) {
            l.until = std::max(l.until, until);  // the same voice again: it stays on
            return;
        }
    }
    if (lines_.size() == kMostLines) {
        lines_.erase(lines_.begin());
    }
    lines_.push_back(Line{*text, until});
    if (Trace::Enabled()) {
        Trace::Emit("caption", {{"text", *text}});
    }
}

void CaptionSystem::Build(bool vr) {
    if (root_) {
        SceneObject::Destroy(root_.Get());
    }
    SceneObject* root = SceneObject::Create("Captions");
    auto* canvas = root->AddComponent<Canvas>();
    canvas->SetRenderMode(vr ? CanvasRenderMode::WorldSpace : CanvasRenderMode::ScreenSpaceOverlay);
    canvas->SetSortingOrder(1000);
    auto* rect = root->AddComponent<UIRect>();
    rect->SetSize({700.0f, 110.0f});
    SceneObject* band = SceneObject::Create("Band", root);
    auto* bandRect = band->AddComponent<UIRect>();
    if (vr) {
        bandRect->SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
        bandRect->SetSize({0.0f, 0.0f});
        root->SetLocalScale(glm::vec3(kVRUnit));
    } else {
        // The bottom of the screen, clear of the edge.
        bandRect->SetAnchors({0.12f, 0.04f}, {0.88f, 0.17f});
        bandRect->SetSize({0.0f, 0.0f});
    }
    band->AddComponent<Image>()->SetColor(Color{0.0f, 0.0f, 0.0f, 0.6f});
    SceneObject* line = SceneObject::Create("Text", band);
    auto* lineRect = line->AddComponent<UIRect>();
    lineRect->SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
    lineRect->SetSize({-24.0f, -8.0f});
    auto* text = line->AddComponent<Text>();
    text->SetFontSize(vr ? 34 : 26);
    text->SetAlignment(TextAnchor::MiddleCenter);
    text->SetColor(Color{1.0f, 1.0f, 1.0f, 1.0f});
    root_ = Ref<SceneObject>(root);
    text_ = Ref<Text>(text);
    builtForVR_ = vr;
    placed_ = false;
}

void CaptionSystem::Place(bool vr, double dt) {
    if (!vr) {
        return;
    }
    const Camera* camera = Camera::Main();
    if (!camera) {
        return;
    }
    const glm::quat head = camera->Owner().Rotation();
    const glm::quat target =
        head * glm::angleAxis(glm::radians(kVRBelow), glm::vec3(1.0f, 0.0f, 0.0f));
    SceneObject* root = root_.Get();
    glm::quat now = target;
    if (placed_) {
        // Text that follows the head with a little lag reads as steady.
        const float k = 1.0f - std::exp(-kVRFollow * static_cast<float>(dt));
        now = glm::slerp(root->Rotation(), target, k);
    }
    root->SetRotation(now);
    root->SetPosition(camera->Owner().Position() + now * glm::vec3(0.0f, 0.0f, kVRDistance));
    placed_ = true;
}

void CaptionSystem::Draw() {
    const double now = Now();
    const double dt = std::max(0.0, now - lastTime_);
    lastTime_ = now;
    const size_t before = lines_.size();
    std::erase_if(lines_, [&](const Line& l) { return l.until <= now; });
    if (lines_.empty()) {
        if (root_ && root_->ActiveSelf()) {
            root_->SetActive(false);
        }
        return;
    }
    const bool vr = VRSettings::IsVRActive();
    if (!root_ || !text_ || vr != builtForVR_) {
        Build(vr);
    } else if (!root_->ActiveSelf()) {
        root_->SetActive(true);
        placed_ = false;
    }
    std::string joined;
    for (const Line& l : lines_) {
        joined += (joined.empty() ? "" : "\n") + l.text;
    }
    if (text_->GetText() != joined || before != lines_.size()) {
        text_->SetText(joined);
    }
    Place(vr, dt);
}
