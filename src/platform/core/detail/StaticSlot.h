#pragma once
// Internal: statics that every engine keeps its own copy of (see
// REGISTER_ENGINE_STATICS in platform/core/EngineStatics.h). While an engine
// is current its values are in the variables themselves, so the game reads
// and writes them as plain statics; when another engine becomes current they
// are exchanged with the copy that engine keeps.
#include <memory>
#include <mutex>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

namespace platform::detail {

// One engine's copy of one registered group of statics.
class StaticCopy {
  public:
    virtual ~StaticCopy() = default;
};

// One registered group of statics. Registered at program start, never removed.
class StaticSlot {
  public:
    virtual ~StaticSlot() = default;
    // A copy holding the values a new engine starts from.
    virtual std::unique_ptr<StaticCopy> MakeInitial() const = 0;
    // Swaps the variables' values with `copy` (made by this slot's MakeInitial).
    virtual void Exchange(StaticCopy& copy) = 0;
};

// Takes ownership of `slot`; at program start only (static initialisation).
void RegisterStaticSlot(StaticSlot* slot);
// Every registered slot, in registration order.
const std::vector<StaticSlot*>& StaticSlots();

// What a new engine starts from: the value at registration, or a default one
// for a type that cannot be copied.
template <class T, bool = std::is_copy_constructible_v<T>>
struct InitialValue {
    explicit InitialValue(const T& v) : value(v) {}
    T Make() const { return value; }
    T value;
};
template <class T>
struct InitialValue<T, false> {
    explicit InitialValue(const T&) {}
    T Make() const { return T{}; }
};

template <class... T>
class StaticGroup final : public StaticSlot {
  public:
    // `guard`, when given, is the lock other threads hold while they use the variables.
    StaticGroup(std::mutex* guard, T&... vars)
        : guard_(guard), vars_(&vars...), initial_(InitialValue<T>(vars)...) {}

    std::unique_ptr<StaticCopy> MakeInitial() const override {
        auto copy = std::make_unique<Copy>();
        MakeEach(*copy, std::index_sequence_for<T...>{});
        return copy;
    }
    void Exchange(StaticCopy& copy) override {
        Copy& c = static_cast<Copy&>(copy);
        if (guard_) {
            std::lock_guard lock(*guard_);
            SwapEach(c, std::index_sequence_for<T...>{});
        } else {
            SwapEach(c, std::index_sequence_for<T...>{});
        }
    }

  private:
    struct Copy final : StaticCopy {
        std::tuple<T...> values;
    };
    template <size_t... I>
    void MakeEach(Copy& c, std::index_sequence<I...>) const {
        ((std::get<I>(c.values) = std::get<I>(initial_).Make()), ...);
    }
    template <size_t... I>
    void SwapEach(Copy& c, std::index_sequence<I...>) {
        using std::swap;
        (swap(*std::get<I>(vars_), std::get<I>(c.values)), ...);
    }

    std::mutex* guard_;
    std::tuple<T*...> vars_;
    std::tuple<InitialValue<T>...> initial_;
};

template <class... T>
bool RegisterEngineStatics(T&... vars) {
    RegisterStaticSlot(new StaticGroup<T...>(nullptr, vars...));
    return true;
}

template <class... T>
bool RegisterGuardedEngineStatics(std::mutex& guard, T&... vars) {
    RegisterStaticSlot(new StaticGroup<T...>(&guard, vars...));
    return true;
}

// Runs `reset` whenever an Engine starts (REGISTER_STATIC_RESET).
struct StaticResetRegistrar {
    explicit StaticResetRegistrar(void (*reset)());
};

}  // namespace platform::detail
