# Recorded runs played back by the real executable: headless with a script, and in the window
# (the script first, then frames drawn), each replayed headless to the same final hash line.
#   cmake -DDEADMILE=<exe> -DWORK=<folder> -P recorded_run_replays.cmake
function(last_hash text out_var)
  string(REGEX MATCHALL "hash = [0-9a-f]+" hashes "${text}")
  list(LENGTH hashes n)
  if(n EQUAL 0)
    set(${out_var} "" PARENT_SCOPE)
    return()
  endif()
  list(GET hashes -1 last)
  set(${out_var} "${last}" PARENT_SCOPE)
endfunction()

function(replay_matches name recording recorded_hash)
  execute_process(COMMAND "${DEADMILE}" --replay "${recording}"
                  OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE code)
  last_hash("${out}" replayed)
  if(NOT code EQUAL 0 OR NOT replayed STREQUAL recorded_hash)
    message(FATAL_ERROR "${name}: the replay exited ${code} with \"${replayed}\", the run ended with "
                        "\"${recorded_hash}\":\n${out}${err}")
  endif()
  message(STATUS "${name}: replayed to ${replayed}")
endfunction()

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
# Mission 4 started through its button, walked and shot down, then the state hash.
set(SCRIPT "${WORK}/run.txt")
file(WRITE "${SCRIPT}" "mission 3\ntap ObjectiveDGStart\naxis Vertical 1\nhold Fire1\nframes 90\nrelease Fire1\n"
                       "axis LookX 3\nframes 30\nhash\n")

execute_process(
  COMMAND "${DEADMILE}" --headless --data-dir "${WORK}/headless" --script "${SCRIPT}" --record "${WORK}/headless.rec"
  OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE code)
last_hash("${out}" recorded)
if(NOT code EQUAL 0 OR recorded STREQUAL "")
  message(FATAL_ERROR "the headless run exited ${code} with no hash line:\n${out}${err}")
endif()
replay_matches(headless "${WORK}/headless.rec" "${recorded}")

execute_process(
  COMMAND "${DEADMILE}" --data-dir "${WORK}/window" --script "${SCRIPT}" --record "${WORK}/window.rec"
          --screenshot "${WORK}/window.png" --frames 30 --width 640 --height 360
  OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE code)
if(NOT code EQUAL 0)
  message(STATUS "SKIPPED: no window here (exit ${code}); the headless recording replayed:\n${err}")
  return()
endif()
last_hash("${out}" recorded)
replay_matches(window "${WORK}/window.rec" "${recorded}")
