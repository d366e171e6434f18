# Build helpers shared by every folder: one static library per folder, one GoogleTest
# executable per folder registered with CTest under the folder's name, and fuzz targets
# whose seed corpus the tests replay.

# quarnel_tests(<folder> SOURCES ... LIBS ... [WRAPPER <script>] [SHARDS <n>] [LONG <filter>]): the
# folder's single test executable, run through the wrapper script when one is given. With SHARDS
# the cases are split among n CTest entries <folder>_1 .. <folder>_n (GoogleTest sharding), so a
# long suite runs on several cores. With LONG the cases of that GoogleTest filter are left out of
# those entries and run in one more, <folder>_long, labelled "long". The test sources are compiled eight to a file (a unity build): alone, a test file
# spends most of its compile time on the GoogleTest headers and their code. So names at namespace
# scope in a folder's test files, anonymous namespaces included, must differ from file to file.
function(quarnel_tests folder)
  cmake_parse_arguments(ARG "" "WRAPPER;SHARDS;LONG" "SOURCES;LIBS" ${ARGN})
  if(NOT QUARNEL_TESTS OR NOT ARG_SOURCES)
    return()
  endif()
  add_executable(${folder}_tests ${ARG_SOURCES})
  set_target_properties(${folder}_tests PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
  # Product sources that a test executable compiles in keep a unit of their own, as in their program.
  foreach(source IN LISTS ARG_SOURCES)
    if(NOT source MATCHES "(^|/)tests/")
      set_source_files_properties(${source} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    endif()
  endforeach()
  target_link_libraries(${folder}_tests PRIVATE ${ARG_LIBS} test_support GTest::gtest GTest::gmock GTest::gtest_main)
  set(environment "QUARNEL_VIDEO=offscreen;ALSOFT_DRIVERS=null;QUARNEL_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
  if(ARG_LONG)
    add_test(NAME ${folder}_long COMMAND ${ARG_WRAPPER} $<TARGET_FILE:${folder}_tests> --gtest_brief=1
      --gtest_filter=${ARG_LONG})
    set_tests_properties(${folder}_long PROPERTIES ENVIRONMENT "${environment}" LABELS long TIMEOUT 14400)
    list(APPEND environment "GTEST_FILTER=-${ARG_LONG}")
  endif()
  if(NOT ARG_SHARDS)
    add_test(NAME ${folder} COMMAND ${ARG_WRAPPER} $<TARGET_FILE:${folder}_tests> --gtest_brief=1)
    set_tests_properties(${folder} PROPERTIES ENVIRONMENT "${environment}")
    return()
  endif()
  math(EXPR last "${ARG_SHARDS} - 1")
  foreach(index RANGE ${last})
    math(EXPR number "${index} + 1")
    add_test(NAME ${folder}_${number} COMMAND ${ARG_WRAPPER} $<TARGET_FILE:${folder}_tests> --gtest_brief=1)
    set_tests_properties(${folder}_${number} PROPERTIES
      ENVIRONMENT "${environment};GTEST_TOTAL_SHARDS=${ARG_SHARDS};GTEST_SHARD_INDEX=${index}")
  endforeach()
endfunction()

# quarnel_display_test(<name> FOLDER <folder> FILTER <gtest filter> [ENVIRONMENT ...]): the part
# of a folder's test executable that needs a real X display, run on a private virtual one. The
# default off-screen video backend is switched off for it.
find_program(QUARNEL_XVFB Xvfb)
function(quarnel_display_test name)
  cmake_parse_arguments(ARG "" "FOLDER;FILTER" "ENVIRONMENT" ${ARGN})
  if(NOT QUARNEL_TESTS OR NOT QUARNEL_XVFB)
    return()
  endif()
  add_test(NAME ${name} COMMAND ${PROJECT_SOURCE_DIR}/tests/RunOnVirtualDisplay.sh
    $<TARGET_FILE:${ARG_FOLDER}_tests> --gtest_filter=${ARG_FILTER})
  set_tests_properties(${name} PROPERTIES SKIP_RETURN_CODE 77
    ENVIRONMENT "QUARNEL_VIDEO=;${ARG_ENVIRONMENT}")
endfunction()

# quarnel_fuzz_target(<name> SOURCE <file> LIBS ... CORPUS <dir>)
# The source defines LLVMFuzzerTestOneInput. With clang it is a libFuzzer executable, whose CTest run
# replays the corpus (-runs=0) and which a developer can fuzz with; with another compiler it is linked
# to a replay driver that CTest runs over every file of the corpus. Either way the target runs with a
# temporary folder of its own (fuzz_temporary_folder), which must be empty again when it ends.
function(quarnel_fuzz_target name)
  cmake_parse_arguments(ARG "" "SOURCE;CORPUS" "LIBS" ${ARGN})
  if(NOT QUARNEL_TESTS)
    return()
  endif()
  add_executable(fuzz_${name} ${ARG_SOURCE})
  target_link_libraries(fuzz_${name} PRIVATE fuzz_temporary_folder ${ARG_LIBS})
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    target_compile_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
    target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
    add_test(NAME fuzz_${name} COMMAND fuzz_${name} -runs=0 ${ARG_CORPUS})
  else()
    target_link_libraries(fuzz_${name} PRIVATE fuzz_replay_main)
    add_test(NAME fuzz_${name} COMMAND fuzz_${name} ${ARG_CORPUS})
  endif()
endfunction()

# What every fuzz target links: its private temporary folder, set up by LLVMFuzzerInitialize; and
# with a compiler other than clang the replay driver, compiled once for every fuzz target.
if(QUARNEL_TESTS)
  add_library(fuzz_temporary_folder OBJECT ${PROJECT_SOURCE_DIR}/tests/fuzz_temporary_folder.cpp)
  target_link_libraries(fuzz_temporary_folder PUBLIC platform_core)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    add_library(fuzz_replay_main OBJECT ${PROJECT_SOURCE_DIR}/tests/fuzz_replay_main.cpp)
    target_link_libraries(fuzz_replay_main PUBLIC platform_core)
  endif()
endif()

# quarnel_benchmark(<name> SOURCES ... LIBS ...): a program that prints figures; never a test.
function(quarnel_benchmark name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  if(NOT QUARNEL_TESTS OR NOT benchmark_FOUND)
    return()
  endif()
  add_executable(bench_${name} ${ARG_SOURCES})
  target_link_libraries(bench_${name} PRIVATE ${ARG_LIBS} benchmark::benchmark benchmark::benchmark_main)
endfunction()
