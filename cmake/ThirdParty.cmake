# The libraries from outside: CLI11 (header-only, Debian libcli11-dev) for
# the tools' command lines, nlohmann's JSON library for the run events and
# reports, and GoogleTest for the tests.
#
# A cross build (MinGW-w64) cannot take the host's include folder as a whole,
# which holds the host's C library headers: it gets a copy of CLI11's headers
# of its own. GoogleTest has no MinGW build in Debian, so it is built from
# the sources of Debian's googletest package.

if(CMAKE_CROSSCOMPILING)
  find_path(ISP_CLI11_INCLUDE_DIR CLI/CLI.hpp PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH)
  if(NOT ISP_CLI11_INCLUDE_DIR)
    message(FATAL_ERROR "CLI11's headers not found; install libcli11-dev")
  endif()
  set(isp_cli11_copy ${CMAKE_BINARY_DIR}/third_party/cli11)
  file(COPY ${ISP_CLI11_INCLUDE_DIR}/CLI DESTINATION ${isp_cli11_copy})
  add_library(CLI11::CLI11 INTERFACE IMPORTED GLOBAL)
  target_include_directories(CLI11::CLI11 SYSTEM INTERFACE ${isp_cli11_copy})
else()
  find_package(CLI11 CONFIG REQUIRED GLOBAL)
endif()

# nlohmann's JSON library (header-only, Debian nlohmann-json3-dev) writes the
# run events and reports. A cross build gets a copy of its headers alone, as
# for CLI11.
if(CMAKE_CROSSCOMPILING)
  find_path(ISP_NLOHMANN_JSON_INCLUDE_DIR nlohmann/json.hpp PATHS /usr/include
            NO_CMAKE_FIND_ROOT_PATH)
  if(NOT ISP_NLOHMANN_JSON_INCLUDE_DIR)
    message(FATAL_ERROR "nlohmann's JSON headers not found; install nlohmann-json3-dev")
  endif()
  set(isp_json_copy ${CMAKE_BINARY_DIR}/third_party/nlohmann-json)
  file(COPY ${ISP_NLOHMANN_JSON_INCLUDE_DIR}/nlohmann DESTINATION ${isp_json_copy})
  add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED GLOBAL)
  target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE ${isp_json_copy})
else()
  find_package(nlohmann_json 3 CONFIG REQUIRED GLOBAL)
endif()

# isp_use_googletest(): GTest::gtest, GTest::gmock and GTest::gtest_main for
# the tests' folder.
set(ISP_GOOGLETEST_SOURCES /usr/src/googletest CACHE PATH
    "GoogleTest's sources, built for a cross build (Debian package googletest)")
macro(isp_use_googletest)
  if(CMAKE_CROSSCOMPILING)
    if(NOT EXISTS ${ISP_GOOGLETEST_SOURCES}/CMakeLists.txt)
      message(FATAL_ERROR "GoogleTest's sources not found in ${ISP_GOOGLETEST_SOURCES}; "
                          "install googletest")
    endif()
    set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
    add_subdirectory(${ISP_GOOGLETEST_SOURCES} ${CMAKE_BINARY_DIR}/third_party/googletest
                     EXCLUDE_FROM_ALL)
    # Not our code: its warnings are not ours to fix.
    foreach(target gtest gtest_main gmock gmock_main)
      target_compile_options(${target} PRIVATE -w)
    endforeach()
    # GoogleTest's own build names them GTest::gtest and so on, as the
    # installed package does.
  else()
    find_package(GTest REQUIRED)
  endif()
endmacro()

# isp_register_tests(TARGET): the test program's tests for CTest, each entry
# labelled with the program's name (ctest -L picks one program's tests).
#
# A program listed in ISP_REAL_TIME_TESTS mostly waits on lines, sockets and
# clocks in real time: every test case is an entry of its own, taking one of
# CTest's processor slots, so that many wait side by side. The others compute:
# starting a process per case (about 0.2 s under the sanitizers) would cost
# more than most cases, so their cases run in ISP_TEST_SHARDS processes of
# GoogleTest's sharding, each taking two slots ("ctest -j<2 x cores>" then
# runs as many computing processes as there are cores). A failure still names
# its case in the entry's output. A cross-built program runs under the
# emulator, whose every start costs about a second: one entry runs it whole.
#
# The file test-inputs/TARGET.files in the build lists the program, the
# programs its tests start (isp_test_starts) and the files of the tree they
# read (isp_test_reads): what scripts/run-tests.sh fingerprints to tell
# whether its tests need to run.
set(ISP_TEST_SHARDS 3)
function(isp_register_tests target)
  if(CMAKE_CROSSCOMPILING)
    add_test(NAME ${target} COMMAND ${target})
    set_tests_properties(${target} PROPERTIES LABELS ${target} PROCESSORS 2)
  elseif(target IN_LIST ISP_REAL_TIME_TESTS)
    include(GoogleTest)
    gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60 PROPERTIES LABELS ${target} PROCESSORS 1)
  else()
    math(EXPR last "${ISP_TEST_SHARDS} - 1")
    foreach(shard RANGE ${last})
      add_test(NAME ${target}/shard${shard} COMMAND ${target})
      set_tests_properties(
        ${target}/shard${shard}
        PROPERTIES LABELS ${target} PROCESSORS 2
                   ENVIRONMENT "GTEST_TOTAL_SHARDS=${ISP_TEST_SHARDS};GTEST_SHARD_INDEX=${shard}")
      if(target IN_LIST ISP_SIMULATION_TESTS)
        # The address sanitizer's watch for uses of a returned function's
        # stack gives every call a frame of its own on the heap: three times
        # slower for the programs that simulate minutes of a line
        # millisecond by millisecond. The same code keeps the watch in the
        # other programs and in the end-to-end runs.
        set_tests_properties(
          ${target}/shard${shard}
          PROPERTIES ENVIRONMENT_MODIFICATION
                     "ASAN_OPTIONS=string_append::detect_stack_use_after_return=0")
      endif()
    endforeach()
  endif()
  file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/test-inputs/${target}.files
       CONTENT "$<TARGET_FILE:${target}>\n$<JOIN:$<TARGET_GENEX_EVAL:${target},$<TARGET_PROPERTY:${target},ISP_TEST_STARTS>>,\n>\n$<JOIN:$<TARGET_PROPERTY:${target},ISP_TEST_READS>,\n>\n")
endfunction()

# isp_test_starts(TARGET PROGRAM...): the test program starts these programs
# of the build, which are built first and are inputs of its tests.
function(isp_test_starts target)
  add_dependencies(${target} ${ARGN})
  foreach(program IN LISTS ARGN)
    set_property(TARGET ${target} APPEND PROPERTY ISP_TEST_STARTS "$<TARGET_FILE:${program}>")
  endforeach()
endfunction()

# isp_test_reads(TARGET FILE...): the test program reads these files of the
# tree (absolute paths), so a change of one of them runs its tests again.
function(isp_test_reads target)
  set_property(TARGET ${target} APPEND PROPERTY ISP_TEST_READS ${ARGN})
endfunction()
