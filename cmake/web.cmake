# The browser build's libraries: Bullet, SQLite and SDL2 built with emscripten by
# scripts/web-deps into a cache (WEB_DEPS_PREFIX); glm, nlohmann-json and stb are Debian's
# header-only packages. Defines the same targets the native build finds with find_package.
set(WEB_DEPS_PREFIX "" CACHE PATH "Prefix of the emscripten-built libraries (scripts/web-deps)")
if(NOT WEB_DEPS_PREFIX OR NOT EXISTS "${WEB_DEPS_PREFIX}/lib/libBulletDynamics.a")
  message(FATAL_ERROR "WEB_DEPS_PREFIX must name the prefix scripts/web-deps built")
endif()

# Host headers that are the same on every target; only these folders are taken from /usr/include.
set(WEB_HOST_HEADERS "${CMAKE_BINARY_DIR}/host-headers")
file(MAKE_DIRECTORY "${WEB_HOST_HEADERS}")
foreach(dir glm nlohmann stb)
  if(NOT EXISTS "${WEB_HOST_HEADERS}/${dir}")
    file(CREATE_LINK "/usr/include/${dir}" "${WEB_HOST_HEADERS}/${dir}" SYMBOLIC)
  endif()
endforeach()

set(BULLET_INCLUDE_DIRS "${WEB_DEPS_PREFIX}/include/bullet")
set(BULLET_LIBRARIES
  "${WEB_DEPS_PREFIX}/lib/libBulletDynamics.a"
  "${WEB_DEPS_PREFIX}/lib/libBulletCollision.a"
  "${WEB_DEPS_PREFIX}/lib/libLinearMath.a")

add_library(SQLite::SQLite3 STATIC IMPORTED)
set_target_properties(SQLite::SQLite3 PROPERTIES
  IMPORTED_LOCATION "${WEB_DEPS_PREFIX}/lib/libsqlite3.a"
  INTERFACE_INCLUDE_DIRECTORIES "${WEB_DEPS_PREFIX}/include")

add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
set_target_properties(nlohmann_json::nlohmann_json PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${WEB_HOST_HEADERS}")
add_library(glm::glm INTERFACE IMPORTED)
set_target_properties(glm::glm PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${WEB_HOST_HEADERS}")
add_library(Threads::Threads INTERFACE IMPORTED)
# HTTP goes through the browser's fetch (platform/services/web/).
add_library(CURL::libcurl INTERFACE IMPORTED)
set_target_properties(CURL::libcurl PROPERTIES INTERFACE_LINK_OPTIONS "-sFETCH=1")

add_library(SDL2::SDL2 STATIC IMPORTED)
set_target_properties(SDL2::SDL2 PROPERTIES
  IMPORTED_LOCATION "${WEB_DEPS_PREFIX}/lib/libSDL2.a"
  INTERFACE_INCLUDE_DIRECTORIES "${WEB_DEPS_PREFIX}/include")
add_library(PkgConfig::STB INTERFACE IMPORTED)
set_target_properties(PkgConfig::STB PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${WEB_HOST_HEADERS};${WEB_HOST_HEADERS}/stb")
add_library(OpenGL::GL INTERFACE IMPORTED)
add_library(PNG::PNG INTERFACE IMPORTED)  # PNG files are written with stb in a page
add_library(OpenGL::EGL INTERFACE IMPORTED)

# Exceptions stay on: the engine layer catches library errors and turns them into log lines.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)
