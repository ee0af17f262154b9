# The soak bot's library and its command-line runner; the tests and the benchmarks both use them.
add_library(sg_soak STATIC ${CMAKE_SOURCE_DIR}/tests/soak/SoakBot.cpp ${CMAKE_SOURCE_DIR}/tests/support/TestSupport.cpp
  ${CMAKE_SOURCE_DIR}/tests/support/StandInCars.cpp)
target_include_directories(sg_soak PUBLIC ${CMAKE_SOURCE_DIR}/tests ${CMAKE_SOURCE_DIR})
target_link_libraries(sg_soak PUBLIC sg_game)
target_compile_definitions(sg_soak PRIVATE SG_DATA_DIR="${CMAKE_SOURCE_DIR}/data"
  SG_SCREENSHOT_DIR="${CMAKE_BINARY_DIR}/screenshots")
add_executable(siren-grid-soak ${CMAKE_SOURCE_DIR}/tests/soak/SoakMain.cpp)
target_link_libraries(siren-grid-soak PRIVATE sg_soak)
