#include "platform/core/detail/StaticSlot.h"

namespace platform::detail {
namespace {
// Never destroyed: static notifications and objects may still switch or
// look up engines while the program's statics are torn down.
std::vector<StaticSlot*>& Slots() {
    static auto* slots = new std::vector<StaticSlot*>();
    return *slots;
}
}  // namespace

void RegisterStaticSlot(StaticSlot* slot) {
    Slots().push_back(slot);
}

const std::vector<StaticSlot*>& StaticSlots() {
    return Slots();
}

}  // namespace platform::detail
