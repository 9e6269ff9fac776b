# Runs one end-to-end script file through the headless runner:
#   cmake -DRUNNER=zelvora -DSCRIPT=file.zvs -DWORK=folder -P run-script.cmake
# A line "#! OPTIONS" adds runner options to the run it stands in ("#! env NAME=VALUE" sets an
# environment variable instead); a line "#--- restart" ends one run and starts the next on the
# same data folder. Every run is headless with a fresh data folder at the start, TZ=UTC and
# --clock 1700000000 unless the run says otherwise. Any run's non-zero status fails the test.
cmake_minimum_required(VERSION 3.25)
foreach(var RUNNER SCRIPT WORK)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "run-script.cmake needs -D${var}=...")
  endif()
endforeach()

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/data" "${WORK}/shots")
file(STRINGS "${SCRIPT}" lines ENCODING UTF-8)

set(run 1)
set(body "")
set(options "")
set(env "")

function(run_once)
  set(file "${WORK}/run${run}.zvs")
  file(WRITE "${file}" "${body}")
  set(args --headless --data "${WORK}/data" --shots "${WORK}/shots")
  if(NOT "--clock" IN_LIST options)
    list(APPEND args --clock 1700000000)
  endif()
  list(APPEND args ${options} --script "${file}")
  set(environment TZ=UTC ${env})
  list(JOIN args " " shown)
  message("== run ${run}: zelvora ${shown}")
  execute_process(COMMAND ${CMAKE_COMMAND} -E env ${environment} "${RUNNER}" ${args}
                  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  message("${out}")
  if(NOT status EQUAL 0)
    message("${err}")
    message(FATAL_ERROR "run ${run} of ${SCRIPT} ended with status ${status}")
  endif()
endfunction()

foreach(line IN LISTS lines)
  if(line MATCHES "^#--- restart")
    run_once()
    math(EXPR run "${run} + 1")
    set(body "")
    set(options "")
    set(env "")
  elseif(line MATCHES "^#! env (.+)$")
    list(APPEND env "${CMAKE_MATCH_1}")
  elseif(line MATCHES "^#! (.+)$")
    separate_arguments(words UNIX_COMMAND "${CMAKE_MATCH_1}")
    list(APPEND options ${words})
  else()
    string(APPEND body "${line}\n")
  endif()
endforeach()
run_once()
