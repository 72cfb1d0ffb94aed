# Shared compile settings and the helpers every folder uses to declare its target.

add_library(buslane_options INTERFACE)
target_compile_options(buslane_options INTERFACE -Wall -Wextra -Wpedantic
                                                 $<$<CXX_COMPILER_ID:GNU>:-Wshadow=local>)
# g++ 12 at -O3 reports impossible overlapping copies inside std::string (GCC bug 105329), in
# code as plain as "+" + std::to_string(n); the warning says nothing about ours.
target_compile_options(buslane_options INTERFACE
                       $<$<AND:$<CXX_COMPILER_ID:GNU>,$<VERSION_LESS:$<CXX_COMPILER_VERSION>,13>>:-Wno-restrict>)
# The web build's EM_ASM scripts name their arguments $0, $1...
if(EMSCRIPTEN)
  target_compile_options(buslane_options INTERFACE -Wno-dollar-in-identifier-extension)
endif()
if(BUSLANE_WERROR)
  target_compile_options(buslane_options INTERFACE -Werror)
endif()
if(BUSLANE_SANITIZE)
  target_compile_options(buslane_options INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer
                                                   -fno-sanitize-recover=undefined)
  target_link_options(buslane_options INTERFACE -fsanitize=address,undefined)
endif()
target_include_directories(buslane_options INTERFACE ${PROJECT_SOURCE_DIR})

# buslane_library(<name> <dir> [DEPS ...] [DESKTOP_ONLY files...] [WEB_ONLY files...]): one static
# library from the .cpp files of one folder. New files are picked up on the next build without
# touching this list. The files named DESKTOP_ONLY are left out of the web build and those named
# WEB_ONLY out of every other (the two sides of one seam, such as libcurl and the browser's fetch).
function(buslane_library name dir)
  cmake_parse_arguments(ARG "" "" "DEPS;DESKTOP_ONLY;WEB_ONLY" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${dir}/*.cpp)
  if(EMSCRIPTEN)
    set(left_out ${ARG_DESKTOP_ONLY})
  else()
    set(left_out ${ARG_WEB_ONLY})
  endif()
  foreach(file IN LISTS left_out)
    list(REMOVE_ITEM sources ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/${file})
  endforeach()
  file(GLOB headers CONFIGURE_DEPENDS ${dir}/*.h)
  if(NOT sources)
    # A folder that has only headers so far.
    add_library(${name} INTERFACE)
    target_link_libraries(${name} INTERFACE buslane_options ${ARG_DEPS})
    return()
  endif()
  add_library(${name} STATIC ${sources} ${headers})
  target_link_libraries(${name} PUBLIC buslane_options ${ARG_DEPS})
endfunction()

# buslane_tests(<name> <dir> [DEPS ...] [LABELS ...] [TIMEOUT seconds] [ENVIRONMENT VAR=VALUE ...]):
# one GoogleTest program from a folder of tests. Tests labelled "long" are left out of the presets' default runs.
function(buslane_tests name dir)
  cmake_parse_arguments(ARG "" "TIMEOUT" "DEPS;LABELS;ENVIRONMENT" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${dir}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE buslane_options buslane_testing ${ARG_DEPS} GTest::gtest GTest::gmock
                                        GTest::gtest_main)
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 TEST_LIST ${name}_TESTS)
  # Every test runs without a sound card or a display, however ctest is started. Set from a
  # file of our own, read after the discovered list: the discovery's PROPERTIES flatten a list
  # value, so only the first variable would survive. Labels and a timeout of the program's own
  # go on in the same place.
  set(extra "")
  if(ARG_LABELS)
    string(APPEND extra " LABELS \"${ARG_LABELS}\"")
  endif()
  if(ARG_TIMEOUT)
    string(APPEND extra " TIMEOUT ${ARG_TIMEOUT}")
  endif()
  set(environment ${BUSLANE_TEST_ENVIRONMENT} ${ARG_ENVIRONMENT})
  set(env_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_environment.cmake)
  file(WRITE ${env_file}
       "if(${name}_TESTS)\n"
       "  set_tests_properties(\${${name}_TESTS} PROPERTIES ENVIRONMENT \"${environment}\"${extra})\n"
       "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${env_file})
endfunction()

# What every test's environment holds: SDL's dummy sound driver and its offscreen video driver.
set(BUSLANE_TEST_ENVIRONMENT "SDL_AUDIODRIVER=dummy;SDL_VIDEODRIVER=offscreen")
