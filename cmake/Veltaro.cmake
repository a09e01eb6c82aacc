# Helpers every area's CMakeLists.txt uses.

# Warnings as errors on our own code only; third-party headers come in as SYSTEM.
function(veltaro_defaults target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Werror)
  # GCC 12 at -O3 reports std::string concatenation as overlapping copies (its bug
  # 105329); it stays a warning there rather than failing optimised builds.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(${target} PRIVATE -Wno-error=restrict)
  endif()
endfunction()

# veltaro_headers(TARGET dir...)
# Makes the headers of the folders includable by their path from the root ("engine/io/..."),
# for the target and for what links it, and for nothing else: each target gets an include
# root of its own in the build tree holding links to its folders. A file that includes a
# header of a library its target does not link (directly or through a public link) does
# not build, so a link left out or made private is a wall between layers and modules.
function(veltaro_headers target)
  set(root "${CMAKE_BINARY_DIR}/include/${target}")
  foreach(dir ${ARGN})
    get_filename_component(abs "${dir}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
    file(RELATIVE_PATH rel "${CMAKE_SOURCE_DIR}" "${abs}")
    get_filename_component(parent "${root}/${rel}" DIRECTORY)
    file(MAKE_DIRECTORY "${parent}")
    if(NOT IS_SYMLINK "${root}/${rel}")
      file(CREATE_LINK "${abs}" "${root}/${rel}" SYMBOLIC)
    endif()
  endforeach()
  target_include_directories(${target} PUBLIC "${root}")
endfunction()

# veltaro_library(NAME DIRS dir... [LIBS lib...] [PRIVATE lib...])
# A static library of every .cpp below the given folders, whose headers are includable
# through veltaro_headers(). LIBS are public (what its headers need), PRIVATE what only its
# sources use.
function(veltaro_library name)
  cmake_parse_arguments(ARG "" "" "DIRS;LIBS;PRIVATE" ${ARGN})
  set(sources "")
  foreach(dir ${ARG_DIRS})
    file(GLOB_RECURSE found CONFIGURE_DEPENDS "${dir}/*.cpp")
    list(APPEND sources ${found})
  endforeach()
  if(NOT sources)
    # An area whose first sources have not landed yet still links.
    set(stub "${CMAKE_CURRENT_BINARY_DIR}/${name}_stub.cpp")
    file(WRITE "${stub}" "namespace { [[maybe_unused]] int stub; }\n")
    list(APPEND sources "${stub}")
  endif()
  add_library(${name} STATIC ${sources})
  veltaro_headers(${name} ${ARG_DIRS})
  target_link_libraries(${name} PUBLIC ${ARG_LIBS} PRIVATE ${ARG_PRIVATE})
  veltaro_defaults(${name})
endfunction()

# veltaro_test(test_AREA DIRS dir... LIBS lib... LABELS label... [SHARDS n])
# One GoogleTest program of every .cpp in the folders (not below them: a subfolder with a
# CMakeLists.txt of its own is another program), registered with ctest under its labels.
# SHARDS splits a long program into n ctest entries, test_AREA.1 .. test_AREA.n, that each
# run every n-th of its test cases (GoogleTest's sharding), so that ctest runs the parts
# side by side instead of one long entry holding up the end of the run.
function(veltaro_test name)
  cmake_parse_arguments(ARG "" "SHARDS" "DIRS;LIBS;LABELS" ${ARGN})
  if(NOT name MATCHES "^test_")
    message(FATAL_ERROR "test program ${name}: test programs are named test_<area>")
  endif()
  if(NOT ARG_LABELS)
    message(FATAL_ERROR "test program ${name}: give it a ctest label (LABELS)")
  endif()
  set(sources "")
  foreach(dir ${ARG_DIRS})
    file(GLOB found CONFIGURE_DEPENDS "${dir}/*.cpp")
    list(APPEND sources ${found})
  endforeach()
  add_executable(${name} ${sources})
  # Tests stand above every layer and may include anything.
  target_include_directories(${name} PRIVATE "${CMAKE_SOURCE_DIR}")
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE
      VELTARO_RESOURCES_DIR="${VELTARO_RESOURCES_DIR}"
      VELTARO_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
      VELTARO_BINARY_DIR="${CMAKE_BINARY_DIR}")
  veltaro_defaults(${name})
  set(environment
      "ASAN_OPTIONS=detect_leaks=1:abort_on_error=0"
      "UBSAN_OPTIONS=print_stacktrace=1"
      "TSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/tests/support/tsan.supp:second_deadlock_stack=1")
  if(ARG_SHARDS)
    set(entries "")
    foreach(shard RANGE 1 ${ARG_SHARDS})
      math(EXPR index "${shard} - 1")
      add_test(NAME ${name}.${shard} COMMAND ${name})
      set_tests_properties(${name}.${shard} PROPERTIES ENVIRONMENT
          "${environment};GTEST_TOTAL_SHARDS=${ARG_SHARDS};GTEST_SHARD_INDEX=${index}")
      list(APPEND entries ${name}.${shard})
    endforeach()
  else()
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "${environment}")
    set(entries ${name})
  endif()
  # A hung program fails after 15 minutes instead of holding the whole run.
  set_tests_properties(${entries} PROPERTIES LABELS "${ARG_LABELS}" TIMEOUT 900)
  # A first run has no timings of its own yet: the long programs that tests/CMakeLists.txt
  # names start first instead of being left for the end of the run.
  if(DEFINED VELTARO_TEST_SECONDS_${name})
    set_tests_properties(${entries} PROPERTIES COST ${VELTARO_TEST_SECONDS_${name}})
  endif()
endfunction()
