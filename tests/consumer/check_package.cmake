# Makes the Debian packages from the build and checks each against its row below: what it holds,
# what it must and must not depend on; lintian must find no error in any. Then installs them in
# turn with dpkg into a private root and at each step uses what is installed as a user would: the
# consumer project does not configure before the development package is in, then builds and runs
# against the root, loads the Designer plugin once that is in, and bvhost runs from the root.
# Arguments: BUILD_DIR, WORK_DIR, SOURCE_DIR (the consumer project), GENERATOR, FLAGS, LIBDIR and
# PLUGIN_DIR (install folders under the prefix), QML_MODULE_DIR (the QML module's folder under the
# prefix; empty without it), VERSION.
file(REMOVE_RECURSE ${WORK_DIR})
include(${CMAKE_CURRENT_LIST_DIR}/../run_or_fail.cmake)
function(capture variable)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "failed (${result}): ${ARGN}\n${out}")
  endif()
  set(${variable} "${out}" PARENT_SCOPE)
endfunction()
find_program(LINTIAN lintian)
if(NOT LINTIAN)
  message(STATUS "SKIPPED: lintian is not installed (scripts/setup.sh installs it)")
  return()
endif()

# Qt's libraries only the tools and the plugin load: no runtime or development package may need them.
set(not_runtime "libqt6qml6,libqt6test6,libqt6designer6,libqt6uiplugin6,libqt6sql6")
# name | files it holds | packages it depends on | packages it must not depend on (lists by commas),
# in the order they install; each package cpack makes has its row.
set(rows
  "libbrookvale1|${LIBDIR}/libbrookvale.so.1|libqt6core6,libqt6gui6,libstdc++6|libqt6widgets6,${not_runtime}"
  "libbrookvale-container1|${LIBDIR}/libbrookvale-container.so.1,${LIBDIR}/libbrookvale-calendar-qt.so.1|libbrookvale1 (= ${VERSION}-1),libqt6widgets6|${not_runtime}"
  "libbrookvale-widget1|${LIBDIR}/libbrookvale-widget.so.1|libbrookvale-container1 (= ${VERSION}-1),libqt6widgets6|${not_runtime}"
  "libbrookvale-widget-dev|include/brookvale/version.h,include/brookvale/calendarwidget.h,${LIBDIR}/libbrookvale-widget.so,${LIBDIR}/cmake/BrookvaleCalendar/BrookvaleCalendarConfig.cmake,${LIBDIR}/pkgconfig/brookvale-calendar.pc|libbrookvale-widget1 (= ${VERSION}-1),qt6-base-dev|${not_runtime}"
  "brookvale-calendar-designer-plugin|${PLUGIN_DIR}/libbrookvale-calendar-designer.so|libbrookvale-widget1 (= ${VERSION}-1),libqt6designer6|libqt6qml6,libqt6test6"
  "brookvale-calendar-tools|bin/bvhost,share/man/man1/bvhost.1.gz|libbrookvale-container1 (= ${VERSION}-1),libqt6qml6|libqt6designer6")
if(QML_MODULE_DIR)
  list(APPEND rows
    "qml6-module-brookvale-calendar|${LIBDIR}/libbrookvale-quick.so.1,${LIBDIR}/libbrookvale-quick-host.so.1,${QML_MODULE_DIR}/qmldir,${QML_MODULE_DIR}/BrookvaleCalendarQuick.qmltypes,${QML_MODULE_DIR}/libbrookvalecalendarplugin.so|libbrookvale-widget1 (= ${VERSION}-1),libqt6qml6,libqt6quick6|libqt6designer6,libqt6test6")
endif()

run(cpack -G DEB -B ${WORK_DIR} --config ${BUILD_DIR}/CPackConfig.cmake)
file(GLOB debs RELATIVE ${WORK_DIR} ${WORK_DIR}/*.deb)
set(ordered)
set(expected)
foreach(row ${rows})
  string(REPLACE "|" ";" fields "${row}")
  list(GET fields 0 name)
  list(GET fields 1 files)
  list(GET fields 2 needs)
  list(GET fields 3 refused)
  string(REPLACE "," ";" files "${files}")
  string(REPLACE "," ";" needs "${needs}")
  string(REPLACE "," ";" refused "${refused}")
  list(APPEND expected ${name})
  set(deb)
  foreach(file ${debs})
    if(file MATCHES "^${name}_")
      set(deb ${WORK_DIR}/${file})
    endif()
  endforeach()
  if(NOT deb)
    message(FATAL_ERROR "no package ${name} among: ${debs}")
  endif()
  list(APPEND ordered ${deb})
  capture(depends dpkg-deb -f ${deb} Depends)
  string(STRIP "${depends}" depends)
  set(listed ", ${depends},")
  foreach(package ${needs})
    string(FIND "${listed}" ", ${package}" at)
    if(at EQUAL -1)
      message(FATAL_ERROR "${name} does not depend on ${package}: ${depends}")
    endif()
  endforeach()
  foreach(package ${refused})
    if(listed MATCHES ", ${package}[ ,]")
      message(FATAL_ERROR "${name} depends on ${package}, which it does not load: ${depends}")
    endif()
  endforeach()
  capture(contents dpkg-deb -c ${deb})
  foreach(file ${files} share/doc/${name}/copyright share/doc/${name}/changelog.gz)
    string(FIND "${contents}" " ./usr/${file}" at)
    if(at EQUAL -1)
      message(FATAL_ERROR "${name} lacks /usr/${file}:\n${contents}")
    endif()
  endforeach()
  message(STATUS "${name} depends on: ${depends}")
endforeach()
list(LENGTH debs made)
list(LENGTH expected wanted)
if(NOT made EQUAL wanted)
  message(FATAL_ERROR "expected the packages ${expected}, cpack made: ${debs}")
endif()

execute_process(COMMAND ${LINTIAN} --allow-root --tag-display-limit 0 ${ordered}
                OUTPUT_VARIABLE verdict ERROR_VARIABLE verdict)
if(verdict MATCHES "(^|\n)E: ")
  message(FATAL_ERROR "lintian finds errors:\n${verdict}")
endif()
message(STATUS "lintian:\n${verdict}")

# dpkg with a database and a root of its own: what it installs and refuses is real (a file two
# packages hold is refused), and nothing outside the work folder changes. Qt's packages are not in
# that database, so the dependencies on them are let through.
set(root ${WORK_DIR}/root)
set(admin ${WORK_DIR}/dpkg)
file(MAKE_DIRECTORY ${root} ${admin}/updates ${admin}/info ${admin}/triggers)
file(TOUCH ${admin}/status ${admin}/available)
function(install_package deb)
  run(dpkg --force-not-root --force-depends --force-script-chrootless --admindir=${admin} --instdir=${root}
      --root=${root} --log=/dev/null -i ${deb})
endfunction()
set(consumer ${WORK_DIR}/consumer)
set(configure ${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${consumer} -G ${GENERATOR} -DCMAKE_PREFIX_PATH=${root}/usr
    "-DCMAKE_CXX_FLAGS=${FLAGS}" "-DCMAKE_EXE_LINKER_FLAGS=${FLAGS}")
set(ENV{QT_QPA_PLATFORM} offscreen)

list(GET ordered 0 1 2 runtime)
foreach(deb ${runtime})
  install_package(${deb})
endforeach()
execute_process(COMMAND ${configure} RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(result EQUAL 0 OR NOT out MATCHES "BrookvaleCalendar")
  message(FATAL_ERROR "with the runtime packages alone the consumer configured, or failed otherwise:\n${out}")
endif()

list(GET ordered 3 development)
install_package(${development})
file(REMOVE_RECURSE ${consumer})
run(${configure})
run(${CMAKE_COMMAND} --build ${consumer})
capture(libraries ldd ${consumer}/consumer)
if(NOT libraries MATCHES "libbrookvale-widget[.]so[.]1 => ${root}/usr/${LIBDIR}/")
  message(FATAL_ERROR "the consumer does not run on the installed widget library:\n${libraries}")
endif()
run(${consumer}/consumer)
set(ENV{PKG_CONFIG_PATH} ${root}/usr/${LIBDIR}/pkgconfig)
capture(includedir pkg-config --variable=includedir brookvale-calendar)
capture(libdir pkg-config --variable=libdir brookvale-calendar)
capture(libs pkg-config --libs-only-l brookvale-calendar)
string(STRIP "${includedir}" includedir)
string(STRIP "${libdir}" libdir)
file(REAL_PATH ${includedir} includedir)
file(REAL_PATH ${libdir} libdir)
if(NOT includedir STREQUAL "${root}/usr/include" OR NOT libdir STREQUAL "${root}/usr/${LIBDIR}"
   OR NOT libs MATCHES "^-lbrookvale-widget ")
  message(FATAL_ERROR "pkg-config does not point into the installed root: ${includedir} ${libdir} ${libs}")
endif()

list(GET ordered 4 designer)
install_package(${designer})
set(plugin ${root}/usr/${PLUGIN_DIR}/libbrookvale-calendar-designer.so)
capture(libraries ldd ${plugin})
if(NOT libraries MATCHES "libbrookvale-widget[.]so[.]1 => ${root}/usr/${LIBDIR}/")
  message(FATAL_ERROR "the installed plugin does not find the installed widget library:\n${libraries}")
endif()
run(${consumer}/consumer ${plugin})

list(GET ordered 5 tools)
install_package(${tools})
capture(typelib ${root}/usr/bin/bvhost typelib ${root}/usr/${LIBDIR}/libbrookvale.so.1)
if(NOT typelib MATCHES "Calendar")
  message(FATAL_ERROR "the installed bvhost does not read the installed library's type library:\n${typelib}")
endif()
message(STATUS "installed in turn into ${root}: the consumer built and ran, the plugin loaded, bvhost ran")
