# Warnings for every target of ours; errors in CI.
add_library(babygame_options INTERFACE)
target_compile_options(babygame_options INTERFACE -Wall -Wextra -Wpedantic -Wnon-virtual-dtor
                                                   $<$<CXX_COMPILER_ID:GNU>:-Wshadow=local>)
if(BABYGAME_WERROR)
  target_compile_options(babygame_options INTERFACE -Werror)
endif()
target_include_directories(babygame_options INTERFACE ${PROJECT_SOURCE_DIR}/src)
if(BABYGAME_SANITIZE)
  target_compile_options(babygame_options INTERFACE -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  target_link_options(babygame_options INTERFACE -fsanitize=address,undefined)
endif()
if(BABYGAME_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "BABYGAME_FUZZ needs clang: configure with CC=clang CXX=clang++")
  endif()
  # Every library is instrumented for coverage; only the fuzz targets link libFuzzer's main.
  # -fno-sanitize=function: clang 14 cannot assemble that check's data for an optimised coroutine
  # next to coverage instrumentation ("Cannot represent a difference across sections").
  target_compile_options(babygame_options INTERFACE -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize=function
                                                    -fno-omit-frame-pointer)
  target_link_options(babygame_options INTERFACE -fsanitize=address,undefined)
endif()
if(BABYGAME_TSAN)
  target_compile_options(babygame_options INTERFACE -fsanitize=thread -fno-omit-frame-pointer)
  target_link_options(babygame_options INTERFACE -fsanitize=thread)
endif()

# One library per folder of src/, built from every .cpp in it (and, for the platform, its
# subfolders given explicitly). Dropping a new source file in the folder is enough.
# Extra folders whose sources join the same library follow ALSO.
function(babygame_folder_library name dir)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "" "ALSO;LINKS")
  file(GLOB srcs CONFIGURE_DEPENDS ${dir}/*.cpp)
  foreach(extra IN LISTS arg_ALSO)
    file(GLOB more CONFIGURE_DEPENDS ${extra}/*.cpp)
    list(APPEND srcs ${more})
  endforeach()
  if(srcs)
    add_library(${name} STATIC ${srcs})
  else()
    add_library(${name} INTERFACE)
  endif()
  get_target_property(kind ${name} TYPE)
  if(kind STREQUAL "INTERFACE_LIBRARY")
    target_link_libraries(${name} INTERFACE babygame_options ${arg_LINKS} ${arg_UNPARSED_ARGUMENTS})
  else()
    target_link_libraries(${name} PUBLIC babygame_options ${arg_LINKS} ${arg_UNPARSED_ARGUMENTS})
  endif()
endfunction()

# One test executable per folder of tests/, its subfolders included.
# EXCLUDE names a subfolder left to its own test executable; LABEL labels every test of it.
function(babygame_folder_tests name dir)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "EXCLUDE;LABEL" "")
  set(ARGN ${arg_UNPARSED_ARGUMENTS})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${dir}/*.cpp)
  if(arg_EXCLUDE)
    list(FILTER srcs EXCLUDE REGEX "/${arg_EXCLUDE}/")
  endif()
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  target_link_libraries(${name} PRIVATE ${ARGN} GTest::gtest_main GTest::gmock)
  target_compile_definitions(${name} PRIVATE BABYGAME_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
                                              BABYGAME_BINARY_DIR="${PROJECT_BINARY_DIR}")
  # NO_PRETTY_VALUES: a parametrised test is named by its suite's name generator alone; otherwise
  # CMake appends the printed parameter, raw bytes for a struct, which differ between builds.
  if(arg_LABEL)
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES PROPERTIES TIMEOUT 300 LABELS ${arg_LABEL})
  else()
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES PROPERTIES TIMEOUT 300)
  endif()
endfunction()
