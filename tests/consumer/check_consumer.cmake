# Installs the build into a fresh prefix, builds the consumer project against it with
# find_package and runs it offscreen, with the installed Designer plugin to load. Arguments:
# BUILD_DIR, SOURCE_DIR, WORK_DIR, GENERATOR, and FLAGS for compiling and linking the consumer (the
# sanitizers of a sanitized build).
file(REMOVE_RECURSE ${WORK_DIR})
set(prefix ${WORK_DIR}/prefix)
include(${CMAKE_CURRENT_LIST_DIR}/../run_or_fail.cmake)
run(${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix})
run(${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${WORK_DIR}/build -G ${GENERATOR} -DCMAKE_PREFIX_PATH=${prefix}
    "-DCMAKE_CXX_FLAGS=${FLAGS}" "-DCMAKE_EXE_LINKER_FLAGS=${FLAGS}")
run(${CMAKE_COMMAND} --build ${WORK_DIR}/build)
file(GLOB_RECURSE plugin ${prefix}/libbrookvale-calendar-designer.so)
if(NOT plugin MATCHES "/qt6/plugins/designer/[^/]*$")
  message(FATAL_ERROR "no Designer plugin under ${prefix}/<libdir>/qt6/plugins/designer: ${plugin}")
endif()
# Designer loads the plugin into a program that knows nothing of the prefix: the plugin's own
# run path must find the widget library there.
execute_process(COMMAND ldd ${plugin} OUTPUT_VARIABLE libraries ERROR_VARIABLE libraries)
if(NOT libraries MATCHES "libbrookvale-widget[.]so[.]1 => ${prefix}/")
  message(FATAL_ERROR "the installed plugin does not find the widget library in ${prefix}:\n${libraries}")
endif()
set(ENV{QT_QPA_PLATFORM} offscreen)
run(${WORK_DIR}/build/consumer ${plugin})
message(STATUS "the consumer built against ${prefix}, its form through uic, ran and read its properties back")
