/*
 * Plays the scene's recurring animal voices from a table of timed links, plus a few one-shot
 * sounds. OnStart publishes the instance and starts the entry links by name; each registered link
 * method only hands its row index to Run, which waits, plays and starts the successor by name. The
 * T-rex group differs: its five links run side by side from a common start, and the last of them
 * leads to a pause that starts all five again. Clips and positions are registered fields, reached
 * from the table through member pointers, and the sounds go out through places_.
 */
#include "episodes/PlaySound.h"

#include <array>

#include "platform/core/Engine.h"
#include "platform/core/EngineStatics.h"
#include "platform/core/Registry.h"

using namespace platform;

Ref<PlaySound> PlaySound::instance;

REGISTER_ENGINE_STATICS(PlaySound::instance);

// The routine names are also written as plain text in OnStart, StartCorutynTrex and the last
// column of kLinks. The compiler does not compare these strings, so renaming a link means changing
// it in each of those places.
REGISTER_SCRIPT(
    PlaySound, field("StukSoundPosition", &PlaySound::StukSoundPosition),
    field("StukSoundPosition1", &PlaySound::StukSoundPosition1),
    field("TRexRoarPosition", &PlaySound::TRexRoarPosition),
    field("SpinozaurPosition", &PlaySound::SpinozaurPosition),
    field("TriceStaryPosition", &PlaySound::TriceStaryPosition),
    field("Tropog1", &PlaySound::Tropog1), field("Tropog2", &PlaySound::Tropog2),
    field("GatePosition", &PlaySound::GatePosition),
    field("BrachioPosition", &PlaySound::BrachioPosition),
    field("BrachioPosition1", &PlaySound::BrachioPosition1),
    field("BrachioPosition2", &PlaySound::BrachioPosition2),
    field("StegozaurPosition", &PlaySound::StegozaurPosition),
    field("TriceMatka1Pos", &PlaySound::TriceMatka1Pos),
    field("TriceMatka2Pos", &PlaySound::TriceMatka2Pos),
    field("TriceMlodePos1", &PlaySound::TriceMlodePos1),
    field("TriceMlodePos2", &PlaySound::TriceMlodePos2),
    field("TriceMlodePos3", &PlaySound::TriceMlodePos3), field("TrexW8", &PlaySound::TrexW8),
    field("TRexRoar", &PlaySound::TRexRoar), field("TRexWeakRoar", &PlaySound::TRexWeakRoar),
    field("Pachy", &PlaySound::Pachy), field("Spinozaur", &PlaySound::Spinozaur),
    field("Fly1", &PlaySound::Fly1), field("Fly2", &PlaySound::Fly2),
    field("TriceStary", &PlaySound::TriceStary), field("TricesMatka1", &PlaySound::TricesMatka1),
    field("TricesMatka2", &PlaySound::TricesMatka2), field("TriceMlode1", &PlaySound::TriceMlode1),
    field("TriceMlode2", &PlaySound::TriceMlode2), field("Brachio1", &PlaySound::Brachio1),
    field("Brachio2", &PlaySound::Brachio2), field("Stego", &PlaySound::Stego),
    method("StartCorutynTrex", &PlaySound::StartCorutynTrex),
    method("PachyStuk", &PlaySound::PachyStuk), method("Fly2F", &PlaySound::Fly2F),
    method("GateOpen", &PlaySound::GateOpen), method("BrachioVoice2", &PlaySound::BrachioVoice2),
    routine("TrexCzeka", &PlaySound::TrexCzeka), routine("TrexWyje", &PlaySound::TrexWyje),
    routine("TrexWyjeSlabo", &PlaySound::TrexWyjeSlabo),
    routine("TrexWyjeSlabo1", &PlaySound::TrexWyjeSlabo1),
    routine("TrexWyje1", &PlaySound::TrexWyje1), routine("PetlaTrex", &PlaySound::PetlaTrex),
    routine("SpinozaurVoice", &PlaySound::SpinozaurVoice), routine("Fly1Cor", &PlaySound::Fly1Cor),
    routine("Fly1Cor1", &PlaySound::Fly1Cor1), routine("Fly1Cor2", &PlaySound::Fly1Cor2),
    routine("Fly1Cor3", &PlaySound::Fly1Cor3), routine("Fly1CorPentla", &PlaySound::Fly1CorPentla),
    routine("TricesMatkav1", &PlaySound::TricesMatkav1),
    routine("TricesMatkav2", &PlaySound::TricesMatkav2),
    routine("TricesMatkaPentla", &PlaySound::TricesMatkaPentla),
    routine("TriceStaryVoice", &PlaySound::TriceStaryVoice),
    routine("BrachioVoice1", &PlaySound::BrachioVoice1),
    routine("StegoVoice1", &PlaySound::StegoVoice1),
    routine("TricesMlodev1", &PlaySound::TricesMlodev1),
    routine("TricesMlodev2", &PlaySound::TricesMlodev2),
    routine("TricesMlodev3", &PlaySound::TricesMlodev3),
    routine("TricesMlodev4", &PlaySound::TricesMlodev4));

namespace {

using Clip = const AudioClip* PlaySound::*;
using Place = Ref<SceneObject> PlaySound::*;

// A position of a link, with its field name for messages.
struct LinkPlace {
    // Null means no position. Run has to rule that out before applying it to an object, since
    // applying a null member pointer is undefined.
    Place place = nullptr;
    const char* field = nullptr;
};

struct Link {
    // Counted from the start of this link, not of the scene, so the waits add up along a chain.
    double wait;  // seconds
    Clip clip;    // null: the link only waits
    LinkPlace first;
    LinkPlace second;
    // Started by name after the sound; null: the chain ends here. The T-rex
    // chain closes by starting its five links again instead (PetlaTrex).
    const char* next;
};

// Each value is a row number in kLinks, so a new link must be inserted at the same place in both.
// kLinkCount has to stay last because it sizes the array; a forgotten row would still compile and
// leave a zeroed last entry with no wait, clip or successor.
enum LinkIndex {
    kTrexCzeka,
    kTrexWyje,
    kTrexWyjeSlabo,
    kTrexWyjeSlabo1,
    kTrexWyje1,
    kPetlaTrex,
    kSpinozaurVoice,
    kFly1Cor,
    kFly1Cor1,
    kFly1Cor2,
    kFly1Cor3,
    kFly1CorPentla,
    kTricesMatkav1,
    kTricesMatkav2,
    kTricesMatkaPentla,
    kTriceStaryVoice,
    kBrachioVoice1,
    kStegoVoice1,
    kTricesMlodev1,
    kTricesMlodev2,
    kTricesMlodev3,
    kTricesMlodev4,
    kLinkCount
};

// One row per link, in the order of LinkIndex: wait, clip, places, next.
// clang-format off
#define PLACE(f) LinkPlace{&PlaySound::f, #f}
// A loop's length is the sum of its waits: the Fly1Cor chain sounds at 3, 23, 31.5 and 43 s and
// begins again at 47.5 s, and the TricesMatkav1 chain takes 2 + 10 + 7.3 = 19.3 s. The first five
// rows count from a common start instead and sound at 14, 26, 45, 61 and 69.5 s. PLACE makes the
// pointer and the message text from one name, so the two cannot differ.
const std::array<Link, kLinkCount> kLinks{{
    {61.0, &PlaySound::TrexW8, PLACE(TRexRoarPosition), {}, nullptr},
    {26.0, &PlaySound::TRexRoar, PLACE(TRexRoarPosition), {}, nullptr},
    {14.0, &PlaySound::TRexWeakRoar, PLACE(TRexRoarPosition), {}, nullptr},
    {45.0, &PlaySound::TRexWeakRoar, PLACE(TRexRoarPosition), {}, nullptr},
    {69.5, &PlaySound::TRexRoar, PLACE(TRexRoarPosition), {}, "PetlaTrex"},
    {4.5, nullptr, {}, {}, nullptr},
    {10.0, &PlaySound::Spinozaur, PLACE(SpinozaurPosition), {}, "SpinozaurVoice"},
    {3.0, &PlaySound::Fly1, PLACE(Tropog1), {}, "Fly1Cor1"},
    {20.0, &PlaySound::Fly2, PLACE(Tropog1), {}, "Fly1Cor2"},
    {8.5, &PlaySound::Fly1, PLACE(Tropog1), {}, "Fly1Cor3"},
    {11.5, &PlaySound::Fly2, PLACE(Tropog1), {}, "Fly1CorPentla"},
    {4.5, nullptr, {}, {}, "Fly1Cor"},
    // Crosswise to the names: the first link plays the second mother's clip.
    {2.0, &PlaySound::TricesMatka2, PLACE(TriceMatka1Pos), PLACE(TriceMatka2Pos), "TricesMatkav2"},
    {10.0, &PlaySound::TricesMatka1, PLACE(TriceMatka1Pos), PLACE(TriceMatka2Pos), "TricesMatkaPentla"},
    {7.3, nullptr, {}, {}, "TricesMatkav1"},
    {12.0, &PlaySound::TriceStary, PLACE(TriceStaryPosition), {}, "TriceStaryVoice"},
    {16.0, &PlaySound::Brachio1, PLACE(BrachioPosition), PLACE(BrachioPosition1), "BrachioVoice1"},
    {13.0, &PlaySound::Stego, PLACE(StegozaurPosition), {}, "StegoVoice1"},
    {15.0, &PlaySound::TriceMlode1, PLACE(TriceMlodePos1), PLACE(TriceMlodePos2), "TricesMlodev2"},
    {15.0, &PlaySound::TriceMlode2, PLACE(TriceMlodePos1), PLACE(TriceMlodePos2), "TricesMlodev1"},
    {12.0, &PlaySound::TriceMlode1, PLACE(TriceMlodePos3), {}, nullptr},
    {6.0, &PlaySound::TriceMlode2, PLACE(TriceMlodePos3), {}, nullptr},
}};
#undef PLACE
// clang-format on

}  // namespace

// Names only the entry link of each chain. Listing a later link of the same chain as well would
// run that loop twice, out of step with itself.
void PlaySound::OnStart() {
    instance = this;
    StartCorutynTrex();
    for (const char* chain :
         {"SpinozaurVoice", "Fly1Cor", "TricesMatkav1", "TriceStaryVoice", "BrachioVoice1"}) {
        StartRoutine(chain);
    }
}

// Run calls this again when PetlaTrex ends. The last roar at 69.5 s and the pause of 4.5 s make a
// round of 74 s, by which time the other four links are over, so rounds do not overlap. All five
// use TRexRoarPosition, so a clip longer than the gap to the next one is cut off; the shortest gap
// is 8.5 s, from 61 to 69.5 s.
void PlaySound::StartCorutynTrex() {
    for (const char* link :
         {"TrexCzeka", "TrexWyje", "TrexWyjeSlabo", "TrexWyjeSlabo1", "TrexWyje1"}) {
        StartRoutine(link);
    }
}

void PlaySound::PachyStuk() {
    places_.PlayClipOn(StukSoundPosition1, "StukSoundPosition1", Pachy);
    places_.PlayClipOn(StukSoundPosition, "StukSoundPosition", Pachy);
}

void PlaySound::Fly2F() {
    places_.PlayClipOn(Tropog2, "Tropog2", Fly2);
}

void PlaySound::GateOpen() {
    places_.PlayHeldClip(GatePosition, "GatePosition");
}

// BrachioPosition1 is also the second place of the BrachioVoice1 loop, so this call cuts off that
// voice there, and the loop's next round, within about 16 s, can cut off this one.
void PlaySound::BrachioVoice2() {
    places_.PlayClipOn(BrachioPosition1, "BrachioPosition1", Brachio2);
    places_.PlayClipOn(BrachioPosition2, "BrachioPosition2", Brachio2);
}

// The shared body of the link methods. The index must be a LinkIndex below kLinkCount, as the
// array access is not range-checked.
Routine PlaySound::Run(int index) {
    // Holding a reference across the wait is fine because kLinks lives as long as the program.
    const Link& link = kLinks[static_cast<size_t>(index)];
    co_await Wait(link.wait);
    if (link.clip) {
        // Read after the wait, so a clip or position assigned in the meantime is the one used.
        const AudioClip* clip = this->*link.clip;
        // The first place is not tested, so a row with a clip must name one.
        places_.PlayClipOn(this->*link.first.place, link.first.field, clip);
        if (link.second.place) {
            places_.PlayClipOn(this->*link.second.place, link.second.field, clip);
        }
    }
    // One successor name cannot start five links, so this row leaves it null and is recognised by
    // its index. The clip is not awaited in either case: the next link's wait begins as soon as
    // the sound is triggered.
    if (index == kPetlaTrex) {
        StartCorutynTrex();
    } else if (link.next) {
        StartRoutine(link.next);
    }
}

// This and the link methods below are not coroutines themselves; they pass on the Routine that Run
// creates. They give each row a name that can be registered, and a wrong index here would play
// another link's row and follow its chain.
Routine PlaySound::TrexCzeka() {
    return Run(kTrexCzeka);
}
Routine PlaySound::TrexWyje() {
    return Run(kTrexWyje);
}
Routine PlaySound::TrexWyjeSlabo() {
    return Run(kTrexWyjeSlabo);
}
Routine PlaySound::TrexWyjeSlabo1() {
    return Run(kTrexWyjeSlabo1);
}
Routine PlaySound::TrexWyje1() {
    return Run(kTrexWyje1);
}
Routine PlaySound::PetlaTrex() {
    return Run(kPetlaTrex);
}
Routine PlaySound::SpinozaurVoice() {
    return Run(kSpinozaurVoice);
}
Routine PlaySound::Fly1Cor() {
    return Run(kFly1Cor);
}
Routine PlaySound::Fly1Cor1() {
    return Run(kFly1Cor1);
}
Routine PlaySound::Fly1Cor2() {
    return Run(kFly1Cor2);
}
Routine PlaySound::Fly1Cor3() {
    return Run(kFly1Cor3);
}
Routine PlaySound::Fly1CorPentla() {
    return Run(kFly1CorPentla);
}
Routine PlaySound::TricesMatkav1() {
    return Run(kTricesMatkav1);
}
Routine PlaySound::TricesMatkav2() {
    return Run(kTricesMatkav2);
}
Routine PlaySound::TricesMatkaPentla() {
    return Run(kTricesMatkaPentla);
}
Routine PlaySound::TriceStaryVoice() {
    return Run(kTriceStaryVoice);
}
Routine PlaySound::BrachioVoice1() {
    return Run(kBrachioVoice1);
}
Routine PlaySound::StegoVoice1() {
    return Run(kStegoVoice1);
}
// Alternates with TricesMlodev2, 15 s each, so each of the two clips returns every 30 s.
Routine PlaySound::TricesMlodev1() {
    return Run(kTricesMlodev1);
}
Routine PlaySound::TricesMlodev2() {
    return Run(kTricesMlodev2);
}
Routine PlaySound::TricesMlodev3() {
    return Run(kTricesMlodev3);
}
Routine PlaySound::TricesMlodev4() {
    return Run(kTricesMlodev4);
}
