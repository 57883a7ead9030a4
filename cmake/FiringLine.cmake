# Helpers shared by every folder's CMakeLists.

# fl_library(NAME SOURCES... [DEPS ...]) — a static library of the engine or the game.
function(fl_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
endfunction()

# fl_test(NAME SOURCES... [DEPS ...]) — a GoogleTest executable registered with CTest.
# Libraries are linked whole so that components registered by name reach the scene loader.
function(fl_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  fl_link_whole(${name} ${ARG_DEPS})
  target_link_libraries(${name} PRIVATE GTest::gtest GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE FL_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES ENVIRONMENT "SDL_AUDIODRIVER=dummy")
endfunction()

# fl_link_whole(TARGET LIBS...) — links our static libraries whole into an executable, so that
# components registered by name from their .cpp files are all there; other items link as usual.
function(fl_link_whole target)
  foreach(dep ${ARGN})
    if(TARGET ${dep})
      get_target_property(type ${dep} TYPE)
      if(type STREQUAL "STATIC_LIBRARY")
        target_link_libraries(${target} PRIVATE -Wl,--whole-archive $<TARGET_FILE:${dep}> -Wl,--no-whole-archive)
      endif()
    endif()
    target_link_libraries(${target} PRIVATE ${dep})
  endforeach()
endfunction()

# FL_ONLY (a ;-list of folder names such as "core;tween;combat") limits the build to those folders of
# engine/, game/, tests/ and bench/ — handy while other folders are half-written. Empty means all.
set(FL_ONLY "" CACHE STRING "Only these folders of engine/, game/, tests/ and bench/ (empty: all)")
function(fl_folder_enabled dir out)
  if(FL_ONLY STREQUAL "")
    set(${out} TRUE PARENT_SCOPE)
    return()
  endif()
  get_filename_component(leaf ${dir} NAME)
  if(leaf IN_LIST FL_ONLY)
    set(${out} TRUE PARENT_SCOPE)
  else()
    set(${out} FALSE PARENT_SCOPE)
  endif()
endfunction()

# fl_add_subfolders([RECURSIVE]) — adds every subfolder (at any depth with RECURSIVE) of the current
# folder that has a CMakeLists.txt and is enabled by FL_ONLY, in name order.
function(fl_add_subfolders)
  cmake_parse_arguments(ARG "RECURSIVE" "" "" ${ARGN})
  if(ARG_RECURSIVE)
    file(GLOB_RECURSE lists RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*/CMakeLists.txt)
  else()
    file(GLOB lists RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*/CMakeLists.txt)
  endif()
  list(SORT lists)
  foreach(list_file ${lists})
    get_filename_component(dir ${list_file} DIRECTORY)
    fl_folder_enabled(${dir} enabled)
    if(enabled)
      add_subdirectory(${dir})
    endif()
  endforeach()
endfunction()
