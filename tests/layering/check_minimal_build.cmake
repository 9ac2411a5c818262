# The widget built as an application that wants nothing else would build it: the tests, the
# examples, the Designer plugin, bvhost and the QML module turned off, and every package beyond Qt Core, Gui and
# Widgets made unfindable, so that reaching for one fails the configure. The widget's library
# then needs no other Qt library. Arguments: SOURCE_DIR, WORK_DIR, GENERATOR, COMPILER and the
# build's compiler LAUNCHER (ccache), if any.
file(REMOVE_RECURSE ${WORK_DIR})
include(${CMAKE_CURRENT_LIST_DIR}/../run_or_fail.cmake)
set(unfindable)
foreach(package Qt6Qml Qt6Sql Qt6Test Qt6Designer Qt6UiPlugin Qt6UiTools Qt6Quick GTest benchmark)
  list(APPEND unfindable -DCMAKE_DISABLE_FIND_PACKAGE_${package}=ON)
endforeach()
run(${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${WORK_DIR} -G ${GENERATOR} -DCMAKE_CXX_COMPILER=${COMPILER}
    "-DCMAKE_CXX_COMPILER_LAUNCHER=${LAUNCHER}"
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBROOKVALE_TESTS=OFF -DBROOKVALE_EXAMPLES=OFF
    -DBROOKVALE_DESIGNER_PLUGIN=OFF -DBROOKVALE_BVHOST=OFF -DBROOKVALE_QUICK=OFF ${unfindable})
run(${CMAKE_COMMAND} --build ${WORK_DIR})

file(GLOB_RECURSE widget ${WORK_DIR}/libbrookvale-widget.so)
if(NOT widget)
  message(FATAL_ERROR "no widget library under ${WORK_DIR}")
endif()
execute_process(COMMAND readelf -d ${widget} OUTPUT_VARIABLE dynamic)
string(REGEX MATCHALL "libQt6[A-Za-z]+" qt_libraries "${dynamic}")
list(REMOVE_DUPLICATES qt_libraries)
list(REMOVE_ITEM qt_libraries libQt6Core libQt6Gui libQt6Widgets)
if(qt_libraries)
  message(FATAL_ERROR "the widget library needs more of Qt than Core, Gui and Widgets: ${qt_libraries}")
endif()
message(STATUS "the widget built with Qt Core, Gui and Widgets alone")
