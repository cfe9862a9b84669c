# The page's program: dinopark.js and dinopark.wasm, with the game's data
# package (scenes, assets and the font) preloaded at /game.
set(DP_WEB_OPT "-O2" CACHE STRING "optimisation of the browser build's link")

add_executable(dinopark_web ${CMAKE_SOURCE_DIR}/cmake/web/Empty.cpp)
set_target_properties(dinopark_web PROPERTIES OUTPUT_NAME dinopark SUFFIX ".js")
dp_link_all_modules(dinopark_web)

set(DP_WEB_LINK
  ${DP_WEB_OPT}
  -sENVIRONMENT=web
  -sALLOW_MEMORY_GROWTH=1
  -sINITIAL_MEMORY=67108864
  -sTOTAL_STACK=1048576
  -sFORCE_FILESYSTEM=1
  -sUSE_WEBGL2=1
  -sMAX_WEBGL_VERSION=2
  -sMIN_WEBGL_VERSION=2
  -sUSE_GLFW=3
  -lopenal
  -sEXPORTED_FUNCTIONS=_main,_malloc,_free
  -sEXPORTED_RUNTIME_METHODS=FS,callMain
  -lidbfs.js
  "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/app/web/pre.js"
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/scenes@/game/scenes"
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets@/game/assets"
  "SHELL:--preload-file ${CMAKE_BINARY_DIR}/assets/fonts@/game/fonts")
target_link_options(dinopark_web PRIVATE ${DP_WEB_LINK})
set_property(TARGET dinopark_web APPEND PROPERTY LINK_DEPENDS ${CMAKE_SOURCE_DIR}/app/web/pre.js)
file(GLOB_RECURSE dp_web_data CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/scenes/* ${CMAKE_SOURCE_DIR}/assets/*)
set_property(TARGET dinopark_web APPEND PROPERTY LINK_DEPENDS ${dp_web_data})
