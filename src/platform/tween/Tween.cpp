/*
 * Turns each public tween call into a TweenRecord and hands it to the TweenSystem, which does the
 * work frame by frame. The operations differ only in which record fields they fill; Start adds the
 * shared options, traces the start and queues the record. The object is not changed here, and its
 * start values are read when the delay has passed. Stop and Count go through TweenSystem::Find and
 * answer false or 0 when it gives no system.
 */
#include "platform/tween/Tween.h"

#include <string>

#include "platform/core/Log.h"
#include "platform/core/Trace.h"
#include "platform/tween/detail/TweenSystem.h"

namespace platform {

namespace {

// A null object is logged and yields a default handle, which tests false.
TweenHandle Start(TweenKind kind, SceneObject* object, const TweenOptions& options,
                  TweenRecord record) {
    if (!object) {
        Log::Error(std::string("tween ") + TweenKindName(kind) + ": no object given");
        return {};
    }
    record.kind = kind;
    record.target = object;
    record.loop = options.loop;
    // Copied as given; TweenSystem::Add corrects it, making it 1 without a loop or for a zero
    // duration, 0 or a number below -1.
    record.legsLeft = options.loops;
    record.space = options.space;
    record.isLocal = options.isLocal;
    record.easing = options.easing;
    // A negative duration becomes 0, which lands on the end value in the step the tween begins.
    record.duration = options.duration > 0.0f ? options.duration : 0.0f;
    // The delay is stored as negative elapsed time: a delay of 1.5 starts at -1.5, and the tween
    // begins once frame times bring it to zero. Any excess counts towards the first run.
    record.elapsed = options.delay > 0.0f ? -static_cast<double>(options.delay) : 0.0;
    if (!options.name.empty() || !options.onStart.empty() || !options.onComplete.empty() ||
        options.handlerTarget) {
        // A value tween arrives with extras already holding its onUpdate name, so they must not be
        // replaced.
        if (!record.extras) {
            record.extras = std::make_unique<TweenExtras>();
        }
        record.extras->name = options.name;
        record.extras->onStart = options.onStart;
        record.extras->onComplete = options.onComplete;
        record.extras->handlerTarget = options.handlerTarget;
    }
    // Must come before the record is moved into the system, since it still reads the record's
    // fields.
    if (Trace::Enabled()) {
        nlohmann::json fields{{"path", object->Path()},
                              {"kind", TweenKindName(kind)},
                              {"duration", record.duration},
                              {"delay", options.delay},
                              {"easing", std::string(EaseName(options.easing))}};
        if (options.loop != LoopType::None) {
            fields["loop"] = std::string(EnumToName(options.loop));
            fields["loops"] = options.loops;
        }
        if (kind == TweenKind::Value) {
            fields["handler"] = record.extras->onUpdate;
        }
        Trace::Emit("tween.start", std::move(fields));
    }
    return TweenSystem::Get().Add(std::move(record));
}

// Packs the operation's numbers: `to` for values that are mixed, `amount` for Euler degrees.
// Keeping degrees lets RotateBy turn through 360 or more, which a quaternion end value alone would
// lose.
TweenRecord WithValues(const glm::vec4& to, const glm::vec3& amount = glm::vec3(0.0f)) {
    TweenRecord r;
    r.to = to;
    r.amount = amount;
    return r;
}

}  // namespace

TweenHandle Tween::MoveTo(SceneObject* object, const glm::vec3& position,
                          const TweenOptions& options) {
    return Start(TweenKind::MoveTo, object, options, WithValues(glm::vec4(position, 0.0f)));
}

// The offset sits in `to` until the tween begins, when it is replaced by start plus offset: from
// (1, 0, 0), an offset of (0, 2, 0) ends at (1, 2, 0).
TweenHandle Tween::MoveBy(SceneObject* object, const glm::vec3& offset,
                          const TweenOptions& options) {
    return Start(TweenKind::MoveBy, object, options, WithValues(glm::vec4(offset, 0.0f)));
}

TweenHandle Tween::RotateTo(SceneObject* object, const glm::vec3& degrees,
                            const TweenOptions& options) {
    return Start(TweenKind::RotateTo, object, options, WithValues(glm::vec4(0.0f), degrees));
}

TweenHandle Tween::RotateBy(SceneObject* object, const glm::vec3& degrees,
                            const TweenOptions& options) {
    return Start(TweenKind::RotateBy, object, options, WithValues(glm::vec4(0.0f), degrees));
}

TweenHandle Tween::ScaleTo(SceneObject* object, const glm::vec3& scale,
                           const TweenOptions& options) {
    return Start(TweenKind::ScaleTo, object, options, WithValues(glm::vec4(scale, 0.0f)));
}

// As with MoveBy, `to` holds the factor until the tween begins; a scale of 2 with factor 3 then
// ends at 6.
TweenHandle Tween::ScaleBy(SceneObject* object, const glm::vec3& factor,
                           const TweenOptions& options) {
    return Start(TweenKind::ScaleBy, object, options, WithValues(glm::vec4(factor, 0.0f)));
}

TweenHandle Tween::ColorTo(SceneObject* object, const Color& color, const TweenOptions& options) {
    return Start(TweenKind::ColorTo, object, options,
                 WithValues(glm::vec4(color.r, color.g, color.b, color.a)));
}

TweenHandle Tween::AlphaTo(SceneObject* object, float alpha, const TweenOptions& options) {
    return Start(TweenKind::AlphaTo, object, options,
                 WithValues(glm::vec4(alpha, 0.0f, 0.0f, 0.0f)));
}

TweenHandle Tween::ShakeRotation(SceneObject* object, const glm::vec3& amount,
                                 const TweenOptions& options) {
    return Start(TweenKind::ShakeRotation, object, options, WithValues(glm::vec4(0.0f), amount));
}

TweenHandle Tween::Value(SceneObject* object, float from, float to, std::string_view onUpdate,
                         const TweenOptions& options) {
    TweenRecord r = WithValues(glm::vec4(to, 0.0f, 0.0f, 0.0f));
    // The start is given by the caller, so it is set here rather than read from the object later.
    r.from = glm::vec4(from, 0.0f, 0.0f, 0.0f);
    r.extras = std::make_unique<TweenExtras>();
    r.extras->onUpdate = std::string(onUpdate);
    return Start(TweenKind::Value, object, options, std::move(r));
}

bool Tween::Stop(TweenHandle tween) {
    TweenSystem* system = TweenSystem::Find();
    return system && system->Stop(tween);
}

// The null check matters: StopWhere takes a null object to mean any object, and would stop every
// tween.
int Tween::Stop(SceneObject* object) {
    TweenSystem* system = TweenSystem::Find();
    return system && object ? system->StopWhere(object, nullptr) : 0;
}

int Tween::Stop(std::string_view name) {
    TweenSystem* system = TweenSystem::Find();
    const std::string n(name);
    return system ? system->StopWhere(nullptr, &n) : 0;
}

int Tween::Stop(SceneObject* object, std::string_view name) {
    TweenSystem* system = TweenSystem::Find();
    const std::string n(name);
    return system && object ? system->StopWhere(object, &n) : 0;
}

// Here a null object is passed on deliberately, to count the tweens of all objects.
int Tween::Count(const SceneObject* object) {
    TweenSystem* system = TweenSystem::Find();
    return system ? system->Count(object) : 0;
}

}  // namespace platform
