# Shared compile settings and helpers for the Pondari libraries, tests and benchmarks.

set(PONDARI_ROOT ${CMAKE_CURRENT_LIST_DIR}/..)
set(PONDARI_SHARED_DATA ${PONDARI_ROOT}/../shared/data CACHE PATH
    "Folder with the reference tables the generators read at build time")

add_library(pondari_options INTERFACE)
# The engine's own warnings and source tree; an installed package gets its include folders from
# cmake/PondariInstall.cmake.
target_compile_options(pondari_options INTERFACE "$<BUILD_INTERFACE:-Wall;-Wextra;-Wno-unused-parameter>")
target_include_directories(pondari_options INTERFACE $<BUILD_INTERFACE:${PONDARI_ROOT}>)

if((PONDARI_SANITIZE AND PONDARI_TSAN) OR (PONDARI_FUZZ AND (PONDARI_SANITIZE OR PONDARI_TSAN OR PONDARI_TESTS)))
  message(FATAL_ERROR "PONDARI_SANITIZE, PONDARI_TSAN and PONDARI_FUZZ (without PONDARI_TESTS) are separate builds")
endif()
if(PONDARI_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "PONDARI_FUZZ needs clang (CXX=clang++)")
  endif()
  # Everything the fuzzers link is instrumented for coverage; only the fuzz programs themselves
  # link libFuzzer's main (tests/fuzz).
  set(_san -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_compile_options(${_san})
  add_link_options(-fsanitize=address,undefined)
endif()
if(PONDARI_SANITIZE)
  # -fno-sanitize-recover makes every UBSan report abort, so a report fails its test.
  set(_san -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_compile_options(${_san})
  add_link_options(${_san})
endif()
if(PONDARI_TSAN)
  set(_san -fsanitize=thread -fno-omit-frame-pointer)
  add_compile_options(${_san})
  add_link_options(${_san})
endif()

# pondari_library(NAME SOURCES... [DEPS libs...])
function(pondari_library name)
  cmake_parse_arguments(PL "" "" "SOURCES;DEPS" ${ARGN})
  if(PL_SOURCES)
    # Static unless the build asks for shared libraries (BUILD_SHARED_LIBS).
    add_library(${name} ${PL_SOURCES})
    target_link_libraries(${name} PUBLIC pondari_options ${PL_DEPS})
  else()
    # A folder whose first sources have not arrived yet still offers its target.
    add_library(${name} INTERFACE)
    target_link_libraries(${name} INTERFACE pondari_options ${PL_DEPS})
  endif()
endfunction()
