#include "platform/tween/detail/TweenSystem.h"

#include <cmath>

#include "platform/core/Log.h"
#include "platform/core/Script.h"
#include "platform/core/Trace.h"

namespace platform {

namespace {

// Frame times add up in double precision; a run whose end lies within this
// of the elapsed time has ended (as the engine's waits do).
constexpr double kTimeEpsilon = 1e-9;

template <class T>
T Mix(const T& from, const T& to, float e) {
    // Exact ends: from + (to - from) * 1 need not give `to` in floating point.
    if (e == 1.0f) {
        return to;
    }
    if (e == 0.0f) {
        return from;
    }
    return from + (to - from) * e;
}

glm::quat Slerp(const glm::quat& from, const glm::quat& to, float e) {
    if (e == 1.0f) {
        return to;
    }
    if (e == 0.0f) {
        return from;
    }
    // glm picks the short way round; curves that overshoot extrapolate.
    return glm::normalize(glm::slerp(from, to, e));
}

// Writes a rotation only when it differs: the engine normalises what it is
// given, which may change the last bit of a rotation that was read from it,
// so a run that starts (or rests) where the object is must not write it back.
void SetLocal(SceneObject& object, const glm::quat& q) {
    if (object.LocalRotation() != q) {
        object.SetLocalRotation(q);
    }
}

void SetWorld(SceneObject& object, const glm::quat& q) {
    SetLocal(object, object.Parent() ? glm::inverse(object.Parent()->Rotation()) * q : q);
}

// A turn by Euler degrees; about one axis alone (a spin, a nod) it costs one
// sine and cosine instead of three.
glm::quat Turn(const glm::vec3& degrees) {
    const int axes = (degrees.x != 0.0f) + (degrees.y != 0.0f) + (degrees.z != 0.0f);
    if (axes > 1) {
        return EulerToQuat(degrees);
    }
    if (degrees.x != 0.0f) {
        return glm::angleAxis(glm::radians(degrees.x), glm::vec3(1.0f, 0.0f, 0.0f));
    }
    if (degrees.y != 0.0f) {
        return glm::angleAxis(glm::radians(degrees.y), glm::vec3(0.0f, 1.0f, 0.0f));
    }
    return glm::angleAxis(glm::radians(degrees.z), glm::vec3(0.0f, 0.0f, 1.0f));
}

Color ToColor(const glm::vec4& v) {
    return Color{v.r, v.g, v.b, v.a};
}

// Calls or starts `name` on the scripts of `object` (NamedCall.h); false when
// no script there has a method or routine of that name.
bool CallHandler(SceneObject& object, const std::string& name) {
    std::string error;
    return ForEachNamedCall(
        object, {name, NamedKinds::MethodOrRoutine, {}, true},
        [](const BoundCall& call) { call.InvokeLogged({}); }, error);
}

std::string Describe(const TweenRecord& r, const SceneObject& object) {
    return std::string("tween ") + TweenKindName(r.kind) + " of " + object.Path();
}

}  // namespace

const char* TweenKindName(TweenKind kind) {
    switch (kind) {
        case TweenKind::MoveTo:
            return "moveTo";
        case TweenKind::MoveBy:
            return "moveBy";
        case TweenKind::RotateTo:
            return "rotateTo";
        case TweenKind::RotateBy:
            return "rotateBy";
        case TweenKind::ScaleTo:
            return "scaleTo";
        case TweenKind::ScaleBy:
            return "scaleBy";
        case TweenKind::ColorTo:
            return "colorTo";
        case TweenKind::AlphaTo:
            return "alphaTo";
        case TweenKind::ShakeRotation:
            return "shakeRotation";
        case TweenKind::Value:
            return "value";
    }
    return "?";
}

TweenSystem& TweenSystem::Get() {
    return Engine::Current().System<TweenSystem>();
}

TweenSystem* TweenSystem::Find() {
    Engine* engine = Engine::TryCurrent();
    return engine ? engine->FindSystem<TweenSystem>() : nullptr;
}

// A fixed seed: runs are deterministic, shakes included.
TweenSystem::TweenSystem() : random_(0x5DEECE66DULL) {}

float TweenSystem::Random() {
    // splitmix64: fast, and the same sequence on every platform.
    uint64_t z = (random_ += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    z ^= z >> 31;
    const float unit = static_cast<float>(z >> 40) / static_cast<float>(1ULL << 24);  // [0, 1)
    return unit * 2.0f - 1.0f;
}

void TweenSystem::Reserve(size_t count) {
    records_.reserve(count);
    slots_.reserve(count + 1);
    freeSlots_.reserve(count);
}

TweenHandle TweenSystem::Add(TweenRecord record) {
    uint32_t slot;
    if (!freeSlots_.empty()) {
        slot = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        if (slots_.empty()) {
            slots_.emplace_back();  // slot 0 is never handed out
        }
        slot = static_cast<uint32_t>(slots_.size());
        slots_.emplace_back();
    }
    record.slot = slot;
    record.createdFrame = static_cast<uint32_t>(Engine::Current().GetTime().frameCount);
    record.object = record.target.Get();
    record.ease = EaseFunctionOf(record.easing);
    if (record.loop == LoopType::None || record.duration <= 0.0f) {
        // A run of no length would loop without end within one frame.
        record.legsLeft = 1;
    } else if (record.legsLeft == 0 || record.legsLeft < -1) {
        record.legsLeft = 1;
    }
    slots_[slot].index = static_cast<int32_t>(records_.size());
    records_.push_back(std::move(record));
    return TweenHandle(slot, slots_[slot].generation);
}

bool TweenSystem::IsRunning(TweenHandle handle) const {
    if (handle.Slot() == 0 || handle.Slot() >= slots_.size()) {
        return false;
    }
    const Slot& s = slots_[handle.Slot()];
    return s.generation == handle.Generation() && s.index >= 0 && !records_[s.index].ended &&
           records_[s.index].target;
}

bool TweenSystem::Stop(TweenHandle handle) {
    if (!IsRunning(handle)) {
        return false;
    }
    records_[slots_[handle.Slot()].index].ended = true;
    anyEnded_ = true;
    return true;
}

int TweenSystem::StopWhere(const SceneObject* object, const std::string* name) {
    int stopped = 0;
    for (auto& r : records_) {
        if (r.ended || (object && r.target.Get() != object) ||
            (name && (!r.extras || r.extras->name != *name))) {
            continue;
        }
        r.ended = true;
        anyEnded_ = true;
        ++stopped;
    }
    return stopped;
}

int TweenSystem::Count(const SceneObject* object) const {
    int n = 0;
    for (const auto& r : records_) {
        SceneObject* o = r.target.Get();
        if (!r.ended && o && (!object || o == object)) {
            ++n;
        }
    }
    return n;
}

void TweenSystem::Animate(double dt) {
    const long frame = Engine::Current().GetTime().frameCount;
    // Tweens made by handlers during this loop are stepped in it too, from
    // their first moment.
    // Objects lie all over the heap: ask for the ones a few records ahead
    // while this one is worked on.
    constexpr size_t kAhead = 6;
    const uint32_t thisFrame = static_cast<uint32_t>(frame);
    for (size_t i = 0; i < records_.size(); ++i) {
        if (i + kAhead < records_.size()) {
            const TweenRecord& next = records_[i + kAhead];
            const char* o = reinterpret_cast<const char*>(next.object);
            __builtin_prefetch(o);
            __builtin_prefetch(o + 64);
            __builtin_prefetch(o + 128);
            __builtin_prefetch(o + 192);
            if (next.colored) {
                __builtin_prefetch(next.colored);
            } else if (next.faded) {
                __builtin_prefetch(next.faded);
            }
        }
        Step(i, dt, thisFrame);
    }
    if (anyEnded_) {
        Compact();
    }
}

void TweenSystem::Step(size_t index, double dt, uint32_t frame) {
    TweenRecord* r = &records_[index];
    if (r->ended) {
        return;
    }
    SceneObject* object = r->target.Get();
    if (!object) {
        r->ended = true;  // a tween ends with its object
        anyEnded_ = true;
        return;
    }
    r->object = object;
    if (!object->ActiveInHierarchy()) {
        return;
    }
    if (r->createdFrame == frame) {
        dt = 0.0;  // made during this frame: its time starts now
    }
    if (!r->begun) {
        r->elapsed += dt;
        if (r->elapsed < -kTimeEpsilon) {
            return;
        }
        const double carry = r->elapsed > 0.0 ? r->elapsed : 0.0;
        if (!Begin(index, *object)) {
            records_[index].ended = true;
            anyEnded_ = true;
            return;
        }
        r = &records_[index];
        object = r->target.Get();
        if (r->ended || !object) {
            return;
        }
        r->elapsed = carry;
    } else {
        r->elapsed += dt;
    }
    const bool runDone = r->elapsed + kTimeEpsilon >= r->duration;
    const float p = runDone ? 1.0f : static_cast<float>(r->elapsed / r->duration);
    Apply(index, *object, p, runDone);
    r = &records_[index];
    if (!runDone || r->ended) {
        return;
    }
    if (r->legsLeft > 0) {
        --r->legsLeft;
    }
    if (r->legsLeft == 0) {
        Complete(index);
        return;
    }
    r->elapsed -= r->duration;
    if (r->elapsed >= r->duration) {
        r->elapsed = std::fmod(r->elapsed, static_cast<double>(r->duration));
    }
    if (r->elapsed < 0.0) {
        r->elapsed = 0.0;
    }
    if (r->loop == LoopType::PingPong) {
        r->forward = !r->forward;
    }
}

namespace {

// Where a move, scale, turn or shake starts: the object's placement of the
// moment its delay ends.
void BeginPlacement(TweenRecord& r, const SceneObject& object) {
    switch (r.kind) {
        case TweenKind::MoveTo:
        case TweenKind::MoveBy: {
            const glm::vec3 p = r.isLocal ? object.LocalPosition() : object.Position();
            r.from = glm::vec4(p, 0.0f);
            if (r.kind == TweenKind::MoveBy) {
                r.to = glm::vec4(p + glm::vec3(r.to), 0.0f);
            }
            break;
        }
        case TweenKind::ScaleTo:
        case TweenKind::ScaleBy: {
            const glm::vec3 s = object.LocalScale();
            r.from = glm::vec4(s, 0.0f);
            if (r.kind == TweenKind::ScaleBy) {
                r.to = glm::vec4(s * glm::vec3(r.to), 0.0f);
            }
            break;
        }
        case TweenKind::RotateTo:
            r.qFrom = r.isLocal ? object.LocalRotation() : object.Rotation();
            r.qTo = EulerToQuat(r.amount);
            break;
        case TweenKind::RotateBy:
            if (r.space == Space::Self) {
                r.qFrom = object.LocalRotation();
                r.qTo = r.qFrom * EulerToQuat(r.amount);
            } else {
                r.qFrom = object.Rotation();
                r.qTo = EulerToQuat(r.amount) * r.qFrom;
            }
            break;
        case TweenKind::ShakeRotation: {
            r.qFrom = object.LocalRotation();
            r.qTo = object.Rotation();
            const glm::quat parent =
                object.Parent() ? object.Parent()->Rotation() : glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
            r.from = glm::vec4(parent.w, parent.x, parent.y, parent.z);
            break;
        }
        default:
            break;
    }
}

// What a colour or opacity tween drives (an opacity first, for an alpha
// tween, then any colour) and where it starts; false, said once, when the
// object has nothing to fade.
bool BeginFade(TweenRecord& r, SceneObject& object) {
    for (size_t i = 0; i < object.ComponentCount() && !r.driven; ++i) {
        Component* c = object.ComponentAt(i);
        if (r.kind == TweenKind::AlphaTo) {
            if (auto* f = dynamic_cast<Faded*>(c)) {
                r.faded = f;
                r.driven = c;
            }
        }
    }
    for (size_t i = 0; i < object.ComponentCount() && !r.driven; ++i) {
        Component* c = object.ComponentAt(i);
        if (auto* col = dynamic_cast<Colored*>(c)) {
            r.colored = col;
            r.driven = c;
        }
    }
    if (!r.driven) {
        Log::Error(Describe(r, object) + ": the object has nothing with a " +
                   (r.kind == TweenKind::AlphaTo ? "colour or opacity" : "colour") + " to fade");
        return false;
    }
    if (r.faded) {
        r.from.x = r.faded->GetAlpha();
    } else {
        const Color c = r.colored->GetColor();
        if (r.kind == TweenKind::ColorTo) {
            r.from = glm::vec4(c.r, c.g, c.b, c.a);
        } else {
            r.from.x = c.a;
        }
    }
    return true;
}

}  // namespace

// The start values are read when the delay ends, from where the object is
// then; a colour tween finds what it drives and a value tween binds its
// handlers; then the start handler runs.
bool TweenSystem::Begin(size_t index, SceneObject& object) {
    TweenRecord& r = records_[index];
    r.begun = true;
    switch (r.kind) {
        case TweenKind::ColorTo:
        case TweenKind::AlphaTo:
            if (!BeginFade(r, object)) {
                return false;
            }
            break;
        case TweenKind::Value:
            BindValueHandlers(index, object);
            break;
        default:
            BeginPlacement(r, object);
            break;
    }
    RunStartHandler(index, object);
    return true;
}

void TweenSystem::BindValueHandlers(size_t index, SceneObject& object) {
    const TweenRecord& r = records_[index];
    TweenExtras& x = Extras(index);
    SceneObject* owner = x.handlerTarget ? x.handlerTarget.Get() : &object;
    std::string error;
    if (owner) {
        ForEachNamedCall(
            *owner, {x.onUpdate, NamedKinds::Method, {}, true},
            [&](const BoundCall& call) {
                if (!call.Accepts(MethodArg(0.0f), error)) {
                    Log::Error(Describe(r, object) + ": " + error +
                               " (a value tween gives a float)");
                    return;
                }
                x.handlers.push_back(call);
            },
            error);
    }
    if (x.handlers.empty()) {
        Log::Error(Describe(r, object) + ": no script of " +
                   (owner ? owner->Path() : std::string("the handler target")) +
                   " has a method \"" + x.onUpdate + "\" taking a float");
    }
}

void TweenSystem::RunStartHandler(size_t index, SceneObject& object) {
    const TweenRecord& r = records_[index];
    if (!r.extras || r.extras->onStart.empty()) {
        return;
    }
    // Copies: the handler may add tweens and move the records.
    const std::string handler = r.extras->onStart;
    Ref<SceneObject> owner = r.extras->handlerTarget ? r.extras->handlerTarget : r.target;
    if (owner && !CallHandler(*owner.Get(), handler)) {
        Log::Error(Describe(records_[index], object) + ": no script of " + owner.Get()->Path() +
                   " has a method or routine \"" + handler + "\"");
    }
}

void TweenSystem::Apply(size_t index, SceneObject& object, float p, bool runDone) {
    TweenRecord& r = records_[index];
    const float e = r.kind == TweenKind::ShakeRotation ? p : r.ease(r.forward ? p : 1.0f - p);
    switch (r.kind) {
        case TweenKind::MoveTo:
        case TweenKind::MoveBy: {
            const glm::vec3 v = Mix(glm::vec3(r.from), glm::vec3(r.to), e);
            r.isLocal ? object.SetLocalPosition(v) : object.SetPosition(v);
            break;
        }
        case TweenKind::ScaleTo:
        case TweenKind::ScaleBy:
            object.SetLocalScale(Mix(glm::vec3(r.from), glm::vec3(r.to), e));
            break;
        case TweenKind::RotateTo: {
            const glm::quat q = Slerp(r.qFrom, r.qTo, e);
            r.isLocal ? SetLocal(object, q) : SetWorld(object, q);
            break;
        }
        case TweenKind::RotateBy: {
            // Turned by angle, not interpolated between two rotations, so
            // that a full turn (or more) turns all the way.
            glm::quat q = r.qFrom;
            if (e == 1.0f) {
                q = r.qTo;
            } else if (e != 0.0f) {
                const glm::quat turn = Turn(r.amount * e);
                q = r.space == Space::Self ? r.qFrom * turn : turn * r.qFrom;
            }
            r.space == Space::Self ? SetLocal(object, q) : SetWorld(object, q);
            break;
        }
        case TweenKind::ShakeRotation: {
            const glm::quat parent =
                object.Parent() ? object.Parent()->Rotation() : glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
            // Unmoved parent: work on the local rotation, which restores the
            // rest rotation bit for bit.
            const bool local = parent == glm::quat(r.from.x, r.from.y, r.from.z, r.from.w);
            if (runDone) {
                local ? object.SetLocalRotation(r.qFrom) : SetWorld(object, r.qTo);
                break;
            }
            const glm::vec3 range = r.amount * (1.0f - e);
            const glm::vec3 jitter(range.x * Random(), range.y * Random(), range.z * Random());
            const glm::quat turn = Turn(jitter);
            local ? object.SetLocalRotation(r.qFrom * turn) : SetWorld(object, r.qTo * turn);
            break;
        }
        case TweenKind::ColorTo:
            if (r.driven) {
                r.colored->SetColor(ToColor(Mix(r.from, r.to, e)));
            }
            break;
        case TweenKind::AlphaTo:
            if (r.driven) {
                const float a = Mix(r.from.x, r.to.x, e);
                if (r.faded) {
                    r.faded->SetAlpha(a);
                } else {
                    Color c = r.colored->GetColor();
                    c.a = a;
                    r.colored->SetColor(c);
                }
            }
            break;
        case TweenKind::Value:
            CallValueHandlers(index, Mix(r.from.x, r.to.x, e));
            break;
    }
}

void TweenSystem::CallValueHandlers(size_t index, float value) {
    if (!records_[index].extras) {
        return;
    }
    for (size_t h = 0; h < records_[index].extras->handlers.size(); ++h) {
        const BoundCall handler = records_[index].extras->handlers[h];
        if (!handler.Target()) {
            continue;
        }
        if (handler.Invoke(MethodArg(value), scratchError_) != CallOutcome::Done) {
            Log::Error("tween value: " + scratchError_);
            records_[index].extras->handlers[h] = BoundCall();  // said once
        }
        if (records_[index].ended) {
            return;
        }
    }
}

void TweenSystem::Complete(size_t index) {
    TweenRecord& r = records_[index];
    r.ended = true;
    anyEnded_ = true;
    SceneObject* object = r.target.Get();
    if (Trace::Enabled() && object) {
        Trace::Emit("tween.complete", {{"path", object->Path()}, {"kind", TweenKindName(r.kind)}});
    }
    if (!r.extras || r.extras->onComplete.empty()) {
        return;
    }
    const std::string handler = r.extras->onComplete;
    Ref<SceneObject> owner = r.extras->handlerTarget ? r.extras->handlerTarget : r.target;
    if (owner && !CallHandler(*owner.Get(), handler)) {
        Log::Error(std::string("tween ") + TweenKindName(records_[index].kind) + ": no script of " +
                   owner.Get()->Path() + " has a method or routine \"" + handler + "\"");
    }
}

TweenExtras& TweenSystem::Extras(size_t index) {
    auto& extras = records_[index].extras;
    if (!extras) {
        extras = std::make_unique<TweenExtras>();
    }
    return *extras;
}

void TweenSystem::Compact() {
    size_t kept = 0;
    for (size_t i = 0; i < records_.size(); ++i) {
        TweenRecord& r = records_[i];
        if (r.ended || !r.target) {
            Slot& s = slots_[r.slot];
            s.index = -1;
            if (++s.generation == 0) {
                s.generation = 1;
            }
            freeSlots_.push_back(r.slot);
            continue;
        }
        if (kept != i) {
            records_[kept] = std::move(r);
        }
        slots_[records_[kept].slot].index = static_cast<int32_t>(kept);
        ++kept;
    }
    records_.erase(records_.begin() + static_cast<std::ptrdiff_t>(kept), records_.end());
    anyEnded_ = false;
}

}  // namespace platform
