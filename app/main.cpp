#include <string>
#include <vector>

#include "app/runner/Runner.h"

#if defined(__SANITIZE_ADDRESS__)
// The GL driver (Mesa's llvmpipe, LLVM's code generator) keeps some of its
// allocations until the program ends; the leak checker is told so.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:swrast_dri.so\nleak:libLLVM\nleak:libgallium\nleak:libEGL_mesa\nleak:libglapi\n"
           "leak:libGLX_mesa\nleak:libEGL.so\nleak:libGLESv2\nleak:libglfw\n";
}
#endif

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    return runner::RunMain(args);
}
