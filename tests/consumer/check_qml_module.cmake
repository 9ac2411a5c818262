# Installs the build into a fresh prefix and runs a QML file that imports Brookvale.Calendar with
# Qt's own test runner, pointed at the prefix's QML folder alone, with no library path set: the
# module's plugin must find its libraries in the prefix by its own run path. Arguments:
# BUILD_DIR, WORK_DIR, QML_DIR (the QML folder under a prefix), RUNNER, TEST_FILE, and
# RUNNER_ENVIRONMENT (a sanitized build's preloaded runtimes; may be empty).
file(REMOVE_RECURSE ${WORK_DIR})
set(prefix ${WORK_DIR}/prefix)
function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "failed (${result}): ${ARGN}\n${out}")
  endif()
endfunction()
run(${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix})
set(module ${prefix}/${QML_DIR}/Brookvale/Calendar)
foreach(file qmldir BrookvaleCalendarQuick.qmltypes libbrookvalecalendarplugin.so)
  if(NOT EXISTS ${module}/${file})
    message(FATAL_ERROR "the installed module lacks ${module}/${file}")
  endif()
endforeach()
execute_process(COMMAND ldd ${module}/libbrookvalecalendarplugin.so OUTPUT_VARIABLE libraries ERROR_VARIABLE libraries)
if(NOT libraries MATCHES "libbrookvale-quick[.]so[.]1 => ${prefix}/")
  message(FATAL_ERROR "the installed plugin does not find the QML type's library in ${prefix}:\n${libraries}")
endif()
unset(ENV{LD_LIBRARY_PATH})
unset(ENV{QML_IMPORT_PATH})
unset(ENV{QML2_IMPORT_PATH})
run(${CMAKE_COMMAND} -E env ${RUNNER_ENVIRONMENT} ${RUNNER} -platform offscreen -import ${prefix}/${QML_DIR} -input ${TEST_FILE})
message(STATUS "a QML file imported Brookvale.Calendar from ${prefix}/${QML_DIR} and used it")
