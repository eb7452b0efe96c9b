# The libraries from outside: CLI11 (header-only, Debian libcli11-dev) for
# the tools' command lines, and GoogleTest for the tests.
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

# isp_register_tests(TARGET): the test program's tests for CTest. Natively
# every test case is an entry of its own. A cross-built program runs under
# the emulator, whose every start costs about a second: one entry runs the
# whole program.
function(isp_register_tests target)
  if(CMAKE_CROSSCOMPILING)
    add_test(NAME ${target} COMMAND ${target})
  else()
    include(GoogleTest)
    gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60)
  endif()
endfunction()
