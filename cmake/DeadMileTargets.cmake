# Helpers that keep the per-layer CMake files short.

# dm_layer_library(NAME DIRS dir... [EXCLUDE regex] LINKS targets...)
# Gathers every .cpp under the given folders into one static library.
function(dm_layer_library name)
  cmake_parse_arguments(L "" "EXCLUDE" "DIRS;LINKS" ${ARGN})
  set(sources)
  foreach(dir IN LISTS L_DIRS)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS "${dir}/*.cpp")
    list(APPEND sources ${found})
  endforeach()
  if(L_EXCLUDE)
    list(FILTER sources EXCLUDE REGEX "${L_EXCLUDE}")
  endif()
  if(NOT sources)
    # A layer that has no code yet still links, so the target graph stays whole.
    set(empty "${CMAKE_CURRENT_BINARY_DIR}/${name}_empty.cpp")
    file(WRITE "${empty}" "// ${name} has no sources yet\n")
    list(APPEND sources "${empty}")
  endif()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${L_LINKS})
endfunction()

# dm_test_folders(ROOT dir LINKS targets...)
# One GoogleTest executable per folder below ROOT that holds *_test.cpp files,
# named test_<path with underscores>, registered with CTest.
function(dm_test_folders)
  cmake_parse_arguments(T "" "ROOT" "LINKS" ${ARGN})
  file(GLOB_RECURSE tests CONFIGURE_DEPENDS "${T_ROOT}/*_test.cpp")
  set(dirs)
  foreach(t IN LISTS tests)
    get_filename_component(d "${t}" DIRECTORY)
    list(APPEND dirs "${d}")
  endforeach()
  list(REMOVE_DUPLICATES dirs)
  foreach(d IN LISTS dirs)
    file(RELATIVE_PATH rel "${CMAKE_SOURCE_DIR}/tests" "${d}")
    string(REPLACE "/" "_" exe "test_${rel}")
    file(GLOB srcs CONFIGURE_DEPENDS "${d}/*.cpp")
    add_executable(${exe} ${srcs})
    target_link_libraries(${exe} PRIVATE ${T_LINKS} dm_test_support GTest::gtest_main GTest::gmock)
    gtest_discover_tests(${exe} WORKING_DIRECTORY ${CMAKE_SOURCE_DIR} DISCOVERY_TIMEOUT 60
                         PROPERTIES ENVIRONMENT "SDL_AUDIODRIVER=dummy;ALSOFT_DRIVERS=null"
                                    SKIP_REGULAR_EXPRESSION "\\[  SKIPPED \\]")
  endforeach()
endfunction()
