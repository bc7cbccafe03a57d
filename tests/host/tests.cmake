# The SDL window tests once more on a real X server: Xvfb started by xvfb-run, the x11 driver
# required (a window that cannot open fails instead of skipping). The GL and D-Bus libraries that
# SDL loads there keep allocations past their unloading, which the leak checker would blame on us;
# our own leaks are checked by the offscreen runs of the same tests.
# xvfb-run -a can pick the display number another run is taking: one X server at a time.
# It takes 13 to 31 s, and has taken over a minute on a crowded machine: the time limit only ends
# a hang.
find_program(XVFB_RUN xvfb-run)
if(XVFB_RUN)
  veltrano_test(SdlWindowTest.OnXvfb
                COMMAND ${XVFB_RUN} -a -s "-screen 0 1920x1080x24" $<TARGET_FILE:${name}> --gtest_filter=SdlWindowTest.*
                LABELS ${name} ENVIRONMENT VELTRANO_TEST_VIDEO=x11 ASAN_OPTIONS=detect_leaks=0
                PROPERTIES RESOURCE_LOCK xvfb)
endif()

# The window's cross-thread paths (posting, presenting from the game thread, the instance lock's
# listener).
veltrano_test(WindowThreads.CrossThreadPaths
              COMMAND $<TARGET_FILE:${name}>
                      --gtest_filter=WindowQueue.Posting*:WindowQueue.PresentsFrom*:WindowQueue.Minimising*:InstanceLockTest.*:ScriptedInputTest.AFixedStep*
              LABELS ${name} tsan)

# The audio callback thread, the output threads and the media graphs.
# FluidSynth loads SoundFonts on an OpenMP pool, whose uninstrumented locking the sanitizer cannot
# see; one OpenMP thread keeps it out of the picture.
veltrano_test(AudioThreads.CallbacksAndGraphs
              COMMAND $<TARGET_FILE:${name}> --gtest_filter=WaveOutTest.*:MediaGraphTest.*:AudioBackends.*:PacedSink.*:AudioPacing.*
              LABELS ${name} tsan ENVIRONMENT OMP_NUM_THREADS=1)

# Thread creation, suspension, self-suspension and joining.
veltrano_test(HostThreads.SuspendAndResume COMMAND $<TARGET_FILE:${name}> --gtest_filter=Thread* LABELS ${name} tsan)

# What counts as a held lock for the stopper of the world (critical sections, scopes, owner
# gates' brackets).
veltrano_test(HostLocks.HeldLocks COMMAND $<TARGET_FILE:${name}> --gtest_filter=HeldLocksTest.* LABELS ${name} tsan)
