/*
 * Registers CPView under its name, with the confirmation window and the widget as its two named
 * fields.
 */
#include "crosspromotion/CPView.h"

#include "crosspromotion/CPConfirmationWindow.h"
#include "crosspromotion/CPWidget.h"
#include "crosspromotion/framework/detail/Register.h"

namespace CrossPromotion {

CP_REGISTER(CPView, "CPView", field("confirmationWindow", &CPView::confirmationWindow),
            field("widget", &CPView::widget));

}  // namespace CrossPromotion
