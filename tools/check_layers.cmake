# check_layers.cmake: the include graph of src/ runs only downwards.
#   cmake -DSOURCE_DIR=<checkout> -P tools/check_layers.cmake
#
# Layers, lowest first: input/ (byte source, bit reader, XML writer); context/
# and run_context.h (the run's state, the tag header, the prologue writers, the
# primitive readers); the decoder folders, which may include one another; tags/
# (the walk and the registry); driver/; main.cpp. Every #include "..." of a file
# must name a file of its own layer or a lower one. A folder not listed here fails
# the check, so a new folder is placed in a layer on purpose.

set(layer_io 0)
set(layer_xml 0)
set(layer_core 1)
set(layer_context 1)
set(layer_root 1)
foreach(folder actions abc display images media movie shapes sidefiles sound text video)
  set(layer_${folder} 2)
endforeach()
set(layer_tags 3)
set(layer_driver 4)
set(layer_main 5)

function(layer_of path out)
  if(path STREQUAL "main.cpp")
    set(${out} ${layer_main} PARENT_SCOPE)
  elseif(path MATCHES "^([a-z0-9_]+)/")
    set(folder ${CMAKE_MATCH_1})
    if(NOT DEFINED layer_${folder})
      set(${out} "unlisted:${folder}" PARENT_SCOPE)
      return()
    endif()
    set(${out} ${layer_${folder}} PARENT_SCOPE)
  else()
    set(${out} ${layer_root} PARENT_SCOPE)
  endif()
endfunction()

file(GLOB_RECURSE sources RELATIVE ${SOURCE_DIR}/src ${SOURCE_DIR}/src/*.h ${SOURCE_DIR}/src/*.cpp)
set(failures "")
foreach(source ${sources})
  layer_of(${source} from)
  if(from MATCHES "^unlisted:")
    string(APPEND failures "  ${source}: folder not placed in a layer\n")
    continue()
  endif()
  file(STRINGS ${SOURCE_DIR}/src/${source} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(line ${includes})
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*" "\\1" target "${line}")
    if(NOT EXISTS ${SOURCE_DIR}/src/${target})
      continue()  # not a file of src/ (a system or library header in quotes)
    endif()
    layer_of(${target} to)
    if(to MATCHES "^unlisted:")
      string(APPEND failures "  ${source} includes ${target}: folder not placed in a layer\n")
    elseif(to GREATER from)
      string(APPEND failures "  ${source} (layer ${from}) includes ${target} (layer ${to})\n")
    endif()
  endforeach()
endforeach()

if(failures)
  message(FATAL_ERROR "includes that run up the layers:\n${failures}")
endif()
list(LENGTH sources count)
message(STATUS "include layers: ${count} files, no include runs up")
