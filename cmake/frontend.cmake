# The desktop front-end: window, pixels, touch and sound over SDL2 and OpenGL 3.3.
# Built only when frontend/*.cpp exist (the top-level file includes this then).
if(NOT EMSCRIPTEN)
  find_package(SDL2 CONFIG REQUIRED)
  find_package(OpenGL REQUIRED COMPONENTS OpenGL EGL)
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(STB REQUIRED IMPORTED_TARGET stb)
  find_package(PNG REQUIRED)
endif()

add_library(frontend STATIC ${FRONTEND_SOURCES})
target_include_directories(frontend PUBLIC ${CMAKE_SOURCE_DIR})
# SDL and stb are public: tests push SDL events and decode the PNGs the front-end writes.
target_link_libraries(frontend
  PUBLIC platform SDL2::SDL2 PkgConfig::STB
  PRIVATE OpenGL::GL OpenGL::EGL PNG::PNG)
target_compile_options(frontend PRIVATE ${GAME_WARNINGS})

if(EMSCRIPTEN)
  return()
endif()

# The real-window tests need an X server: run them once more under a virtual one.
find_program(XVFB_RUN xvfb-run)
if(XVFB_RUN)
  add_test(NAME FrontendX11.UnderXvfb
           COMMAND ${XVFB_RUN} -a $<TARGET_FILE:unit_tests> --gtest_filter=FrontendX11.*)
  set_tests_properties(FrontendX11.UnderXvfb PROPERTIES TIMEOUT 300)
else()
  message(STATUS "xvfb-run not found: the real-window front-end tests only run where $DISPLAY is set")
endif()
