#pragma once
// An audio clip: a named sound of a known length. The game's clips are listed
// in assets/audio_clips.json ({"clips": [{"name": ..., "length": seconds}]});
// each clip's samples are made by the synthesiser from its recipe when they
// are needed (Sound()) and kept while someone holds them and, a while after,
// in the sound bank's bounded store; a long clip (Streams()) is played from
// a stream made as it is heard. Clips themselves live for the whole process:
// pointers to them never dangle.
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/FieldTraits.h"
#include "platform/synth/SoundBank.h"
#include "platform/synth/SoundStream.h"

namespace platform {

class AudioClip {
  public:
    // The longest clip the list may hold, seconds: a made sound takes memory and time in
    // proportion to its length (an hour is about 350 MB of samples).
    static constexpr double kMaxLength = 3600.0;
    // How long the neutral tone lasts that stands in for a refused clip, seconds.
    static constexpr double kStandInLength = 0.25;

    AudioClip(std::string name, double length) : name_(std::move(name)), length_(length) {}
    // A listed clip that cannot be made (`refused` says why): it lasts kStandInLength and
    // sounds the neutral tone.
    AudioClip(std::string name, std::string refused)
        : name_(std::move(name)), length_(kStandInLength), refused_(std::move(refused)) {}

    const std::string& Name() const { return name_; }
    // Seconds.
    double Length() const { return length_; }
    // The clip's samples (mono, 48 kHz, exactly Length() long): made on the
    // calling thread unless the bank has them; kept while the pointer is held.
    std::shared_ptr<const SynthSound> Sound() const;
    // The clip's samples if the bank has them, else null; never makes them.
    std::shared_ptr<const SynthSound> MadeSound() const;
    // True for a clip long enough to be played from a stream (music).
    bool Streams() const { return length_ >= SoundBank::kStreamSeconds; }
    // A stream of the clip's samples; null without a usable recipe (Sound()
    // then gives its stand-in tone).
    std::unique_ptr<SoundStream> OpenStream() const;
    // Makes the clip's samples for about `budgetSeconds` of wall time, going
    // on where the last call stopped; true once they are made (a host with
    // one thread, between its frames).
    bool MakeSome(double budgetSeconds) const;

    // The listed clip named `name`, or null. The list is read at the first
    // look-up (a malformed list is an error in the log and lists nothing).
    static const AudioClip* Find(std::string_view name);
    // Every listed clip, in list order.
    static std::vector<const AudioClip*> All();
    // Adds a clip to the list for this process, or changes the length of the
    // one so named (tools and tests).
    static const AudioClip* Define(std::string_view name, double seconds);
    // Why the list could not be read, or "" (for messages).
    static std::string ListProblem();
    // The clips that scene data named since the last call (each once, in the
    // order first named): what a scene just loaded can play.
    static std::vector<const AudioClip*> TakeNamed();
    // Reads `text` as a clip list (`label` names it in messages) the way the game reads
    // assets/audio_clips.json, keeping nothing: how many clips it lists, `refused` of them
    // sounding the neutral tone; -1 with `problem` set when the whole list is refused.
    // For tools and the fuzzer.
    static int CheckList(std::string_view text, const std::string& label, int& refused,
                         std::string& problem);

  private:
    std::string name_;
    double length_;
    std::string refused_;
};

// A clip field in scene data is the clip's name ("TrexRoar") or null.
template <>
struct FieldTraits<const AudioClip*> {
    static constexpr const char* kKind = "an audio clip name (assets/audio_clips.json)";
    static bool Read(const nlohmann::json& j, const AudioClip*& out, FieldContext& ctx);
    static void Remap(const AudioClip*&, const CloneMap&) {}
};

}  // namespace platform
