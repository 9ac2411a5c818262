# What `cmake --install` puts under the prefix, and the Debian package made from it: the widget's
# header and library, the libraries it needs, bvhost, the Designer plugin and the QML module (when
# they are built), a CMake package and a pkg-config file.
include(CMakePackageConfigHelpers)

set(BROOKVALE_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/BrookvaleCalendar)

install(TARGETS brookvale bvcontainer BrookvaleCalendarWidget EXPORT BrookvaleCalendarTargets
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} NAMELINK_COMPONENT Development)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/src/widget/include/brookvale DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
if(TARGET bvhost)
  install(TARGETS bvhost RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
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
  install(TARGETS BrookvaleDesignerPlugin LIBRARY DESTINATION ${BROOKVALE_DESIGNER_PLUGIN_DIR})
endif()
install(EXPORT BrookvaleCalendarTargets NAMESPACE Brookvale:: DESTINATION ${BROOKVALE_CMAKE_DIR})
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
  install(TARGETS bvquickhost BrookvaleCalendarQuick LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} NAMELINK_SKIP)
  install(TARGETS brookvalecalendarplugin LIBRARY DESTINATION ${BROOKVALE_QML_MODULE_DIR})
  install(FILES ${PROJECT_BINARY_DIR}/qml/Brookvale/Calendar/qmldir
                ${PROJECT_BINARY_DIR}/qml/Brookvale/Calendar/BrookvaleCalendarQuick.qmltypes
          DESTINATION ${BROOKVALE_QML_MODULE_DIR})
endif()

configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/BrookvaleCalendarConfig.cmake.in
  ${PROJECT_BINARY_DIR}/BrookvaleCalendarConfig.cmake INSTALL_DESTINATION ${BROOKVALE_CMAKE_DIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/BrookvaleCalendarConfigVersion.cmake
  VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/BrookvaleCalendarConfig.cmake
              ${PROJECT_BINARY_DIR}/BrookvaleCalendarConfigVersion.cmake
        DESTINATION ${BROOKVALE_CMAKE_DIR})

# Relocatable: the prefix is found from where the file lies, so `--prefix` at install time works.
file(RELATIVE_PATH BROOKVALE_PC_TO_PREFIX /${CMAKE_INSTALL_LIBDIR}/pkgconfig /)
string(REGEX REPLACE "/$" "" BROOKVALE_PC_TO_PREFIX "${BROOKVALE_PC_TO_PREFIX}")
configure_file(${CMAKE_CURRENT_LIST_DIR}/brookvale-calendar.pc.in ${PROJECT_BINARY_DIR}/brookvale-calendar.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/brookvale-calendar.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)

# cpack -G DEB: one package with everything above; shlibdeps finds the Qt and C++ runtime packages.
set(CPACK_PACKAGE_NAME brookvale-calendar)
set(CPACK_PACKAGE_VENDOR "Brookvale")
set(CPACK_PACKAGE_CONTACT "Brookvale Calendar maintainers <calendar@brookvale.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Month-view calendar control as a Qt 6 widget and a QML type, with its automation library and host")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION libs)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
# Building against the CMake package needs Qt's own development files.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-base-dev (>= 6.4)")
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
include(CPack)
