# The promotion screen's touches from another thread during frames, under the thread sanitizer too.
add_test(NAME PromoThreads.TouchesDuringFrames COMMAND $<TARGET_FILE:${name}> --gtest_filter=IgpThreadsTest.*)
set_tests_properties(PromoThreads.TouchesDuringFrames PROPERTIES LABELS "${name};tsan" TIMEOUT ${veltrano_test_timeout})

# The pack reader, the screen's tables and its painting with a collection and compaction at every
# allocation: no element pointer is held across one, and every table stays reachable while the next
# is made.
add_test(NAME Promo.UnderCollectionStress COMMAND $<TARGET_FILE:${name}> --gtest_filter=-IgpThreadsTest.*)
set_tests_properties(Promo.UnderCollectionStress PROPERTIES ENVIRONMENT "MRC_GC_STRESS=1" LABELS ${name} TIMEOUT ${veltrano_test_timeout})
