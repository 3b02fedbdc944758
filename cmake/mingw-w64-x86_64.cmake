# Cross-build for 64-bit Windows on Debian with the MinGW-w64 run-time of the POSIX-threads
# flavour (package g++-mingw-w64-x86-64-posix: its headers, C run-time, libstdc++ and
# winpthreads), linked statically so the programs need no DLL beside them.
#
# The compiler is clang (packages clang-14 and lld-14) targeting that run-time rather than
# the flavour's own g++: the search keeps its per-thread state in thread-local variables, and
# g++ for this target emulates thread-local storage with a library call at every access,
# which makes the search about 2.7 times slower; clang uses the system's own thread-local
# storage. The objects and the run-time libraries are the same either way.
#
# Programs built for Windows run here under wine when it is installed: it is then the
# emulator through which the build runs its own tools (the book maker).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(TOLVANE_MINGW x86_64-w64-mingw32)
find_program(TOLVANE_CLANG NAMES clang++-14 clang++ REQUIRED)
set(CMAKE_CXX_COMPILER ${TOLVANE_CLANG})
set(CMAKE_CXX_COMPILER_TARGET ${TOLVANE_MINGW})
set(CMAKE_SYSROOT /usr/${TOLVANE_MINGW})

# libstdc++ of the POSIX-threads flavour: its headers and libraries lie in the directory of
# the flavour's g++ (/usr/lib/gcc/x86_64-w64-mingw32/VERSION-posix).
file(GLOB TOLVANE_MINGW_GCC_DIRS LIST_DIRECTORIES true /usr/lib/gcc/${TOLVANE_MINGW}/*-posix)
list(SORT TOLVANE_MINGW_GCC_DIRS COMPARE NATURAL ORDER DESCENDING)
list(GET TOLVANE_MINGW_GCC_DIRS 0 TOLVANE_MINGW_GCC)
if(NOT IS_DIRECTORY "${TOLVANE_MINGW_GCC}/include/c++")
  message(FATAL_ERROR "no MinGW-w64 libstdc++ of the POSIX-threads flavour under "
                      "/usr/lib/gcc/${TOLVANE_MINGW} (install g++-mingw-w64-x86-64-posix)")
endif()
set(TOLVANE_CXX_HEADERS ${TOLVANE_MINGW_GCC}/include/c++)
set(CMAKE_CXX_FLAGS_INIT "-isystem ${TOLVANE_CXX_HEADERS} \
-isystem ${TOLVANE_CXX_HEADERS}/${TOLVANE_MINGW} -isystem ${TOLVANE_CXX_HEADERS}/backward")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -fuse-ld=lld -L${TOLVANE_MINGW_GCC}")
set(CMAKE_CXX_STANDARD_LIBRARIES "-lpthread")
find_program(CMAKE_STRIP NAMES ${TOLVANE_MINGW}-strip)

set(CMAKE_FIND_ROOT_PATH /usr/${TOLVANE_MINGW})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

find_program(TOLVANE_WINE NAMES wine64 wine)
if(TOLVANE_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${TOLVANE_WINE})
endif()
