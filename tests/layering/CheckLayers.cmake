# Fails when a file under SRC includes a header of a layer it may not use (however the path is
# spelt), or Qt outside src/ui.
#   cmake -DSRC=<folder holding the layer folders> -P CheckLayers.cmake
# The layers, lowest first: util < sleep < model < {sim, buildlist} < optimise < compose < persist
# < plan < app < {ui, cli}, and compare (two plans' shared entries) on model alone, below plan. A layer includes
# its own headers and those of the layers below it; sim and buildlist do not include each other,
# nor ui and cli.
cmake_minimum_required(VERSION 3.25)
if(NOT DEFINED SRC)
  message(FATAL_ERROR "usage: cmake -DSRC=<src folder> -P CheckLayers.cmake")
endif()

set(below_util "")
set(below_sleep util)
set(below_model util sleep)
set(below_sim util sleep model)
set(below_buildlist util sleep model)
set(below_compare util sleep model)
set(below_optimise util sleep model sim buildlist)
set(below_compose util sleep model sim buildlist optimise)
set(below_persist util sleep model sim buildlist optimise compose)
set(below_plan util sleep model sim buildlist compare optimise compose persist)
set(below_app util sleep model sim buildlist compare optimise compose persist plan)
set(below_ui util sleep model sim buildlist compare optimise compose persist plan app)
set(below_cli util sleep model sim buildlist compare optimise compose persist plan app)
set(layers util sleep model sim buildlist compare optimise compose persist plan app ui cli)

# Violations that are known and being removed, as "<file>: <include>". A listed one that no
# longer occurs fails too, so that the list cannot go stale.
set(known "")

# The header a line includes, with "." and ".." resolved, as a path below SRC: a name that
# begins with "./" or "../" is taken beside the including file, any other below SRC, so that
# "../sim/Run.h" and "sim/../ui/x.h" count as the layer they reach.
function(reached_header source header out)
  if(header MATCHES "^\\.\\.?/")
    get_filename_component(dir "${source}" DIRECTORY)
    set(header "${dir}/${header}")
  endif()
  cmake_path(NORMAL_PATH header)
  set(${out} "${header}" PARENT_SCOPE)
endfunction()

set(found "")
file(GLOB_RECURSE sources RELATIVE ${SRC} ${SRC}/*.h ${SRC}/*.cpp ${SRC}/*.h.in)
list(SORT sources)
foreach(source ${sources})
  string(REGEX MATCH "^[^/]+" layer "${source}")
  if(NOT layer IN_LIST layers)
    list(APPEND found "${source}: lies in no known layer")
    continue()
  endif()
  file(STRINGS ${SRC}/${source} lines REGEX "^[ \t]*#[ \t]*include")
  foreach(line ${lines})
    if(NOT line MATCHES "#[ \t]*include[ \t]*[<\"]([^>\"]+)[>\"]")
      continue()
    endif()
    set(header "${CMAKE_MATCH_1}")
    reached_header("${source}" "${header}" reached)
    # Qt's headers: <QString>, <QtCore/QObject>, and the lowercase ones such as <qstring.h>.
    if(reached MATCHES "^(Q|qt|q[a-z0-9_]*\\.h$)" AND NOT layer STREQUAL "ui")
      list(APPEND found "${source}: ${header} (Qt only in ui)")
      continue()
    endif()
    string(REGEX MATCH "^[^/]+" target "${reached}")
    if(reached MATCHES "/" AND target IN_LIST layers AND NOT target STREQUAL layer
       AND NOT target IN_LIST below_${layer})
      list(APPEND found "${source}: ${header}")
    endif()
  endforeach()
endforeach()

set(failed FALSE)
foreach(violation ${found})
  if(violation IN_LIST known)
    message(STATUS "known, being removed: ${violation}")
  else()
    message("layering violation: ${violation}")
    set(failed TRUE)
  endif()
endforeach()
foreach(violation ${known})
  if(NOT violation IN_LIST found)
    message("fixed, remove it from the known list: ${violation}")
    set(failed TRUE)
  endif()
endforeach()
list(LENGTH sources count)
if(failed)
  message(FATAL_ERROR "the layering does not hold")
endif()
message(STATUS "${count} files keep to the layers")
