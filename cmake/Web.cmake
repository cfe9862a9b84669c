# The browser build (configured by scripts/web.sh with the Emscripten toolchain).
#
# Only what the toolchain has built in is used: WebGL 2, its GLFW, OpenAL,
# Fetch and the IndexedDB file system. The header-only libraries come from the
# machine's /usr/include through a folder that holds links to them alone, so
# that no other native header can be picked up by the cross compiler.
set(DP_WEB_HEADERS ${CMAKE_BINARY_DIR}/web-headers)
file(MAKE_DIRECTORY ${DP_WEB_HEADERS})
foreach(name nlohmann glm tweeny stb CLI)
  if(NOT EXISTS /usr/include/${name})
    message(FATAL_ERROR "the browser build needs /usr/include/${name} (scripts/setup.sh installs it)")
  endif()
  file(CREATE_LINK /usr/include/${name} ${DP_WEB_HEADERS}/${name} SYMBOLIC)
endforeach()

add_library(dp_web_headers INTERFACE)
target_include_directories(dp_web_headers SYSTEM INTERFACE
  ${CMAKE_SOURCE_DIR}/cmake/web/include ${DP_WEB_HEADERS})
add_library(nlohmann_json::nlohmann_json ALIAS dp_web_headers)
add_library(glm::glm ALIAS dp_web_headers)
add_library(CLI11::CLI11 ALIAS dp_web_headers)
add_library(Threads::Threads INTERFACE IMPORTED)

# clang 14 warns of typeid on an expression with calls, which the engine means,
# and takes a routine that starts itself anew for endless recursion.
add_compile_options(-Wno-deprecated-experimental-coroutine -Wno-potentially-evaluated-expression
  -Wno-infinite-recursion)
# The game catches what its scripts throw (guarded steps): C++ exceptions stay,
# as WebAssembly's own exception handling (every phone browser of the last
# years has it). The toolchain's other way, through JavaScript, sends every
# call that may throw through a JavaScript trampoline: a frame's logic took
# five to twelve times the native build's.
add_compile_options(-fwasm-exceptions)
add_link_options(-fwasm-exceptions)

# Native sources that a browser backend in a web/ folder replaces.
set_property(GLOBAL PROPERTY DP_WEB_REPLACED
  src/platform/io/WebRequest.cpp
  src/platform/io/Picture.cpp
  src/platform/services/detail/SerialWorker.cpp
  src/platform/services/detail/Gzip.cpp)
