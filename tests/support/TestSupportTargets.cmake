# The tests' shared support, built once for every test binary: the game booted on the headless
# app, the stand-in cars, a real window, and the pixel and draw-list helpers of the picture tests.
# Each binary takes from the library only what it calls.
add_library(sg_test_support STATIC ${CMAKE_SOURCE_DIR}/tests/support/TestSupport.cpp
  ${CMAKE_SOURCE_DIR}/tests/support/StandInCars.cpp ${CMAKE_SOURCE_DIR}/tests/support/DrawListRaster.cpp
  ${CMAKE_SOURCE_DIR}/tests/support/Pixels.cpp ${CMAKE_SOURCE_DIR}/tests/support/WindowApp.cpp)
target_include_directories(sg_test_support PUBLIC ${CMAKE_SOURCE_DIR}/tests ${CMAKE_SOURCE_DIR})
target_link_libraries(sg_test_support PUBLIC sg_game)
target_compile_definitions(sg_test_support PRIVATE SG_DATA_DIR="${CMAKE_SOURCE_DIR}/data"
  SG_SCREENSHOT_DIR="${CMAKE_BINARY_DIR}/screenshots")
