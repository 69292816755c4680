# Installing the engine for host programs: the layers' libraries, Taldor, the headers a host
# includes (include/pondari/<folder>/..., and include/pondari/pondari.h that includes what a host
# needs for documents, the factory, files, export and print), and the CMake package Pondari with
# one imported target per layer and Pondari::Pondari for the whole engine.
#
#   cmake --install <build> --prefix <prefix>
#   find_package(Pondari 0.1 REQUIRED)   # with CMAKE_PREFIX_PATH=<prefix>
#   target_link_libraries(host PRIVATE Pondari::Pondari)
#
# Tests, benchmarks and fuzz programs are never installed: only the targets collected below are.

include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(PONDARI_INSTALL_CMAKEDIR ${CMAKE_INSTALL_LIBDIR}/cmake/Pondari CACHE STRING
    "Where the CMake package files of the engine are installed (relative to the prefix)")

# The folders whose libraries and headers make up the engine (lower layers first).
set(_pondari_engine_dirs foundation barcodes render document items editing import component)

# The engine's library targets: every library defined in the engine's folders.
function(_pondari_collect_libraries dir out)
  set(found)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(t IN LISTS targets)
    get_target_property(type ${t} TYPE)
    if(type MATCHES "^(STATIC|SHARED|INTERFACE)_LIBRARY$")
      list(APPEND found ${t})
    endif()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    _pondari_collect_libraries(${sub} sub_found)
    list(APPEND found ${sub_found})
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

set(_pondari_libraries)
foreach(dir IN LISTS _pondari_engine_dirs)
  if(EXISTS ${PROJECT_SOURCE_DIR}/${dir}/CMakeLists.txt)
    _pondari_collect_libraries(${PROJECT_SOURCE_DIR}/${dir} libs)
    list(APPEND _pondari_libraries ${libs})
  endif()
endforeach()

# A host sees the installed headers, never the source tree; the warnings stay the engine's own.
# Installed from a sanitizer build, the libraries need the same runtime in the host's program.
set(_pondari_host_flags)
if(PONDARI_SANITIZE)
  set(_pondari_host_flags -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
elseif(PONDARI_TSAN)
  set(_pondari_host_flags -fsanitize=thread -fno-omit-frame-pointer)
endif()
target_include_directories(pondari_options INTERFACE
  $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}/pondari> $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)
if(_pondari_host_flags)
  target_compile_options(pondari_options INTERFACE "$<INSTALL_INTERFACE:${_pondari_host_flags}>")
  target_link_options(pondari_options INTERFACE "$<INSTALL_INTERFACE:${_pondari_host_flags}>")
endif()
# The headers need C++20 in the host too.
target_compile_features(pondari_options INTERFACE cxx_std_20)
set_target_properties(pondari_options PROPERTIES EXPORT_NAME options)

# The whole engine: the component (which brings the factory, the items, the painters, the files,
# printing and export) and the SQLite datasets.
add_library(pondari_engine INTERFACE)
target_link_libraries(pondari_engine INTERFACE pondari_component pondari_sqlite_dataset)
set_target_properties(pondari_engine PROPERTIES EXPORT_NAME Pondari)
add_library(Pondari::Pondari ALIAS pondari_engine)

set(_pondari_lib_rpath "$ORIGIN")
file(RELATIVE_PATH _pondari_bin_to_lib ${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}
     ${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_LIBDIR})
foreach(lib IN LISTS _pondari_libraries)
  string(REGEX REPLACE "^pondari_" "" export_name ${lib})
  set_target_properties(${lib} PROPERTIES EXPORT_NAME ${export_name})
  get_target_property(type ${lib} TYPE)
  if(NOT type STREQUAL "INTERFACE_LIBRARY")
    set_target_properties(${lib} PROPERTIES VERSION ${PROJECT_VERSION}
                          SOVERSION ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}
                          INSTALL_RPATH "${_pondari_lib_rpath}")
  endif()
  if(NOT TARGET Pondari::${export_name})
    add_library(Pondari::${export_name} ALIAS ${lib})
  endif()
endforeach()

install(TARGETS pondari_options pondari_engine ${_pondari_libraries}
        EXPORT PondariTargets
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
        RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# Taldor. Its window library is the program's own: installed only where the program loads it.
if(TARGET taldor)
  set_target_properties(taldor PROPERTIES INSTALL_RPATH "$ORIGIN/${_pondari_bin_to_lib}")
  install(TARGETS taldor RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  get_target_property(_pondari_app_type pondari_app TYPE)
  if(_pondari_app_type STREQUAL "SHARED_LIBRARY")
    set_target_properties(pondari_app PROPERTIES VERSION ${PROJECT_VERSION}
                          SOVERSION ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}
                          INSTALL_RPATH "${_pondari_lib_rpath}")
    install(TARGETS pondari_app LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
  endif()
endif()

# The headers, at the paths the code includes them by, less those that only the engine's own
# sources use (helpers shared between source files, whose declarations no public header needs).
set(_pondari_private_headers
  component/dialogs/back_margins_dialog.h component/dialogs/dialog_support.h
  component/raster_export.h component/xps_export.h
  document/data_text.h document/item_kinds.h document/layer_style.h document/move_clamp.h
  document/part_restore.h
  editing/cad_support.h editing/editor_support.h editing/item_inspector.h
  foundation/draw2d_detail.h foundation/file_read.h foundation/file_replace.h foundation/integer_text.h
  import/geodata_text.h import/mermaid_kind_rules.h import/mermaid_parser.h
  items/charts/chart_math.h items/lines/line_common.h items/text/text_common.h
  render/linear_barcode_painter.h render/matrix_code_painters.h render/text/wrap_walk.h)
# The host's one header, <pondari/pondari.h>, stands at the top of the engine's headers instead.
set(_pondari_host_header component/pondari.h)
foreach(dir IN LISTS _pondari_engine_dirs)
  file(GLOB_RECURSE headers RELATIVE ${PROJECT_SOURCE_DIR} CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${dir}/*.h)
  foreach(header IN LISTS headers)
    if(header IN_LIST _pondari_private_headers OR header STREQUAL _pondari_host_header)
      continue()
    endif()
    get_filename_component(header_dir ${header} DIRECTORY)
    install(FILES ${PROJECT_SOURCE_DIR}/${header} DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/pondari/${header_dir})
  endforeach()
endforeach()
install(FILES ${PROJECT_SOURCE_DIR}/${_pondari_host_header} DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/pondari)

# The package.
install(EXPORT PondariTargets NAMESPACE Pondari:: DESTINATION ${PONDARI_INSTALL_CMAKEDIR})
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/PondariConfig.cmake.in
                              ${PROJECT_BINARY_DIR}/PondariConfig.cmake
                              INSTALL_DESTINATION ${PONDARI_INSTALL_CMAKEDIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/PondariConfigVersion.cmake
                                 VERSION ${PROJECT_VERSION} COMPATIBILITY SameMinorVersion)
install(FILES ${PROJECT_BINARY_DIR}/PondariConfig.cmake ${PROJECT_BINARY_DIR}/PondariConfigVersion.cmake
        DESTINATION ${PONDARI_INSTALL_CMAKEDIR})

# pondari.pc for pkg-config users: the whole engine, its libraries in link order (a library
# before those it uses) and the packages behind them; relocatable with the prefix.
function(_pondari_link_order target visited_var order_var)
  set(visited ${${visited_var}})
  set(order ${${order_var}})
  if(target IN_LIST visited)
    return()
  endif()
  list(APPEND visited ${target})
  get_target_property(deps ${target} INTERFACE_LINK_LIBRARIES)
  get_target_property(type ${target} TYPE)
  if(NOT type STREQUAL "INTERFACE_LIBRARY")
    get_target_property(own ${target} LINK_LIBRARIES)
    list(APPEND deps ${own})
  endif()
  foreach(dep IN LISTS deps)
    if(TARGET ${dep} AND dep IN_LIST _pondari_libraries)
      _pondari_link_order(${dep} visited order)
    endif()
  endforeach()
  if(NOT type STREQUAL "INTERFACE_LIBRARY")
    list(PREPEND order ${target})
  endif()
  set(${visited_var} ${visited} PARENT_SCOPE)
  set(${order_var} ${order} PARENT_SCOPE)
endfunction()
set(_pondari_pc_visited)
set(_pondari_pc_order)
_pondari_link_order(pondari_engine _pondari_pc_visited _pondari_pc_order)
set(_pondari_pc_libs)
foreach(lib IN LISTS _pondari_pc_order)
  string(APPEND _pondari_pc_libs " -l${lib}")
endforeach()
string(JOIN " " _pondari_pc_flags ${_pondari_host_flags})
file(RELATIVE_PATH _pondari_pc_to_prefix ${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_LIBDIR}/pkgconfig ${CMAKE_INSTALL_PREFIX})
string(REGEX REPLACE "/$" "" _pondari_pc_to_prefix "${_pondari_pc_to_prefix}")
file(WRITE ${PROJECT_BINARY_DIR}/pondari.pc
"prefix=\${pcfiledir}/${_pondari_pc_to_prefix}
libdir=\${prefix}/${CMAKE_INSTALL_LIBDIR}
includedir=\${prefix}/${CMAKE_INSTALL_INCLUDEDIR}

Name: Pondari
Description: Label and drawing engine: component, factory, items, painters, files, print and export
Version: ${PROJECT_VERSION}
Requires: Qt6Widgets Qt6PrintSupport Qt6Gui Qt6Core nlohmann_json freetype2 fontconfig harfbuzz harfbuzz-subset icu-uc libpcre2-8 libcurl libzip sqlite3 libqpdf libdeflate zlib
Cflags: -std=c++20 -fPIC -I\${includedir}/pondari -I\${includedir} ${_pondari_pc_flags}
Libs: -L\${libdir}${_pondari_pc_libs} -lgif -lcups ${_pondari_pc_flags}
")
install(FILES ${PROJECT_BINARY_DIR}/pondari.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
