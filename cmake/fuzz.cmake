# The fuzz targets (fuzz/*_fuzz.cpp), each with its seed corpus in fuzz/corpus/<name>/. ctest runs each for
# GAME_FUZZ_SECONDS; ./test --fuzz SECONDS runs them for longer.
set(GAME_FUZZ_SECONDS 5 CACHE STRING "Seconds ctest fuzzes each target")
file(GLOB FUZZ_TARGET_SOURCES CONFIGURE_DEPENDS fuzz/*_fuzz.cpp)
add_library(fuzz_support STATIC fuzz/fuzz_check.cpp)
target_link_libraries(fuzz_support PUBLIC gamelib)
foreach(source ${FUZZ_TARGET_SOURCES})
  get_filename_component(name ${source} NAME_WE)
  string(REGEX REPLACE "_fuzz$" "" name ${name})
  add_executable(fuzz_${name} ${source})
  target_link_libraries(fuzz_${name} PRIVATE fuzz_support)
  target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
  target_compile_options(fuzz_${name} PRIVATE ${GAME_WARNINGS})
  add_test(NAME Fuzz.${name}
           COMMAND ${CMAKE_SOURCE_DIR}/fuzz/run-target $<TARGET_FILE:fuzz_${name}> ${CMAKE_SOURCE_DIR}/fuzz/corpus/${name}
                   ${GAME_FUZZ_SECONDS} ${CMAKE_BINARY_DIR}/fuzz-work/${name})
  set_tests_properties(Fuzz.${name} PROPERTIES TIMEOUT 600)
endforeach()
target_link_libraries(fuzz_options PRIVATE challenge_server)
target_sources(fuzz_options PRIVATE ${CMAKE_SOURCE_DIR}/app/options.cpp)
target_link_libraries(fuzz_challenge_server PRIVATE challenge_server)
