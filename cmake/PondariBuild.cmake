# Shared compile settings and helpers for the Pondari libraries, tests and benchmarks.

set(PONDARI_ROOT ${CMAKE_CURRENT_LIST_DIR}/..)
set(PONDARI_SHARED_DATA ${PONDARI_ROOT}/../shared/data CACHE PATH
    "Folder with the reference tables the generators read at build time")

add_library(pondari_options INTERFACE)
# The engine's own warnings and source tree; an installed package gets its include folders from
# cmake/PondariInstall.cmake.
target_compile_options(pondari_options INTERFACE "$<BUILD_INTERFACE:-Wall;-Wextra;-Wno-unused-parameter>")
# Optimising builds of GCC 12 report overlapping copies inside std::string's own members once they
# are inlined, for ordinary assignments and concatenations (a known false positive of that release).
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  target_compile_options(pondari_options INTERFACE "$<BUILD_INTERFACE:$<$<NOT:$<CONFIG:Debug>>:-Wno-restrict>>")
endif()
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
  # The instrumentation's data points at code and strings: a sanitized test program carries over
  # two million relative relocations, and applying them was a third of the processor time of
  # every test process's start. A position-dependent program has them resolved when it is linked.
  add_link_options($<$<STREQUAL:$<TARGET_PROPERTY:TYPE>,EXECUTABLE>:-no-pie>)
endif()
if(PONDARI_TSAN)
  set(_san -fsanitize=thread -fno-omit-frame-pointer)
  add_compile_options(${_san})
  add_link_options(${_san})
endif()

# Unity (jumbo) builds: a library or test program compiles its sources in groups, one
# translation unit per group, so the heavy headers (Qt, nlohmann/json, GoogleTest, the document's
# own) are parsed and their inline code compiled and instrumented once per group instead of once
# per file. Parsing is half or more of an instrumented library file's time, and a test file's
# compilation is nearly all repeated header work: ten chart sources take 63 s apart and 25 s as one
# group in the sanitizer build, eight test files about a tenth of their separate time.
# The files keep their helpers in anonymous namespaces, so files that declare the same name there
# (or the same file-scope static or constant) must not share a group: cmake/unity_groups.py reads
# each file's file-scope names when cmake runs and groups only files that share none. Where it
# misses a collision, the group fails to compile with a redefinition or an ambiguity; keep that
# file out in its folder's CMakeLists.txt with
#   set_source_files_properties(file.cpp PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
# (or rename the helper), and re-run cmake: the groups are computed when cmake runs.
# -DPONDARI_UNITY=OFF compiles every file on its own (faster to rebuild one edited file).
option(PONDARI_UNITY "Compile the libraries and test programs in unity groups" ON)
set(PONDARI_UNITY_BATCH 12 CACHE STRING "Most sources in one unity group of a test program")
# Library groups stay smaller: their files are optimised, so a group's memory and its time as the
# last step of a folder grow faster with its size.
set(PONDARI_LIBRARY_UNITY_BATCH 8 CACHE STRING "Most sources in one unity group of a library")
find_package(Python3 COMPONENTS Interpreter)

# pondari_unity_groups(TARGET BATCH): groups the target's sources (call it in the folder that
# defines the target, after its sources are all added).
function(pondari_unity_groups target batch)
  if(NOT PONDARI_UNITY OR NOT Python3_Interpreter_FOUND)
    return()
  endif()
  get_target_property(sources ${target} SOURCES)
  get_target_property(dir ${target} SOURCE_DIR)
  set(files)
  set(grouped FALSE)
  foreach(src IN LISTS sources)
    cmake_path(ABSOLUTE_PATH src BASE_DIRECTORY ${dir} NORMALIZE OUTPUT_VARIABLE path)
    # Files with settings of their own compile alone; a file that another target of this folder
    # already grouped keeps that group.
    get_source_file_property(skip ${path} SKIP_UNITY_BUILD_INCLUSION)
    get_source_file_property(group ${path} UNITY_GROUP)
    get_source_file_property(defs ${path} COMPILE_DEFINITIONS)
    if(group)
      set(grouped TRUE)
    elseif(NOT skip AND NOT defs AND path MATCHES "\\.(cpp|cc|cxx)$")
      list(APPEND files ${path})
    endif()
  endforeach()
  list(LENGTH files count)
  if(count LESS 2)
    if(grouped)
      set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
    endif()
    return()
  endif()
  execute_process(COMMAND ${Python3_EXECUTABLE} ${PONDARI_ROOT}/cmake/unity_groups.py ${batch} ${files}
                  OUTPUT_VARIABLE rows RESULT_VARIABLE failed)
  if(failed)
    message(WARNING "unity_groups.py failed for ${target}: its sources compile one by one")
    return()
  endif()
  string(REPLACE "\n" ";" rows "${rows}")
  foreach(row IN LISTS rows)
    if(row MATCHES "^(.*)\t(.*)$")
      set_source_files_properties(${CMAKE_MATCH_1} PROPERTIES UNITY_GROUP ${target}_${CMAKE_MATCH_2})
    endif()
  endforeach()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
endfunction()

# lld links the large sanitizer programs several times faster than the default linker.
option(PONDARI_LLD "Link with lld when it is installed" ON)
if(PONDARI_LLD AND NOT PONDARI_FUZZ)
  find_program(PONDARI_LLD_PROGRAM ld.lld)
  if(PONDARI_LLD_PROGRAM)
    add_link_options(-fuse-ld=lld)
  endif()
endif()

# pondari_library(NAME SOURCES... [DEPS libs...])
function(pondari_library name)
  cmake_parse_arguments(PL "" "" "SOURCES;DEPS" ${ARGN})
  if(PL_SOURCES)
    # Static unless the build asks for shared libraries (BUILD_SHARED_LIBS).
    add_library(${name} ${PL_SOURCES})
    target_link_libraries(${name} PUBLIC pondari_options ${PL_DEPS})
    pondari_unity_groups(${name} ${PONDARI_LIBRARY_UNITY_BATCH})
  else()
    # A folder whose first sources have not arrived yet still offers its target.
    add_library(${name} INTERFACE)
    target_link_libraries(${name} INTERFACE pondari_options ${PL_DEPS})
  endif()
endfunction()
