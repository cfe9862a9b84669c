#include "crosspromotion/CPDontDestroyOnLoad.h"

#include "crosspromotion/framework/detail/Register.h"

namespace CrossPromotion {

CP_REGISTER(CPDontDestroyOnLoad, "CPDontDestroyOnLoad");

void CPDontDestroyOnLoad::OnCreate() {
    // Only a root object can be kept; a child goes with its root.
    if (!Owner().Parent()) {
        Owner().KeepAcrossLoads();
    }
}

}  // namespace CrossPromotion
