/*
 * Registers CPApplication with the framework, naming BaseApplication as its base.
 */
#include "crosspromotion/CPApplication.h"

#include "crosspromotion/framework/detail/Register.h"

namespace CrossPromotion {

CP_REGISTER(CPApplication, "CPApplication", base<BaseApplication<>>());

}  // namespace CrossPromotion
