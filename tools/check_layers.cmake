# check_layers.cmake: the include graph of src/ runs only downwards.
#   cmake -DSOURCE_DIR=<checkout> -P tools/check_layers.cmake
#
# Layers, lowest first (one line below each):
#   io/        the byte source, the block reading ahead, the decompressors, the
#              bit and field readers, the document's block writer, the file calls
#   xml/       the XML writer and every number form
#   core/      the tag header and tag codes, the prologue writers, the movie text,
#              the per-run tables
#   run_context.h (the files at the root of src/ other than main.cpp)
#   context/   the primitive readers over the run context
#   the decoder folders, in levels of their own (below)
#   tags/      the walk and the registry
#   driver/, then main.cpp
# Every #include "..." of a file must name a file of its own folder or of a lower
# layer: folders that share a layer (decoders of one level) do not include each
# other. A folder not listed here fails the check, so a new folder is placed in a
# layer on purpose.

set(layers
  "io"
  "xml"
  "core"
  "root"
  "context"
  # Decoders: a level includes only the levels before it.
  "sidefiles"
  "media pictures"
  "shapes actions"
  "sound images video abc text"
  "display movie"
  "tags"
  "driver"
  "main")

set(index 0)
foreach(level ${layers})
  separate_arguments(folders UNIX_COMMAND "${level}")
  foreach(folder ${folders})
    set(layer_${folder} ${index})
  endforeach()
  math(EXPR index "${index} + 1")
endforeach()

# The folder of a path of src/ ("root" for the files at the top, "main" for
# main.cpp), or "unlisted:<folder>" for a folder in no layer.
function(folder_of path out)
  if(path STREQUAL "main.cpp")
    set(${out} main PARENT_SCOPE)
  elseif(path MATCHES "^([a-z0-9_]+)/")
    set(folder ${CMAKE_MATCH_1})
    if(NOT DEFINED layer_${folder})
      set(${out} "unlisted:${folder}" PARENT_SCOPE)
      return()
    endif()
    set(${out} ${folder} PARENT_SCOPE)
  else()
    set(${out} root PARENT_SCOPE)
  endif()
endfunction()

file(GLOB_RECURSE sources RELATIVE ${SOURCE_DIR}/src ${SOURCE_DIR}/src/*.h ${SOURCE_DIR}/src/*.cpp)
set(failures "")
foreach(source ${sources})
  folder_of(${source} from)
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
    folder_of(${target} to)
    if(to MATCHES "^unlisted:")
      string(APPEND failures "  ${source} includes ${target}: folder not placed in a layer\n")
    elseif(NOT to STREQUAL from AND NOT layer_${to} LESS layer_${from})
      string(APPEND failures "  ${source} (${from}, layer ${layer_${from}}) includes ${target} (${to}, layer ${layer_${to}})\n")
    endif()
  endforeach()
endforeach()

if(failures)
  message(FATAL_ERROR "includes that run up the layers or across one:\n${failures}")
endif()
list(LENGTH sources count)
message(STATUS "include layers: ${count} files, no include runs up or across a layer")
