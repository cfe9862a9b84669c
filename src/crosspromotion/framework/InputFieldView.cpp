/*
 * Registers the text input view on the button view, with its control as a field.
 */
#include "crosspromotion/framework/InputFieldView.h"

#include "crosspromotion/framework/detail/Register.h"

namespace CrossPromotion {

CP_REGISTER(InputFieldView, "InputFieldView", base<ButtonView<>>(),
            field("field", &InputFieldView::field));

}  // namespace CrossPromotion
