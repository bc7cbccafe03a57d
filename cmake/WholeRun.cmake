# Runs a GoogleTest program whole, its tests in a shuffled order, for CTest (the entries
# <program>.whole, tests/CMakeLists.txt): CTest's other entries run each suite in a process of its
# own, so state that one suite's fixture leaves behind for another's shows only here. REPEAT=N runs
# the whole program N times over in the one process, each time in another order, so that state a
# test leaves for its own next run shows too. SHARDS=N and SHARD=I run the I-th of N shares of the
# program's tests (GoogleTest's sharding: every N-th test it lists, from the I-th), in one process.
# Fails unless the program exits 0 having run every test of its share that it lists.
#
#   cmake -DEXE=<program> [-DFILTER=<pattern>] [-DSEED=<1..99999>] [-DREPEAT=<n>]
#         [-DSHARDS=<n> -DSHARD=<0..n-1>] -P WholeRun.cmake
#
# The order's seed is SEED, else VELTRANO_TEST_SEED from the environment, else a new one each run
# (more orders tried over time); the line printed first repeats the run in the same order.

if(NOT EXE)
  message(FATAL_ERROR "WholeRun.cmake: EXE (the test program) is not set")
endif()
if(NOT SEED AND DEFINED ENV{VELTRANO_TEST_SEED})
  set(SEED "$ENV{VELTRANO_TEST_SEED}")
endif()
if(NOT SEED)
  string(RANDOM LENGTH 5 ALPHABET 0123456789 SEED)
  string(REGEX REPLACE "^0+" "" SEED "${SEED}")
endif()
if(NOT SEED MATCHES "^[1-9][0-9]*$" OR SEED GREATER 99999)
  message(FATAL_ERROR "WholeRun.cmake: the seed must be a number from 1 to 99999, not \"${SEED}\"")
endif()
set(filter_args)
if(FILTER)
  set(filter_args "--gtest_filter=${FILTER}")
endif()
if(NOT REPEAT)
  set(REPEAT 1)
endif()
if(NOT REPEAT MATCHES "^[1-9][0-9]*$")
  message(FATAL_ERROR "WholeRun.cmake: REPEAT must be a number from 1, not \"${REPEAT}\"")
endif()
set(repeat_args)
if(REPEAT GREATER 1)
  set(repeat_args "--gtest_repeat=${REPEAT}")
endif()
if(NOT SHARDS)
  set(SHARDS 1)
  set(SHARD 0)
endif()
if(NOT SHARDS MATCHES "^[1-9][0-9]*$" OR NOT SHARD MATCHES "^[0-9]+$" OR NOT SHARD LESS SHARDS)
  message(FATAL_ERROR "WholeRun.cmake: SHARD must be a number below SHARDS, not \"${SHARD}\" of \"${SHARDS}\"")
endif()
set(shard_env)
if(SHARDS GREATER 1)
  set(shard_env "GTEST_TOTAL_SHARDS=${SHARDS}" "GTEST_SHARD_INDEX=${SHARD}")
endif()

# The tests it lists: the indented lines, those named DISABLED_ aside (GoogleTest lists them but
# does not run them).
execute_process(COMMAND "${EXE}" --gtest_list_tests ${filter_args}
                OUTPUT_VARIABLE listing ERROR_VARIABLE listing RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${EXE} --gtest_list_tests failed (${result}):\n${listing}")
endif()
string(REPLACE "\n" ";" lines "${listing}")
set(listed 0)
set(runnable 0)
set(suite "")
foreach(line IN LISTS lines)
  if(line MATCHES "^([^ #][^ ]*)\\.( .*)?$")
    set(suite "${CMAKE_MATCH_1}")
  elseif(line MATCHES "^  ([^ ]+)" AND NOT suite MATCHES "(^|/)DISABLED_" AND NOT CMAKE_MATCH_1 MATCHES "^DISABLED_")
    # GoogleTest deals the runnable tests out in the order it lists them.
    math(EXPR share "${runnable} % ${SHARDS}")
    if(share EQUAL SHARD)
      math(EXPR listed "${listed} + 1")
    endif()
    math(EXPR runnable "${runnable} + 1")
  endif()
endforeach()

set(command "${EXE}" --gtest_shuffle "--gtest_random_seed=${SEED}" ${repeat_args} ${filter_args})
list(JOIN command " " shown)
if(shard_env)
  list(JOIN shard_env " " shown_env)
  set(shown "${shown_env} ${shown}")
  set(command ${CMAKE_COMMAND} -E env ${shard_env} ${command})
endif()
message("The whole program in a shuffled order; the same order again: ${shown}")
execute_process(COMMAND ${command} OUTPUT_VARIABLE output ERROR_VARIABLE output
                ECHO_OUTPUT_VARIABLE ECHO_ERROR_VARIABLE RESULT_VARIABLE result)
# The program's own summary is its last such line (a test may print a child program's).
set(ran 0)
string(REGEX MATCHALL "\n\\[==========\\] [0-9]+ tests? from [0-9]+ test suites? ran\\." summaries "${output}")
if(summaries)
  list(GET summaries -1 summary)
  string(REGEX MATCH "[0-9]+" ran "${summary}")
endif()
# The verdict on a line of its own (CMake's errors wrap their text), then the failure.
function(fail text)
  message("${text}")
  message(FATAL_ERROR "the whole run failed")
endfunction()
if(NOT result EQUAL 0)
  if(summaries)
    fail("${EXE} ended with ${result} (seed ${SEED}): ${ran} of its ${listed} tests ran")
  endif()
  fail("${EXE} ended with ${result} (seed ${SEED}) before its summary: it stopped early")
endif()
if(NOT ran EQUAL listed)
  fail("${EXE} ran ${ran} of its ${listed} tests (seed ${SEED}), though it ended with 0")
endif()
message("${EXE}: all ${listed} tests ran (seed ${SEED})")
