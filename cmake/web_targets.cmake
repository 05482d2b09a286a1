# Link settings of the browser build: `game` becomes the page's loader (index.js,
# index.wasm, index.data, beside web/index.html), and `game_node` the same game without a window for node, used to
# compare a seeded bot run with the native binary.
set(WEB_FONT "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf")
set(WEB_COMMON_LINK
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB -sEXIT_RUNTIME=0
  "-sEXPORTED_RUNTIME_METHODS=[\"FS\",\"callMain\"]")
# Settings whose values hold "$" go through a response file, past the shell.
file(WRITE "${CMAKE_BINARY_DIR}/web_link_flags.rsp"
  "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=['$autoResumeAudioContext','$dynCall']\n")
set_target_properties(game PROPERTIES OUTPUT_NAME index SUFFIX ".js"
  RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/page")
target_link_options(game PRIVATE ${WEB_COMMON_LINK}
  -sMAX_WEBGL_VERSION=2 -sMIN_WEBGL_VERSION=2 -lidbfs.js
  "@${CMAKE_BINARY_DIR}/web_link_flags.rsp"
  -sENVIRONMENT=web
  "--preload-file=${WEB_FONT}@${WEB_FONT}"
  # The kit's configuration and catalogues, where the game looks for them.
  "--preload-file=${CMAKE_SOURCE_DIR}/scenes@${CMAKE_SOURCE_DIR}/scenes" "--exclude-file=*.cpp" "--exclude-file=*.hpp")
# The page itself is a static file of ours beside the loader (progress bar, WebGL 2 check).
add_custom_command(TARGET game POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy "${CMAKE_SOURCE_DIR}/web/index.html" "${CMAKE_BINARY_DIR}/page/index.html")

add_executable(game_node ${APP_SOURCES} "${CMAKE_SOURCE_DIR}/frontend/web/libc_shims.c")
target_link_libraries(game_node PRIVATE gamelib challenge_server)
target_compile_options(game_node PRIVATE ${GAME_WARNINGS})
target_link_options(game_node PRIVATE ${WEB_COMMON_LINK} -sENVIRONMENT=node -sNODERAWFS=1 -sEXIT_RUNTIME=1)
set_target_properties(game_node PROPERTIES SUFFIX ".js")

# The same page with the wasm's function names kept, for CPU profiles (bench/web/page_bench.mjs
# splits the frame by them); built only when asked for: --target game_profiled.
add_executable(game_profiled EXCLUDE_FROM_ALL ${APP_SOURCES})
target_link_libraries(game_profiled PRIVATE gamelib challenge_server frontend)
target_compile_options(game_profiled PRIVATE ${GAME_WARNINGS})
target_compile_definitions(game_profiled PRIVATE GAME_HAS_FRONTEND=1)
get_target_property(WEB_GAME_LINK game LINK_OPTIONS)
target_link_options(game_profiled PRIVATE ${WEB_GAME_LINK} --profiling-funcs)
set_target_properties(game_profiled PROPERTIES OUTPUT_NAME index SUFFIX ".js"
  RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/page-profiled")
add_custom_command(TARGET game_profiled POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy "${CMAKE_SOURCE_DIR}/web/index.html" "${CMAKE_BINARY_DIR}/page-profiled/index.html")
