# What `cmake --install` puts under the prefix, and the Debian packages made from it with
# `cpack -G DEB`. Each install rule names its component; a component is one package, split as
# Debian splits a library:
#   Library, Container, Widget   one runtime package per shared library (its SONAME in the name)
#   Development                  headers, the .so links, the CMake package, pkg-config
#   Designer                     the Qt Designer plugin
#   Tools                        bvhost
#   Qml                          the QML module: its install rules name COMPONENT Qml, and
#                                its package follows (see BROOKVALE_COMPONENTS below)
include(CMakePackageConfigHelpers)

set(BROOKVALE_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/BrookvaleCalendar)
# Debian wants shared libraries and plugins without the executable bit.
set(BROOKVALE_LIBRARY_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)

# The packages' names, by component; the runtime packages carry the SONAME's number.
set(BROOKVALE_SOVERSION 1)
set(BROOKVALE_PACKAGE_Library libbrookvale${BROOKVALE_SOVERSION})
set(BROOKVALE_PACKAGE_Container libbrookvale-container${BROOKVALE_SOVERSION})
set(BROOKVALE_PACKAGE_Widget libbrookvale-widget${BROOKVALE_SOVERSION})
set(BROOKVALE_PACKAGE_Development libbrookvale-widget-dev)
set(BROOKVALE_PACKAGE_Designer brookvale-calendar-designer-plugin)
set(BROOKVALE_PACKAGE_Tools brookvale-calendar-tools)
set(BROOKVALE_PACKAGE_Qml qml6-module-brookvale-calendar)

foreach(pair brookvale:Library bvcontainer:Container bvcalendarqt:Container BrookvaleCalendarWidget:Widget)
  string(REPLACE ":" ";" pair ${pair})
  list(GET pair 0 target)
  list(GET pair 1 component)
  install(TARGETS ${target} EXPORT BrookvaleCalendarTargets
          LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} PERMISSIONS ${BROOKVALE_LIBRARY_PERMISSIONS}
          COMPONENT ${component} NAMELINK_COMPONENT Development)
endforeach()
install(DIRECTORY ${PROJECT_SOURCE_DIR}/src/widget/include/brookvale DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}
        COMPONENT Development)
install(FILES ${PROJECT_BINARY_DIR}/include/brookvale/version.h DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/brookvale
        COMPONENT Development)
if(TARGET bvhost)
  install(TARGETS bvhost RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT Tools)
endif()
# The Designer plugin in the designer folder of Qt's plugin tree under the prefix, laid out as the
# Qt found lays out its own (on Debian lib/x86_64-linux-gnu/qt6/plugins), so that with the prefix
# /usr, as the package has it, Designer finds it unasked; it finds the widget library from there.
if(DEFINED QT6_INSTALL_PLUGINS)
  set(BROOKVALE_DESIGNER_PLUGIN_DIR ${QT6_INSTALL_PLUGINS}/designer)
else()
  set(BROOKVALE_DESIGNER_PLUGIN_DIR ${CMAKE_INSTALL_LIBDIR}/qt6/plugins/designer)
endif()
if(TARGET BrookvaleDesignerPlugin)
  file(RELATIVE_PATH BROOKVALE_PLUGIN_TO_LIB /${BROOKVALE_DESIGNER_PLUGIN_DIR} /${CMAKE_INSTALL_LIBDIR})
  set_target_properties(BrookvaleDesignerPlugin PROPERTIES INSTALL_RPATH "$ORIGIN/${BROOKVALE_PLUGIN_TO_LIB}")
  install(TARGETS BrookvaleDesignerPlugin LIBRARY DESTINATION ${BROOKVALE_DESIGNER_PLUGIN_DIR}
          PERMISSIONS ${BROOKVALE_LIBRARY_PERMISSIONS} COMPONENT Designer)
endif()
install(EXPORT BrookvaleCalendarTargets NAMESPACE Brookvale:: DESTINATION ${BROOKVALE_CMAKE_DIR}
        COMPONENT Development)
# The QML module Brookvale.Calendar in the QML folder of Qt's tree under the prefix, laid out as
# the Qt found lays out its own (on Debian lib/x86_64-linux-gnu/qt6/qml): with the prefix /usr the
# QML engine finds it unasked, elsewhere through QML_IMPORT_PATH. Its plugin finds the libraries
# by its run path; the type's library and the Quick host beside the others.
if(BROOKVALE_QUICK)
  if(DEFINED QT6_INSTALL_QML)
    set(BROOKVALE_QML_DIR ${QT6_INSTALL_QML})
  else()
    set(BROOKVALE_QML_DIR ${CMAKE_INSTALL_LIBDIR}/qt6/qml)
  endif()
  set(BROOKVALE_QML_MODULE_DIR ${BROOKVALE_QML_DIR}/Brookvale/Calendar)
  file(RELATIVE_PATH BROOKVALE_QML_TO_LIB /${BROOKVALE_QML_MODULE_DIR} /${CMAKE_INSTALL_LIBDIR})
  set_target_properties(brookvalecalendarplugin PROPERTIES INSTALL_RPATH "$ORIGIN/${BROOKVALE_QML_TO_LIB}")
  install(TARGETS bvquickhost BrookvaleCalendarQuick LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} NAMELINK_SKIP
          PERMISSIONS ${BROOKVALE_LIBRARY_PERMISSIONS} COMPONENT Qml)
  install(TARGETS brookvalecalendarplugin LIBRARY DESTINATION ${BROOKVALE_QML_MODULE_DIR}
          PERMISSIONS ${BROOKVALE_LIBRARY_PERMISSIONS} COMPONENT Qml)
  install(FILES ${PROJECT_BINARY_DIR}/qml/Brookvale/Calendar/qmldir
                ${PROJECT_BINARY_DIR}/qml/Brookvale/Calendar/BrookvaleCalendarQuick.qmltypes
          DESTINATION ${BROOKVALE_QML_MODULE_DIR} COMPONENT Qml)
endif()

configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/BrookvaleCalendarConfig.cmake.in
  ${PROJECT_BINARY_DIR}/BrookvaleCalendarConfig.cmake INSTALL_DESTINATION ${BROOKVALE_CMAKE_DIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/BrookvaleCalendarConfigVersion.cmake
  VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/BrookvaleCalendarConfig.cmake
              ${PROJECT_BINARY_DIR}/BrookvaleCalendarConfigVersion.cmake
        DESTINATION ${BROOKVALE_CMAKE_DIR} COMPONENT Development)

# Relocatable: the prefix is found from where the file lies, so `--prefix` at install time works.
file(RELATIVE_PATH BROOKVALE_PC_TO_PREFIX /${CMAKE_INSTALL_LIBDIR}/pkgconfig /)
string(REGEX REPLACE "/$" "" BROOKVALE_PC_TO_PREFIX "${BROOKVALE_PC_TO_PREFIX}")
configure_file(${CMAKE_CURRENT_LIST_DIR}/brookvale-calendar.pc.in ${PROJECT_BINARY_DIR}/brookvale-calendar.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/brookvale-calendar.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig
        COMPONENT Development)

# Every package carries the license as its copyright file, CHANGELOG.md as the upstream changelog
# and a Debian changelog for the package's own release; these and the manual page are compressed as
# Debian has them (gzip -9n: no name or time stamp, so the same text makes the same file).
file(MAKE_DIRECTORY ${PROJECT_BINARY_DIR}/package)
function(brookvale_gzip source target)
  set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source})
  execute_process(COMMAND gzip -9nc ${source} OUTPUT_FILE ${target} RESULT_VARIABLE gzipped)
  if(NOT gzipped EQUAL 0)
    message(FATAL_ERROR "gzip could not compress ${source}")
  endif()
endfunction()
set(BROOKVALE_CHANGELOG_GZ ${PROJECT_BINARY_DIR}/package/changelog.gz)
brookvale_gzip(${PROJECT_SOURCE_DIR}/CHANGELOG.md ${BROOKVALE_CHANGELOG_GZ})
set(BROOKVALE_PACKAGE_RELEASE 1)
set(BROOKVALE_PACKAGE_VERSION ${PROJECT_VERSION}-${BROOKVALE_PACKAGE_RELEASE})
set(BROOKVALE_MAINTAINER "Brookvale Calendar maintainers <calendar@brookvale.example>")
# SOURCE_DATE_EPOCH, when set, gives the date, so that a rebuild makes the same packages.
string(TIMESTAMP BROOKVALE_PACKAGE_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
file(WRITE ${PROJECT_BINARY_DIR}/package/changelog.Debian
  "brookvale-calendar (${BROOKVALE_PACKAGE_VERSION}) unstable; urgency=medium\n\n"
  "  * Release ${PROJECT_VERSION}; changelog.gz beside this file lists its changes.\n\n"
  " -- ${BROOKVALE_MAINTAINER}  ${BROOKVALE_PACKAGE_DATE}\n")
set(BROOKVALE_DEBIAN_CHANGELOG_GZ ${PROJECT_BINARY_DIR}/package/changelog.Debian.gz)
brookvale_gzip(${PROJECT_BINARY_DIR}/package/changelog.Debian ${BROOKVALE_DEBIAN_CHANGELOG_GZ})
if(TARGET bvhost)
  brookvale_gzip(${PROJECT_SOURCE_DIR}/apps/bvhost/bvhost.1 ${PROJECT_BINARY_DIR}/package/bvhost.1.gz)
  install(FILES ${PROJECT_BINARY_DIR}/package/bvhost.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT Tools)
endif()
function(brookvale_package_documents component)
  set(folder ${CMAKE_INSTALL_DATAROOTDIR}/doc/${BROOKVALE_PACKAGE_${component}})
  install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${folder} RENAME copyright COMPONENT ${component})
  install(FILES ${BROOKVALE_CHANGELOG_GZ} ${BROOKVALE_DEBIAN_CHANGELOG_GZ} DESTINATION ${folder}
          COMPONENT ${component})
endfunction()

# cpack -G DEB: the packages of the components built.
set(BROOKVALE_COMPONENTS Library Container Widget Development)
if(TARGET BrookvaleDesignerPlugin)
  list(APPEND BROOKVALE_COMPONENTS Designer)
endif()
if(TARGET bvhost)
  list(APPEND BROOKVALE_COMPONENTS Tools)
endif()
# The QML module's package, once rules above (or in a folder added before this file) install
# into the Qml component.
get_cmake_property(BROOKVALE_INSTALL_COMPONENTS COMPONENTS)
if("Qml" IN_LIST BROOKVALE_INSTALL_COMPONENTS)
  list(APPEND BROOKVALE_COMPONENTS Qml)
endif()
foreach(component ${BROOKVALE_COMPONENTS})
  brookvale_package_documents(${component})
endforeach()

set(CPACK_PACKAGE_NAME brookvale-calendar)
set(CPACK_PACKAGE_VENDOR "Brookvale")
set(CPACK_PACKAGE_CONTACT "${BROOKVALE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Month-view calendar control as a Qt 6 widget")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_DEBIAN_PACKAGE_RELEASE ${BROOKVALE_PACKAGE_RELEASE})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL ${BROOKVALE_COMPONENTS})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# dpkg-shlibdeps finds our own libraries in the build (the packages' depends on each other say
# which package holds them).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${PROJECT_BINARY_DIR} ${PROJECT_BINARY_DIR}/src/widget)
set(CPACK_STRIP_FILES ON)
# Our own packages depend on each other at exactly this version: they are built together.
set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS ON)
set(CPACK_COMPONENT_CONTAINER_DEPENDS Library)
set(CPACK_COMPONENT_WIDGET_DEPENDS Container)
set(CPACK_COMPONENT_DEVELOPMENT_DEPENDS Library Container Widget)
set(CPACK_COMPONENT_DESIGNER_DEPENDS Widget)
set(CPACK_COMPONENT_TOOLS_DEPENDS Container)
set(CPACK_COMPONENT_QML_DEPENDS Widget)

set(BROOKVALE_SUMMARY_Library "calendar control library (automation and drawing)")
set(BROOKVALE_DETAIL_Library "The control itself, its automation interface and its drawing layer,\non Qt Core and Gui.")
set(BROOKVALE_SUMMARY_Container "calendar control library (Qt container)")
set(BROOKVALE_DETAIL_Container "The container that sites the control in a Qt widget window, with its\nproperty pages and dialogs, and the calendar's tree for screen readers.")
set(BROOKVALE_SUMMARY_Widget "calendar control library (Qt widget)")
set(BROOKVALE_DETAIL_Widget "brookvale::CalendarWidget, brookvale::DateEdit and\nbrookvale::CalendarDelegate, the classes an application uses.")
set(BROOKVALE_SUMMARY_Development "calendar control widget (development files)")
set(BROOKVALE_DETAIL_Development "Headers, the CMake package BrookvaleCalendar and the pkg-config file\nbrookvale-calendar, for building applications with the widget.")
set(BROOKVALE_SUMMARY_Designer "calendar control widget (Qt Designer plugin)")
set(BROOKVALE_DETAIL_Designer "Puts the calendar and the date field in Qt Designer's widget box, with\nthe control's own property pages.")
set(BROOKVALE_SUMMARY_Tools "calendar control tools (bvhost)")
set(BROOKVALE_DETAIL_Tools "bvhost, which runs JavaScript against the control's automation interface.")
set(BROOKVALE_SUMMARY_Qml "calendar control (QML module)")
set(BROOKVALE_DETAIL_Qml "The calendar as a Qt Quick item, for QML applications.")
set(BROOKVALE_SECTION_Library libs)
set(BROOKVALE_SECTION_Container libs)
set(BROOKVALE_SECTION_Widget libs)
set(BROOKVALE_SECTION_Development libdevel)
set(BROOKVALE_SECTION_Designer devel)
set(BROOKVALE_SECTION_Tools utils)
set(BROOKVALE_SECTION_Qml libs)

foreach(component ${BROOKVALE_COMPONENTS})
  string(TOUPPER ${component} upper)
  set(CPACK_DEBIAN_${upper}_PACKAGE_NAME ${BROOKVALE_PACKAGE_${component}})
  set(CPACK_DEBIAN_${upper}_PACKAGE_SECTION ${BROOKVALE_SECTION_${component}})
  set(CPACK_DEBIAN_${upper}_DESCRIPTION "Brookvale ${BROOKVALE_SUMMARY_${component}}\n${BROOKVALE_DETAIL_${component}}")
endforeach()

# Each runtime package tells dpkg-shlibdeps which package provides its library (from this version
# on, as Debian's shlibs files do) and has ldconfig run by trigger; its maintainer scripts do
# nothing (without them cpack would write ones that call ldconfig).
# The container's package holds the Calendar's Qt face too, which the widget, the QML type and
# bvhost load; the QML module's package holds the type's library and the Qt Quick host beside its plugin.
set(BROOKVALE_RUNTIME_PACKAGES Library:brookvale Container:brookvale-container,brookvale-calendar-qt Widget:brookvale-widget)
if("Qml" IN_LIST BROOKVALE_COMPONENTS)
  list(APPEND BROOKVALE_RUNTIME_PACKAGES Qml:brookvale-quick,brookvale-quick-host)
endif()
foreach(pair ${BROOKVALE_RUNTIME_PACKAGES})
  string(REPLACE ":" ";" pair ${pair})
  list(GET pair 0 component)
  list(GET pair 1 libraries)
  string(REPLACE "," ";" libraries ${libraries})
  string(TOUPPER ${component} upper)
  set(control ${PROJECT_BINARY_DIR}/package/${component})
  set(shlibs "")
  foreach(library ${libraries})
    string(APPEND shlibs "lib${library} ${BROOKVALE_SOVERSION} ${BROOKVALE_PACKAGE_${component}} (>= ${PROJECT_VERSION})\n")
  endforeach()
  file(WRITE ${control}/shlibs "${shlibs}")
  file(WRITE ${control}/triggers "activate-noawait ldconfig\n")
  foreach(script postinst postrm)
    file(WRITE ${control}/${script} "#!/bin/sh\nset -e\n")
  endforeach()
  set(CPACK_DEBIAN_${upper}_PACKAGE_CONTROL_EXTRA
      ${control}/shlibs ${control}/triggers ${control}/postinst ${control}/postrm)
  set(CPACK_DEBIAN_${upper}_PACKAGE_CONTROL_STRICT_PERMISSION ON)
endforeach()
# Building against the CMake package needs Qt's own development files.
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_DEPENDS "qt6-base-dev (>= 6.4)")
set(CPACK_DEBIAN_DESIGNER_PACKAGE_ENHANCES designer-qt6)
include(CPack)
