# The soak bot's library and its command-line runner; the tests and the benchmarks both use them.
add_library(sg_soak STATIC ${CMAKE_SOURCE_DIR}/tests/soak/SoakBot.cpp)
target_link_libraries(sg_soak PUBLIC sg_test_support)
add_executable(siren-grid-soak ${CMAKE_SOURCE_DIR}/tests/soak/SoakMain.cpp)
target_link_libraries(siren-grid-soak PRIVATE sg_soak)
