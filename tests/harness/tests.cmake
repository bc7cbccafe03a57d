# The whole-run tests run cmake/WholeRun.cmake with the CMake that built them.
target_compile_definitions(${name} PRIVATE VELTRANO_CMAKE_COMMAND="${CMAKE_COMMAND}")
