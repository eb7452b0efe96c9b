# Cross build for 64-bit Windows with Debian's MinGW-w64 (the posix thread
# model, for std::thread and friends), run under Wine:
#   cmake -S . -B build-win -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(isp_mingw_prefix x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${isp_mingw_prefix}-gcc-posix)
set(CMAKE_CXX_COMPILER ${isp_mingw_prefix}-g++-posix)
set(CMAKE_RC_COMPILER ${isp_mingw_prefix}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${isp_mingw_prefix})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# One file without DLLs beside it: the compiler's runtime and the C++
# library are linked in; only the system's DLLs are imported.
# No link time in the PE header: the same sources link to the same bytes, so
# an unchanged program is not taken for a changed one (scripts/run-tests.sh).
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++ -Wl,--no-insert-timestamp")

# Cross-built programs (the tests, the packaging tool in the build) run under
# Wine; the caller's WINEPREFIX and WINEDEBUG apply.
find_program(ISP_WINE wine REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${ISP_WINE})
