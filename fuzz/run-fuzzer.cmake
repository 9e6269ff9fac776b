# Fuzzes one harness for a while from its seeds:
#   cmake -DFUZZER=fuzz_layout -DWORK=folder -DSECONDS=600 "-DSEEDS=file;folder;..."
#         [-DRUNS=N] [-DFRESH=ON] -P run-fuzzer.cmake
# The corpus grows in WORK/corpus (kept between runs unless FRESH); a crash leaves its input in
# WORK as crash-<hash>, which goes into fuzz/regressions/<name>/ once fixed. RUNS stops after
# that many executions instead of the time; 0 runs every seed once and stops.
cmake_minimum_required(VERSION 3.25)
foreach(var FUZZER WORK SECONDS)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "run-fuzzer.cmake needs -D${var}=...")
  endif()
endforeach()
if(FRESH)
  file(REMOVE_RECURSE "${WORK}")
endif()
file(MAKE_DIRECTORY "${WORK}/corpus")
foreach(seed IN LISTS SEEDS)
  if(IS_DIRECTORY "${seed}")
    file(GLOB files "${seed}/*")
    file(COPY ${files} DESTINATION "${WORK}/corpus")
  elseif(EXISTS "${seed}")
    file(COPY "${seed}" DESTINATION "${WORK}/corpus")
  endif()
endforeach()
set(limit -max_total_time=${SECONDS})
if(DEFINED RUNS)
  set(limit -runs=${RUNS})
endif()
# Real sheets are a few hundred kilobytes; inputs may grow to that size.
execute_process(COMMAND "${FUZZER}" ${limit} -max_len=400000 -timeout=20 -rss_limit_mb=4096
                        -print_final_stats=1 -artifact_prefix=${WORK}/ "${WORK}/corpus"
                RESULT_VARIABLE status ERROR_VARIABLE log)
string(REGEX MATCH "stat::number_of_executed_units: *[0-9]+" executed "${log}")
message("${FUZZER}: ${executed}")
if(NOT status EQUAL 0)
  message("${log}")
  message(FATAL_ERROR "${FUZZER} found a fault (status ${status}); its input is in ${WORK}")
endif()
