# The window where one kind of GL context cannot be made: it opens on the other and says so,
# and with neither it fails with a clear line instead of crashing. Mesa's version overrides
# stand in for a driver without desktop GL 3.3 (a phone) or without ES 3.0 (an old desktop).
#   cmake -DDEADMILE=<exe> -DWORK=<folder> -P context_fallback.cmake
function(run_window name graphics env)
  set(data "${WORK}/${name}")
  file(REMOVE_RECURSE "${data}")
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env ${env} "${DEADMILE}" --data-dir "${data}" --screenshot "${data}/shot.png"
            --frames 2 --width 320 --height 240 --graphics ${graphics}
    OUTPUT_VARIABLE out ERROR_VARIABLE out RESULT_VARIABLE code)
  set(out "${out}" PARENT_SCOPE)
  set(code "${code}" PARENT_SCOPE)
endfunction()

function(expect_in name text)
  string(FIND "${out}" "${text}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${name}: the output does not say \"${text}\":\n${out}")
  endif()
endfunction()

run_window(plain gl33 "")
if(NOT code EQUAL 0)
  message(STATUS "SKIPPED: no GL context here at all (exit ${code}); nothing to fall back from:\n${out}")
  return()
endif()

# name | asked for | what is missing | what must be said
set(cases
    "no_desktop_gl|gl33|MESA_GL_VERSION_OVERRIDE=2.1|OpenGL 3.3 core is not available here|window: drawing with OpenGL ES 3.0"
    "no_es|gles30|MESA_GLES_VERSION_OVERRIDE=2.0|OpenGL ES 3.0 is not available here|window: drawing with OpenGL 3.3 core")
foreach(c IN LISTS cases)
  string(REPLACE "|" ";" f "${c}")
  list(GET f 0 name)
  list(GET f 1 graphics)
  list(GET f 2 env)
  list(GET f 3 warning)
  list(GET f 4 drawing)
  run_window(${name} ${graphics} "${env}")
  string(FIND "${out}" "${warning}" warned)
  if(code EQUAL 0 AND warned EQUAL -1)
    string(FIND "${out}" "Mesa" mesa)
    if(mesa EQUAL -1)
      message(STATUS "SKIPPED: the GL driver here is not Mesa and ignores ${env}")
      return()
    endif()
  endif()
  if(NOT code EQUAL 0)
    message(FATAL_ERROR "${name}: exited ${code}:\n${out}")
  endif()
  expect_in(${name} "${warning}")
  expect_in(${name} "${drawing}")
  if(NOT EXISTS "${WORK}/${name}/shot.png")
    message(FATAL_ERROR "${name}: no screenshot was saved:\n${out}")
  endif()
endforeach()

run_window(neither gl33 "MESA_GL_VERSION_OVERRIDE=2.1;MESA_GLES_VERSION_OVERRIDE=2.0")
if(NOT code EQUAL 1)
  message(FATAL_ERROR "neither: exited ${code}, not 1:\n${out}")
endif()
expect_in(neither "update the graphics driver")
message(STATUS "each kind of context stands in for the other")
