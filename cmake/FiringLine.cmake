# Helpers shared by every folder's CMakeLists.

# Precompiled headers: the standard and glm headers nearly every file includes, parsed once per
# build instead of once per file (about half of a component's compile), plus GoogleTest for the
# tests. Each set is compiled once, by fl_pch and fl_test_pch, and reused by every target: one per
# target would cost more than it saves. Reuse needs the same compile options; GCC warns
# (-Winvalid-pch) where they differ. -DFL_PCH=OFF checks that every file includes what it uses.
option(FL_PCH "Precompile the standard, glm and GoogleTest headers" ON)
set(FL_PCH_HEADERS
  <algorithm> <array> <cmath> <cstdint> <functional> <limits> <memory> <string> <string_view>
  <unordered_map> <utility> <variant> <vector>
  <glm/geometric.hpp> <glm/gtc/quaternion.hpp> <glm/mat4x4.hpp> <glm/vec2.hpp> <glm/vec3.hpp> <glm/vec4.hpp>)
if(FL_PCH)
  add_library(fl_pch OBJECT ${PROJECT_SOURCE_DIR}/cmake/Precompiled.cpp)
  target_link_libraries(fl_pch PRIVATE glm::glm)
  target_compile_definitions(fl_pch PRIVATE $<TARGET_PROPERTY:engine_core,INTERFACE_COMPILE_DEFINITIONS>)
  target_precompile_headers(fl_pch PRIVATE ${FL_PCH_HEADERS})

  add_library(fl_test_pch OBJECT ${PROJECT_SOURCE_DIR}/cmake/Precompiled.cpp)
  target_link_libraries(fl_test_pch PRIVATE glm::glm GTest::gtest)
  target_compile_definitions(fl_test_pch PRIVATE $<TARGET_PROPERTY:engine_core,INTERFACE_COMPILE_DEFINITIONS>
                                                 FL_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  target_precompile_headers(fl_test_pch PRIVATE ${FL_PCH_HEADERS} <filesystem> <gtest/gtest.h>)
endif()

# fl_use_pch(TARGET fl_pch|fl_test_pch) — compiles TARGET with that precompiled set.
function(fl_use_pch target from)
  if(FL_PCH)
    target_precompile_headers(${target} REUSE_FROM ${from})
  endif()
endfunction()

# The include root the engine's and the game's libraries export: links to engine/ and game/ only,
# so their code cannot reach app/, tests/ or bench/ headers. The executables, tests and benchmarks
# add the repository root for their own headers; the app's libraries export it (fl_app_library).
set(FL_INCLUDE_ROOT ${PROJECT_BINARY_DIR}/include)
file(MAKE_DIRECTORY ${FL_INCLUDE_ROOT})
foreach(folder engine game)
  file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${folder} ${FL_INCLUDE_ROOT}/${folder} SYMBOLIC)
endforeach()

# fl_library(NAME SOURCES... [DEPS ...]) — a static library of the engine or the game.
function(fl_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${FL_INCLUDE_ROOT})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  fl_use_pch(${name} fl_pch)
endfunction()

# fl_leaf_library(NAME SOURCES... [DEPS ...]) — a library that stands below the object model (values,
# the log, JSON, SQLite), for programs that link no scene graph: the ranking server, small tools.
# Compiled without the shared precompiled set, which carries glm and the core's definitions.
function(fl_leaf_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${FL_INCLUDE_ROOT})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  set_target_properties(${name} PROPERTIES FL_LEAF TRUE)
endfunction()

# fl_require_leaves(NAME DEPS ...) — configuring fails when one of DEPS links, at any depth, a library
# of ours that is not a leaf (the object model, the scene graph).
function(fl_require_leaves name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  set(pending ${ARG_DEPS})
  set(seen "")
  while(pending)
    list(POP_FRONT pending lib)
    if(NOT TARGET ${lib} OR lib IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${lib})
    get_target_property(imported ${lib} IMPORTED)
    if(imported)
      continue()
    endif()
    get_target_property(leaf ${lib} FL_LEAF)
    if(NOT leaf)
      message(FATAL_ERROR "${name}: ${ARG_DEPS} reaches ${lib}, which is not a leaf library")
    endif()
    get_target_property(deps ${lib} INTERFACE_LINK_LIBRARIES)
    if(deps)
      list(APPEND pending ${deps})
    endif()
  endwhile()
endfunction()

# fl_app_library(NAME SOURCES... [DEPS ...]) — a static library of the executables (app/), which
# reaches its own headers from the repository root.
function(fl_app_library name)
  fl_library(${name} ${ARGN})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
endfunction()

# fl_test(NAME SOURCES... [DEPS ...]) — a GoogleTest executable registered with CTest. Its main
# (tests/support/TestMain.cpp) registers the engine's and the game's types first.
function(fl_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} fl_test_main GTest::gtest)
  target_compile_definitions(${name} PRIVATE FL_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  fl_use_pch(${name} fl_test_pch)
  fl_test_labels(labels)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES ENVIRONMENT "SDL_AUDIODRIVER=dummy" ${labels})
endfunction()

# fl_test_labels(OUT) — sets OUT to the CTest properties that label the suites of the calling folder.
# The engine's and the game's unit suites need no display, GPU or server process: label `arm64`, the
# set the cross build runs under user-mode emulation (scripts/cross-arm64.sh, `ctest -L arm64`).
function(fl_test_labels out)
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR}/tests ${CMAKE_CURRENT_SOURCE_DIR})
  if(folder MATCHES "^(engine|game)(/|$)")
    set(${out} LABELS arm64 PARENT_SCOPE)
  else()
    set(${out} "" PARENT_SCOPE)
  endif()
endfunction()
