# Makes the Debian package from the build and checks what it holds and what it depends on.
# Arguments: BUILD_DIR, WORK_DIR, PLUGIN_DIR (where Qt's own Designer plugins lie, under /usr),
# QML_MODULE_DIR (where the QML module lies in Qt's own QML folder, under /usr; empty without it).
file(REMOVE_RECURSE ${WORK_DIR})
function(run variable)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "failed (${result}): ${ARGN}\n${out}${err}")
  endif()
  set(${variable} "${out}" PARENT_SCOPE)
endfunction()
run(ignored cpack -G DEB -B ${WORK_DIR} --config ${BUILD_DIR}/CPackConfig.cmake)
file(GLOB debs ${WORK_DIR}/*.deb)
list(LENGTH debs count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "expected one package in ${WORK_DIR}, found: ${debs}")
endif()
run(depends dpkg-deb -f ${debs} Depends)
foreach(package libqt6widgets6 libqt6gui6 libqt6core6 libstdc++6)
  string(FIND "${depends}" "${package} " at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the package does not depend on ${package}: ${depends}")
  endif()
endforeach()
run(ignored dpkg-deb -x ${debs} ${WORK_DIR}/root)
foreach(file usr/include/brookvale/calendarwidget.h usr/lib/libbrookvale.so.1 usr/lib/libbrookvale-widget.so.1
             usr/lib/libbrookvale-container.so.1 usr/bin/bvhost usr/lib/pkgconfig/brookvale-calendar.pc
             usr/lib/cmake/BrookvaleCalendar/BrookvaleCalendarConfig.cmake
             usr/lib/cmake/BrookvaleCalendar/BrookvaleCalendarConfigVersion.cmake
             usr/${PLUGIN_DIR}/libbrookvale-calendar-designer.so)
  if(NOT EXISTS ${WORK_DIR}/root/${file})
    message(FATAL_ERROR "the package lacks /${file}")
  endif()
endforeach()
if(QML_MODULE_DIR)
  foreach(file usr/lib/libbrookvale-quick.so.1 usr/lib/libbrookvale-quick-host.so.1 usr/${QML_MODULE_DIR}/qmldir
               usr/${QML_MODULE_DIR}/BrookvaleCalendarQuick.qmltypes usr/${QML_MODULE_DIR}/libbrookvalecalendarplugin.so)
    if(NOT EXISTS ${WORK_DIR}/root/${file})
      message(FATAL_ERROR "the package lacks /${file}")
    endif()
  endforeach()
endif()
message(STATUS "${debs} depends on: ${depends}")
