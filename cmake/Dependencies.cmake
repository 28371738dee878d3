# Every outside library the project uses, each behind a dm:: interface target so the
# layers name what they need and nothing else. scripts/install-deps installs them all.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)

find_package(glm CONFIG REQUIRED)
add_library(dm_glm INTERFACE)
target_link_libraries(dm_glm INTERFACE glm::glm)
target_compile_definitions(dm_glm INTERFACE GLM_FORCE_DEPTH_ZERO_TO_ONE=0 GLM_ENABLE_EXPERIMENTAL)
add_library(dm::glm ALIAS dm_glm)

# Debian's Bullet config file is broken: module mode only.
find_package(Bullet MODULE REQUIRED)
add_library(dm_bullet INTERFACE)
target_include_directories(dm_bullet SYSTEM INTERFACE ${BULLET_INCLUDE_DIRS})
target_link_libraries(dm_bullet INTERFACE ${BULLET_LIBRARIES})
add_library(dm::bullet ALIAS dm_bullet)

# Recast/Detour ships no CMake config: find it by name.
find_path(RECAST_INCLUDE_DIR Recast.h PATH_SUFFIXES recastnavigation REQUIRED)
find_library(RECAST_LIB Recast REQUIRED)
find_library(DETOUR_LIB Detour REQUIRED)
find_library(DETOUR_CROWD_LIB DetourCrowd REQUIRED)
add_library(dm_recast INTERFACE)
target_include_directories(dm_recast SYSTEM INTERFACE ${RECAST_INCLUDE_DIR})
target_link_libraries(dm_recast INTERFACE ${DETOUR_CROWD_LIB} ${DETOUR_LIB} ${RECAST_LIB})
add_library(dm::recast ALIAS dm_recast)

find_package(SQLite3 REQUIRED)
add_library(dm_sqlite INTERFACE)
target_link_libraries(dm_sqlite INTERFACE SQLite::SQLite3)
add_library(dm::sqlite ALIAS dm_sqlite)

find_package(tomlplusplus CONFIG REQUIRED)
add_library(dm_toml INTERFACE)
target_link_libraries(dm_toml INTERFACE tomlplusplus::tomlplusplus)
add_library(dm::toml ALIAS dm_toml)

find_package(CLI11 CONFIG REQUIRED)
add_library(dm_cli INTERFACE)
target_link_libraries(dm_cli INTERFACE CLI11::CLI11)
add_library(dm::cli ALIAS dm_cli)

# Window-side libraries: only engine/desktop and app use these.
find_package(SDL2 CONFIG REQUIRED)
add_library(dm_sdl2 INTERFACE)
target_link_libraries(dm_sdl2 INTERFACE SDL2::SDL2)
add_library(dm::sdl2 ALIAS dm_sdl2)

find_package(OpenGL REQUIRED)
add_library(dm_gl INTERFACE)
target_link_libraries(dm_gl INTERFACE OpenGL::GL ${CMAKE_DL_LIBS})
add_library(dm::gl ALIAS dm_gl)

find_package(OpenAL REQUIRED)
add_library(dm_openal INTERFACE)
target_include_directories(dm_openal SYSTEM INTERFACE ${OPENAL_INCLUDE_DIR})
target_link_libraries(dm_openal INTERFACE ${OPENAL_LIBRARY})
add_library(dm::openal ALIAS dm_openal)

# Debian's libstb already holds the implementations: link it, define no *_IMPLEMENTATION.
pkg_check_modules(STB REQUIRED IMPORTED_TARGET stb)
add_library(dm_stb INTERFACE)
target_link_libraries(dm_stb INTERFACE PkgConfig::STB)
add_library(dm::stb ALIAS dm_stb)

pkg_check_modules(IMGUI REQUIRED IMPORTED_TARGET imgui)
add_library(dm_imgui INTERFACE)
target_link_libraries(dm_imgui INTERFACE PkgConfig::IMGUI)
add_library(dm::imgui ALIAS dm_imgui)

find_package(GTest CONFIG REQUIRED)
find_package(benchmark CONFIG REQUIRED)
