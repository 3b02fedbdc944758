# Fuzz targets for the chess room's readers (libFuzzer with address and undefined-behaviour
# sanitizers): tests/fuzz/NAME_fuzz.cpp becomes tolvane-fuzz-NAME. Only the chess room and
# the targets are built in this configuration.
if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  message(FATAL_ERROR "The fuzz targets need clang with libFuzzer (the fuzz preset uses clang++-14)")
endif()

set(TOLVANE_FUZZ_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=all
  -fno-omit-frame-pointer -g)
file(GLOB TOLVANE_CHESS_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/chess/*.cpp)
list(FILTER TOLVANE_CHESS_SOURCES EXCLUDE REGEX "/engine_view\\.cpp$")
add_library(tolvane_chess_fuzz STATIC ${TOLVANE_CHESS_SOURCES})
target_include_directories(tolvane_chess_fuzz PUBLIC ${PROJECT_SOURCE_DIR}/src)
target_compile_options(tolvane_chess_fuzz PUBLIC ${TOLVANE_FUZZ_FLAGS} -fsanitize=fuzzer-no-link)
target_link_options(tolvane_chess_fuzz PUBLIC -fsanitize=address,undefined)

file(GLOB TOLVANE_FUZZ_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/fuzz/*_fuzz.cpp)
foreach(fuzz_source ${TOLVANE_FUZZ_SOURCES})
  get_filename_component(fuzz_name ${fuzz_source} NAME_WE)
  string(REGEX REPLACE "_fuzz$" "" fuzz_name ${fuzz_name})
  string(REPLACE "_" "-" fuzz_name ${fuzz_name})
  add_executable(tolvane-fuzz-${fuzz_name} ${fuzz_source})
  target_link_libraries(tolvane-fuzz-${fuzz_name} PRIVATE tolvane_chess_fuzz)
  target_link_options(tolvane-fuzz-${fuzz_name} PRIVATE -fsanitize=fuzzer)
endforeach()
