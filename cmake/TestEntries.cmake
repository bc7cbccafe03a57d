# Every CTest entry is added with its time limit: a hang ends there, not at CI's own limit
# (scripts/test fails on an entry without one). The suites' entries (SuiteTests.cmake) and the
# discovered ones (gtest_discover_tests) pass theirs; every other entry comes through here.
#
#   veltrano_test(NAME COMMAND command... [LIMIT seconds] [LABELS label...]
#                 [ENVIRONMENT var=value...] [PROPERTIES property value...])
#
# LIMIT defaults to veltrano_test_timeout, which covers an entry of up to a tenth of it on two quiet
# cores; a longer entry names its own (docs/tests.md, Time limits).
function(veltrano_test name)
  cmake_parse_arguments(PARSE_ARGV 1 T "" "LIMIT" "COMMAND;LABELS;ENVIRONMENT;PROPERTIES")
  if(NOT T_COMMAND)
    message(FATAL_ERROR "veltrano_test(${name}): no COMMAND")
  endif()
  if(NOT T_LIMIT)
    set(T_LIMIT ${veltrano_test_timeout})
  endif()
  add_test(NAME ${name} COMMAND ${T_COMMAND})
  set_tests_properties(${name} PROPERTIES TIMEOUT ${T_LIMIT} ${T_PROPERTIES})
  if(T_LABELS)
    set_tests_properties(${name} PROPERTIES LABELS "${T_LABELS}")
  endif()
  if(T_ENVIRONMENT)
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "${T_ENVIRONMENT}")
  endif()
endfunction()
