# The game reads the tables shipped beside it, wherever its folder is copied to, or the ones
# --content-dir names; with none to read it says so once and plays on the built-in values.
#   cmake -DDEADMILE=<exe> -DWORK=<folder> -P shipped_tables.cmake
# Each run prints the mission 1 clock, which starts at mission 1's time limit.
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/game" "${WORK}/other")
get_filename_component(built "${DEADMILE}" DIRECTORY)
file(COPY "${DEADMILE}" DESTINATION "${WORK}/game")
file(COPY "${built}/data" DESTINATION "${WORK}/game")
set(game "${WORK}/game/deadmile")
file(READ "${WORK}/game/data/missions.toml" shipped)
string(FIND "${shipped}" "time_limit = 150.0" at)
if(at EQUAL -1)
  message(FATAL_ERROR "the shipped missions.toml no longer gives mission 1 150 seconds; update this test")
endif()
file(WRITE "${WORK}/script.txt" "mission 0\nhud\n")

# run(NAME EXPECTED_CLOCK EXPECTED_LOG args...)
function(run name clock logged)
  execute_process(COMMAND "${game}" --headless --data-dir "${WORK}/store-${name}" --script "${WORK}/script.txt" ${ARGN}
                  OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE code)
  if(NOT code EQUAL 0)
    message(FATAL_ERROR "${name}: exited ${code}:\n${out}\n${err}")
  endif()
  string(FIND "${out}" "clock ${clock}" found)
  if(found EQUAL -1)
    message(FATAL_ERROR "${name}: expected the clock at ${clock}:\n${out}\n${err}")
  endif()
  if(logged)
    string(FIND "${err}" "${logged}" found)
    if(found EQUAL -1)
      message(FATAL_ERROR "${name}: expected \"${logged}\" on the log:\n${err}")
    endif()
  elseif(err MATCHES "\\[(warning|error)\\]")
    # Info lines (the ad networks starting up) are the game's own news, not trouble.
    message(FATAL_ERROR "${name}: expected no warnings or errors on the log:\n${err}")
  endif()
  message(STATUS "${name}: clock ${clock}")
endfunction()

# The copy reads its own data/, not the tables of the tree it was built from.
string(REPLACE "time_limit = 150.0" "time_limit = 123.0" changed "${shipped}")
file(WRITE "${WORK}/game/data/missions.toml" "${changed}")
run(copied "02 : 03" "")

# --content-dir wins over the shipped tables.
string(REPLACE "time_limit = 150.0" "time_limit = 61.0" other "${shipped}")
file(WRITE "${WORK}/other/missions.toml" "${other}")
file(COPY "${WORK}/game/data/zombies.toml" DESTINATION "${WORK}/other")
file(COPY "${WORK}/game/data/weapons.toml" DESTINATION "${WORK}/other")
run(content-dir "01 : 01" "" --content-dir "${WORK}/other")

# No tables at all: one line, and the built-in 150 seconds.
file(REMOVE_RECURSE "${WORK}/game/data")
run(no-tables "02 : 30" "missions.toml cannot be read (it is not there)")

# A --content-dir that is not a folder is a bad command line.
execute_process(COMMAND "${game}" --headless --content-dir "${WORK}/nowhere" RESULT_VARIABLE code
                OUTPUT_QUIET ERROR_VARIABLE err)
if(NOT code EQUAL 2)
  message(FATAL_ERROR "--content-dir to no folder exited ${code}, not 2:\n${err}")
endif()
