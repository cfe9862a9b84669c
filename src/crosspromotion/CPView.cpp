#include "crosspromotion/CPView.h"

#include "crosspromotion/framework/detail/Register.h"

namespace CrossPromotion {

CP_REGISTER(CPView, "CPView");

}  // namespace CrossPromotion
