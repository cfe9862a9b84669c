#pragma once
// The scene-wide voice schedule of the dinosaurs: chains of timed links, one
// chain per animal or group. Each link waits its seconds, plays its clip at
// its positions (a new clip cuts off what a position's source played) and
// starts the next link by name; chains close into loops and end only with
// the scene. A link that fires up to a frame late starts its successor late
// too, so a loop drifts later by at most one frame per link.
//
// Also offers one-shot sounds that animation events reach through the audio
// players, by way of Instance().
#include "episodes/detail/MissingPlaces.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Script.h"

class PlaySound : public platform::Script {
  public:
    // The PlaySound of the current scene (the last to start), or null when
    // that one is gone or none started.
    static PlaySound* Instance() { return instance.Get(); }
    static platform::Ref<PlaySound> instance;

    // Sound positions: objects with an audio source at the animals.
    platform::Ref<platform::SceneObject> StukSoundPosition;
    platform::Ref<platform::SceneObject> StukSoundPosition1;
    platform::Ref<platform::SceneObject> TRexRoarPosition;
    platform::Ref<platform::SceneObject> SpinozaurPosition;
    platform::Ref<platform::SceneObject> TriceStaryPosition;
    platform::Ref<platform::SceneObject> Tropog1;
    platform::Ref<platform::SceneObject> Tropog2;
    platform::Ref<platform::SceneObject> GatePosition;
    platform::Ref<platform::SceneObject> BrachioPosition;
    platform::Ref<platform::SceneObject> BrachioPosition1;
    platform::Ref<platform::SceneObject> BrachioPosition2;
    platform::Ref<platform::SceneObject> StegozaurPosition;
    platform::Ref<platform::SceneObject> TriceMatka1Pos;
    platform::Ref<platform::SceneObject> TriceMatka2Pos;
    platform::Ref<platform::SceneObject> TriceMlodePos1;
    platform::Ref<platform::SceneObject> TriceMlodePos2;
    platform::Ref<platform::SceneObject> TriceMlodePos3;

    // Clips.
    const platform::AudioClip* TrexW8 = nullptr;
    const platform::AudioClip* TRexRoar = nullptr;
    const platform::AudioClip* TRexWeakRoar = nullptr;
    const platform::AudioClip* Pachy = nullptr;
    const platform::AudioClip* Spinozaur = nullptr;
    const platform::AudioClip* Fly1 = nullptr;
    const platform::AudioClip* Fly2 = nullptr;
    const platform::AudioClip* TriceStary = nullptr;
    const platform::AudioClip* TricesMatka1 = nullptr;
    const platform::AudioClip* TricesMatka2 = nullptr;
    const platform::AudioClip* TriceMlode1 = nullptr;
    const platform::AudioClip* TriceMlode2 = nullptr;
    const platform::AudioClip* Brachio1 = nullptr;
    const platform::AudioClip* Brachio2 = nullptr;
    const platform::AudioClip* Stego = nullptr;

    // Starts the five T-rex links together, all timed from now.
    void StartCorutynTrex();
    // One-shots: Pachy on both knock positions; Fly2 on Tropog2; the gate's
    // own clip; Brachio2 on the second and third brachiosaurus positions.
    void PachyStuk();
    void Fly2F();
    void GateOpen();
    void BrachioVoice2();

    // The links; each waits (seconds of scaled game time), plays, and starts
    // the next one by name.
    platform::Routine TrexCzeka();
    platform::Routine TrexWyje();
    platform::Routine TrexWyjeSlabo();
    platform::Routine TrexWyjeSlabo1();
    platform::Routine TrexWyje1();
    platform::Routine PetlaTrex();
    platform::Routine SpinozaurVoice();
    platform::Routine Fly1Cor();
    platform::Routine Fly1Cor1();
    platform::Routine Fly1Cor2();
    platform::Routine Fly1Cor3();
    platform::Routine Fly1CorPentla();
    platform::Routine TricesMatkav1();
    platform::Routine TricesMatkav2();
    platform::Routine TricesMatkaPentla();
    platform::Routine TriceStaryVoice();
    platform::Routine BrachioVoice1();
    platform::Routine StegoVoice1();
    platform::Routine TricesMlodev1();
    platform::Routine TricesMlodev2();
    platform::Routine TricesMlodev3();
    platform::Routine TricesMlodev4();

    void OnStart() override;

  private:
    // Runs link `index` of the chain table.
    platform::Routine Run(int index);
    episodes::detail::MissingPlaces places_{"PlaySound"};
};
