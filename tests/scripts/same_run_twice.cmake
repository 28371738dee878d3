# Runs the game headless twice with the same seed and script, each in a fresh data folder,
# and fails unless both runs print exactly the same (their state hashes included).
#   cmake -DDEADMILE=<exe> -DSCRIPT=<file> -DWORK=<folder> -P same_run_twice.cmake
foreach(run 1 2)
  file(REMOVE_RECURSE "${WORK}/run${run}")
  execute_process(
    COMMAND "${DEADMILE}" --headless --seed 7 --data-dir "${WORK}/run${run}" --script "${SCRIPT}"
    OUTPUT_VARIABLE out${run} RESULT_VARIABLE code${run})
  if(NOT code${run} EQUAL 0)
    message(FATAL_ERROR "run ${run} exited ${code${run}}:\n${out${run}}")
  endif()
endforeach()
if(NOT out1 STREQUAL out2)
  message(FATAL_ERROR "two runs with the same seed and script differ:\n--- first\n${out1}\n--- second\n${out2}")
endif()
string(FIND "${out1}" "hash = " at)
if(at EQUAL -1)
  message(FATAL_ERROR "the script printed no state hash:\n${out1}")
endif()
message(STATUS "same output twice:\n${out1}")
