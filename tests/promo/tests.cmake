# The promotion screen's touches from another thread during frames, under the thread sanitizer too.
veltrano_test(PromoThreads.TouchesDuringFrames COMMAND $<TARGET_FILE:${name}> --gtest_filter=IgpThreadsTest.*
              LABELS ${name} tsan)
