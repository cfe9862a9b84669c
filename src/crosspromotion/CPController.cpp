#include "crosspromotion/CPController.h"

#include "crosspromotion/framework/detail/Register.h"

namespace CrossPromotion {

CP_REGISTER(CPController, "CPController");

}  // namespace CrossPromotion
