# One CTest test per test suite of a GoogleTest program: `Suite` runs `--gtest_filter=Suite.*` in
# one process. A process's start-up (and under the address sanitizer its leak scan at exit) costs
# more than most tests, so a test per process spent most of the test passes' time starting
# processes. The suites are listed when CTest reads the tests, from the program built last (the
# list is kept beside it and read again only after a new build), so that configuring and building
# never run a test program. Each test has the time limit TIMEOUT (seconds).
#
#   veltrano_suite_tests(TARGET LABEL TIMEOUT)

function(veltrano_suite_tests target label timeout)
  set(include_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_suites_include.cmake")
  set(list_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake")
  file(GENERATE OUTPUT "${include_file}" CONTENT
"include(\"${PROJECT_SOURCE_DIR}/cmake/SuiteTestsList.cmake\")
veltrano_list_suites(\"$<TARGET_FILE:${target}>\" \"${list_file}\" \"${label}\" \"${CMAKE_CURRENT_BINARY_DIR}\" \"${timeout}\")
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${include_file}")
endfunction()
