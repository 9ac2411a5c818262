# The build keeps Qt out of the control: a file among the core's sources that includes a Qt
# header fails to compile with the core's own compile command, while the container's command
# compiles the same file. Arguments: COMPILE_COMMANDS (the build's compile_commands.json),
# CORE_SOURCE and CONTAINER_SOURCE (a source of each, whose commands are borrowed), WORK_DIR.
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})
file(READ ${COMPILE_COMMANDS} commands)

# The command that compiles `source`, as a list, with `source` replaced by `probe` and the
# object written into the work folder.
function(command_for source probe out_command out_directory)
  string(JSON count LENGTH "${commands}")
  math(EXPR last "${count} - 1")
  foreach(i RANGE ${last})
    string(JSON file GET "${commands}" ${i} file)
    if(file STREQUAL source)
      string(JSON command GET "${commands}" ${i} command)
      string(JSON directory GET "${commands}" ${i} directory)
      separate_arguments(arguments UNIX_COMMAND "${command}")
      list(FIND arguments "-o" at)
      if(at EQUAL -1)
        message(FATAL_ERROR "no -o in the command of ${source}: ${command}")
      endif()
      math(EXPR at "${at} + 1")
      list(REMOVE_AT arguments ${at})
      list(INSERT arguments ${at} ${WORK_DIR}/probe.o)
      list(TRANSFORM arguments REPLACE "^${source}$" "${probe}")
      set(${out_command} "${arguments}" PARENT_SCOPE)
      set(${out_directory} "${directory}" PARENT_SCOPE)
      return()
    endif()
  endforeach()
  message(FATAL_ERROR "${COMPILE_COMMANDS} has no command for ${source}")
endfunction()

function(compile source probe out_result out_output)
  command_for(${source} ${probe} command directory)
  execute_process(COMMAND ${command} WORKING_DIRECTORY ${directory}
                  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  set(${out_result} ${result} PARENT_SCOPE)
  set(${out_output} "${output}" PARENT_SCOPE)
endfunction()

set(probe ${WORK_DIR}/reaches_for_qt.cpp)
file(WRITE ${probe} "#include <QString>\nint ProbeLength() { return int(QString(\"probe\").size()); }\n")

# The borrowed command itself works: it compiles the file it was made for.
compile(${CORE_SOURCE} ${CORE_SOURCE} result output)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the core's command does not compile ${CORE_SOURCE} itself:\n${output}")
endif()
compile(${CORE_SOURCE} ${probe} result output)
if(result EQUAL 0)
  message(FATAL_ERROR "a Qt include compiled with the core's command for ${CORE_SOURCE}")
endif()
if(NOT output MATCHES "QString")
  message(FATAL_ERROR "the core's command failed on the probe, but not for want of QString:\n${output}")
endif()
compile(${CONTAINER_SOURCE} ${probe} result output)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the probe does not compile where Qt is allowed either:\n${output}")
endif()
message(STATUS "the core's command refuses <QString>; the container's compiles it")
