# Every module is an OBJECT library made of the .cpp files of its folder.
# OBJECT libraries keep every translation unit in the final link, so the
# self-registration of scripts and components (static registrars in each
# .cpp) is never dropped by the linker, as it would be from a static archive.
set_property(GLOBAL PROPERTY DP_MODULES "")
set_property(GLOBAL PROPERTY DP_LAYER_LINES "")

function(dp_module NAME FOLDER)
  cmake_parse_arguments(M "" "" "DEPS;LIBS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${FOLDER}/*.cpp)
  # A module's browser backends live in web/ folders and replace the native
  # files that dp_web_replaces names (see cmake/Web.cmake).
  if(EMSCRIPTEN)
    get_property(replaced GLOBAL PROPERTY DP_WEB_REPLACED)
    foreach(file ${replaced})
      list(REMOVE_ITEM sources ${CMAKE_SOURCE_DIR}/${file})
    endforeach()
  else()
    list(FILTER sources EXCLUDE REGEX "/web/[^/]*\\.cpp$")
    if(DP_FUZZ AND FOLDER STREQUAL "src/platform/io")
      # The system's picture libraries are not instrumented, so a fuzzer learns nothing
      # inside them: the fuzzing build decodes with the compiled-in decoder of the browser
      # build instead, instrumented like the rest, behind the same checks.
      list(REMOVE_ITEM sources ${CMAKE_SOURCE_DIR}/src/platform/io/Picture.cpp)
      list(APPEND sources ${CMAKE_SOURCE_DIR}/src/platform/io/web/Picture.cpp)
    endif()
  endif()
  # Test doubles (testing/ folders) are linked by the tests only, never by the
  # game: tests/CMakeLists.txt makes them a library of their own.
  list(FILTER sources EXCLUDE REGEX "/testing/[^/]*\\.cpp$")
  string(REPLACE ";" " " deps_text "${M_DEPS}")
  set_property(GLOBAL APPEND PROPERTY DP_LAYER_LINES "${FOLDER} ${NAME}: ${deps_text}")
  if(NOT sources)
    # A folder that has no sources yet is an empty interface so that modules
    # above it can already name it.
    add_library(dp_${NAME} INTERFACE)
    target_include_directories(dp_${NAME} INTERFACE ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR})
    foreach(dep ${M_DEPS})
      target_link_libraries(dp_${NAME} INTERFACE dp_${dep})
    endforeach()
    target_link_libraries(dp_${NAME} INTERFACE ${M_LIBS})
    return()
  endif()
  add_library(dp_${NAME} OBJECT ${sources})
  target_include_directories(dp_${NAME} PUBLIC ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR})
  foreach(dep ${M_DEPS})
    target_link_libraries(dp_${NAME} PUBLIC dp_${dep})
  endforeach()
  target_link_libraries(dp_${NAME} PUBLIC ${M_LIBS})
  if(EMSCRIPTEN)
    # The page's files are at /game; no build's own folder goes into its program.
    target_compile_definitions(dp_${NAME} PUBLIC DP_SOURCE_DIR="/game")
  else()
    target_compile_definitions(dp_${NAME} PUBLIC DP_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  endif()
  set_property(GLOBAL APPEND PROPERTY DP_MODULES dp_${NAME})
endfunction()

# Links the object files of every module into TARGET (executables only).
function(dp_link_all_modules TARGET)
  get_property(mods GLOBAL PROPERTY DP_MODULES)
  foreach(m ${mods})
    target_link_libraries(${TARGET} PRIVATE ${m})
  endforeach()
endfunction()

function(dp_write_layer_table)
  get_property(lines GLOBAL PROPERTY DP_LAYER_LINES)
  string(REPLACE ";" "\n" text "${lines}")
  file(WRITE ${CMAKE_BINARY_DIR}/layers.txt "${text}\n")
endfunction()
