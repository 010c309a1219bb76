# Reads every include of the core's sources against its layers (run by ctest as the test
# "layers"). A file of a layer (src/<layer>/) may include the headers of its own layer and of
# the layers it reaches: those it names in CMakeLists.txt and, through them, theirs. The main
# program, the benchmarks and the fuzz targets may include any layer. No file outside a layer
# includes one of the layer's private headers. Every include that breaks a rule is listed, and
# the check fails.
#
#   cmake -DSOURCE_DIR=<repo> -DLAYERS=<name:below,...|...> -DPRIVATE_HEADERS=<a.hpp|...>
#         -P cmake/check_layers.cmake
cmake_minimum_required(VERSION 3.22)
string(REPLACE "|" ";" layers "${LAYERS}")
string(REPLACE "|" ";" private_headers "${PRIVATE_HEADERS}")

# The layers each layer reaches, bottom first, so that the layers below are known before.
set(names)
foreach(entry ${layers})
  string(REGEX REPLACE ":.*" "" name "${entry}")
  string(REGEX REPLACE "^[^:]*:" "" below "${entry}")
  string(REPLACE "," ";" below "${below}")
  set(reach_${name} ${name})
  foreach(b ${below})
    if(NOT DEFINED reach_${b})
      message(FATAL_ERROR "layer ${name} names ${b}, which is not a layer below it")
    endif()
    list(APPEND reach_${name} ${reach_${b}})
  endforeach()
  list(REMOVE_DUPLICATES reach_${name})
  list(APPEND names ${name})
endforeach()

set(faults 0)
macro(fault text)
  message("${text}")
  math(EXPR faults "${faults} + 1")
endmacro()

# The quoted includes of a file, as "layer/header" paths, into the variable `out`.
function(quoted_includes file out)
  file(STRINGS "${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  set(paths)
  foreach(line ${lines})
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*" "\\1" path "${line}")
    list(APPEND paths "${path}")
  endforeach()
  set(${out} ${paths} PARENT_SCOPE)
endfunction()

# Every folder of src/ must be a layer.
file(GLOB entries RELATIVE "${SOURCE_DIR}/src" "${SOURCE_DIR}/src/*")
foreach(e ${entries})
  if(IS_DIRECTORY "${SOURCE_DIR}/src/${e}" AND NOT e IN_LIST names)
    fault("src/${e}/ is not a layer: give it a vardolin_layer() line in CMakeLists.txt")
  endif()
endforeach()

foreach(name ${names})
  file(GLOB_RECURSE files RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/src/${name}/*.cpp" "${SOURCE_DIR}/src/${name}/*.hpp")
  foreach(f ${files})
    quoted_includes("${SOURCE_DIR}/${f}" paths)
    foreach(p ${paths})
      string(REGEX REPLACE "/.*" "" target "${p}")
      if(NOT p MATCHES "/")
        fault("${f}: #include \"${p}\" names no layer")
      elseif(NOT target IN_LIST names)
        fault("${f}: #include \"${p}\": ${target} is not a layer")
      elseif(NOT target IN_LIST reach_${name})
        fault("${f}: #include \"${p}\": layer ${name} does not reach layer ${target}")
      endif()
    endforeach()
  endforeach()
endforeach()

# The main program, the benchmarks and the fuzz targets stand above every layer; they may not
# include a private header, nor may a layer include another layer's.
file(GLOB_RECURSE files RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/src/*.cpp" "${SOURCE_DIR}/src/*.hpp"
     "${SOURCE_DIR}/bench/*.cpp" "${SOURCE_DIR}/bench/*.hpp" "${SOURCE_DIR}/fuzz/*.cpp" "${SOURCE_DIR}/fuzz/*.hpp")
foreach(f ${files})
  quoted_includes("${SOURCE_DIR}/${f}" paths)
  foreach(p ${paths})
    if(p IN_LIST private_headers)
      string(REGEX REPLACE "/.*" "" owner "${p}")
      if(NOT f MATCHES "^src/${owner}/")
        fault("${f}: #include \"${p}\": a private header of layer ${owner}")
      endif()
    endif()
  endforeach()
endforeach()

if(faults GREATER 0)
  message(FATAL_ERROR "${faults} fault(s) against the layers (see the layer table in CMakeLists.txt)")
endif()
message(STATUS "every include keeps to the layers")
