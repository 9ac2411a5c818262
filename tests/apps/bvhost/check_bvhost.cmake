# Runs bvhost (or another of our programs: the demo) once and checks its exit status and what it printed.
#   BVHOST         the executable
#   ARGS           its arguments, separated by |
#   EXPECT_EXIT    the exit status it must give
#   EXPECT_OUTPUT  texts separated by |, each of which must appear in its output (stdout and stderr)
#   REJECT_OUTPUT  texts separated by |, none of which may appear
string(REPLACE "|" ";" arguments "${ARGS}")
get_filename_component(program "${BVHOST}" NAME)
execute_process(COMMAND ${BVHOST} ${arguments} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
set(output "${out}${err}")
if(NOT status STREQUAL "${EXPECT_EXIT}")
  message(FATAL_ERROR "${program} ${ARGS}: exit status ${status}, expected ${EXPECT_EXIT}\n${output}")
endif()
string(REPLACE "|" ";" expected "${EXPECT_OUTPUT}")
foreach(text IN LISTS expected)
  string(FIND "${output}" "${text}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${program} ${ARGS}: the output lacks \"${text}\"\n${output}")
  endif()
endforeach()
string(REPLACE "|" ";" rejected "${REJECT_OUTPUT}")
foreach(text IN LISTS rejected)
  string(FIND "${output}" "${text}" at)
  if(NOT at EQUAL -1)
    message(FATAL_ERROR "${program} ${ARGS}: the output has \"${text}\"\n${output}")
  endif()
endforeach()
