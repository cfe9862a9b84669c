#pragma once
// What the type registry describes: a class whose instances the engine makes
// by type name and whose fields data sets by name (components and scripts,
// the state hooks of animator controllers). It holds nothing; it gives the
// registry's field readers one type to take, so one registry serves every
// kind. Registered types never delete through it.
namespace platform {

class Registered {
  protected:
    Registered() = default;
    ~Registered() = default;
};

}  // namespace platform
