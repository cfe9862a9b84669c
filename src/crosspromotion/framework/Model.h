#pragma once
// The data side of a promotion application: found by the application below
// itself; it receives no notifications.
#include "crosspromotion/framework/Element.h"

namespace CrossPromotion {

template <class T = void>
class Model;

template <>
class Model<void> : public Element<void> {};

template <class T>
class Model : public Model<void> {
  public:
    // The application as its own class T.
    T& app() { return detail::CastTo<T>(Element<void>::app()); }
};

}  // namespace CrossPromotion
