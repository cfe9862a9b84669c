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
  "SHELL:--pre-js ${CMAKE_BINARY_DIR}/dinopark.data.js"
  "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/app/web/pre.js")
target_link_options(dinopark_web PRIVATE ${DP_WEB_LINK})
# The data package is packed apart from the link, reproducibly (tools/pack_data.py).
file(GLOB_RECURSE dp_web_data CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/scenes/* ${CMAKE_SOURCE_DIR}/assets/*)
add_custom_command(
  OUTPUT ${CMAKE_BINARY_DIR}/dinopark.data ${CMAKE_BINARY_DIR}/dinopark.data.js
  COMMAND python3 ${CMAKE_SOURCE_DIR}/tools/pack_data.py ${EMSCRIPTEN_ROOT_PATH}/tools/file_packager.py
          dinopark.data --from-emcc --export-name=Module --no-node --js-output=dinopark.data.js
          --preload ${CMAKE_SOURCE_DIR}/scenes@/game/scenes ${CMAKE_SOURCE_DIR}/assets@/game/assets
          ${CMAKE_BINARY_DIR}/assets/fonts@/game/fonts
  WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
  DEPENDS ${dp_web_data} ${CMAKE_SOURCE_DIR}/tools/pack_data.py
  COMMENT "Packing the page's data")
add_custom_target(dinopark_web_data DEPENDS ${CMAKE_BINARY_DIR}/dinopark.data ${CMAKE_BINARY_DIR}/dinopark.data.js)
add_dependencies(dinopark_web dinopark_web_data)
set_property(TARGET dinopark_web APPEND PROPERTY LINK_DEPENDS ${CMAKE_SOURCE_DIR}/app/web/pre.js
  ${CMAKE_BINARY_DIR}/dinopark.data.js)
