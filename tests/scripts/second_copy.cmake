# A second copy of the game on a data folder the first one holds: it reads the saved progress,
# says its own will not be kept, and saves nothing. The first copy is stood in for by flock(1)
# holding the folder's lock while the second runs.
#   cmake -DDEADMILE=<exe> -DWORK=<folder> -P second_copy.cmake
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
file(WRITE "${WORK}/earn.txt" "setint Cash 400\nframes 1\n")
file(WRITE "${WORK}/spend.txt" "int Cash\nsetint Cash 9999\nframes 1\n")
file(WRITE "${WORK}/look.txt" "int Cash\n")
set(data "${WORK}/data")

execute_process(COMMAND "${DEADMILE}" --headless --data-dir "${data}" --script "${WORK}/earn.txt"
                RESULT_VARIABLE code ERROR_VARIABLE err)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "the first run exited ${code}:\n${err}")
endif()

execute_process(COMMAND flock "${data}/deadmile.lock"
                        "${DEADMILE}" --headless --data-dir "${data}" --script "${WORK}/spend.txt"
                RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "the second copy exited ${code}:\n${out}\n${err}")
endif()
string(FIND "${out}" "Cash = 400" read)
string(FIND "${err}" "another copy of the game" told)
string(FIND "${err}" "its progress will not be kept" warned)
if(read EQUAL -1 OR told EQUAL -1 OR warned EQUAL -1)
  message(FATAL_ERROR "the second copy did not read the progress or did not say it saves nothing:\n${out}\n${err}")
endif()

execute_process(COMMAND "${DEADMILE}" --headless --data-dir "${data}" --script "${WORK}/look.txt"
                OUTPUT_VARIABLE out)
string(FIND "${out}" "Cash = 400" kept)
if(kept EQUAL -1)
  message(FATAL_ERROR "the second copy's progress reached the store:\n${out}")
endif()
