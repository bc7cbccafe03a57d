# Read by CTest (see SuiteTests.cmake): adds one test per suite of the program `exe`, listing its
# suites again only when the program is newer than the kept list. A program not built yet gives a
# test that says so, as CTest does for a missing command. Every test has the time limit `timeout`.

function(veltrano_list_suites exe list_file label working_dir timeout)
  if(NOT EXISTS "${exe}")
    get_filename_component(name "${exe}" NAME)
    add_test("${name}_NOT_BUILT" "${name}_NOT_BUILT")
    set_tests_properties("${name}_NOT_BUILT" PROPERTIES TIMEOUT "${timeout}")
    return()
  endif()
  if(NOT EXISTS "${list_file}" OR "${exe}" IS_NEWER_THAN "${list_file}"
     OR "${CMAKE_CURRENT_FUNCTION_LIST_FILE}" IS_NEWER_THAN "${list_file}")
    execute_process(COMMAND "${exe}" --gtest_list_tests
                    WORKING_DIRECTORY "${working_dir}"
                    OUTPUT_VARIABLE listing RESULT_VARIABLE result TIMEOUT 60)
    if(NOT result EQUAL 0)
      message(FATAL_ERROR "${exe} --gtest_list_tests failed (${result}):\n${listing}")
    endif()
    set(suites "")
    string(REPLACE "\n" ";" lines "${listing}")
    foreach(line IN LISTS lines)
      # A suite's line starts in the first column and ends in a dot (then perhaps a comment on its
      # type parameter); its tests follow, indented.
      if(line MATCHES "^([^ #][^ ]*)\\.( .*)?$")
        list(APPEND suites "${CMAKE_MATCH_1}")
      endif()
    endforeach()
    file(WRITE "${list_file}" "set(suites [=[${suites}]=])\n")
  endif()
  # The kept list holds the names alone: the tests' properties follow the build's settings.
  include("${list_file}")
  foreach(suite IN LISTS suites)
    add_test("${suite}" "${exe}" "--gtest_filter=${suite}.*")
    set_tests_properties("${suite}" PROPERTIES LABELS "${label}" WORKING_DIRECTORY "${working_dir}"
                         TIMEOUT "${timeout}")
  endforeach()
endfunction()
