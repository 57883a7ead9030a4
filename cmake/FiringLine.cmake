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
      elseif(type STREQUAL "INTERFACE_LIBRARY")
        get_target_property(parts ${dep} INTERFACE_LINK_LIBRARIES)
        fl_link_whole(${target} ${parts})
      endif()
    endif()
    target_link_libraries(${target} PRIVATE ${dep})
  endforeach()
endfunction()
