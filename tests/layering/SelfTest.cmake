# The layering check run over a small tree with known violations: it must fail and name each of
# them, and only them.
#   cmake -DCHECK=<CheckLayers.cmake> -DSRC=<the violations folder> -P SelfTest.cmake
execute_process(COMMAND ${CMAKE_COMMAND} -DSRC=${SRC} -P ${CHECK} RESULT_VARIABLE rc OUTPUT_VARIABLE out
                ERROR_VARIABLE out)
if(rc EQUAL 0)
  message(FATAL_ERROR "the check passed a tree with violations:\n${out}")
endif()
set(expected
    "model/ReachesUp.h: app/Session.h"
    "sim/Sideways.h: buildlist/BuildList.h"
    "buildlist/Sideways.h: sim/Run.h"
    "util/UsesQt.cpp: QString (Qt only in ui)"
    "app/UsesQt.h: QtCore/QObject (Qt only in ui)"
    "buildlist/RelativeSideways.h: ../sim/Run.h"
    "model/DotDot.h: sim/../ui/x.h"
    "util/LowercaseQt.cpp: qstring.h (Qt only in ui)")
foreach(line ${expected})
  string(FIND "${out}" "layering violation: ${line}\n" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "not reported: ${line}\n${out}")
  endif()
endforeach()
string(REGEX MATCHALL "layering violation: [^\n]*" reported "${out}")
list(LENGTH reported count)
list(LENGTH expected wanted)
if(NOT count EQUAL wanted)
  message(FATAL_ERROR "reported more than the known violations:\n${out}")
endif()
