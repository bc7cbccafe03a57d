# The java.io streams and java.util collections' synchronized operations from several threads.
veltrano_test(runtime_library_threads COMMAND ${name} --gtest_filter=*LibraryThreads* LABELS ${name} tsan)

# Java threads, monitors and the stops of the world with the four-thread stress test, in the
# cooperative mode. The sanitizer's runtime delivers a signal only at the target's next intercepted
# call and drops some under load, so the suspend mode (a signal per stop) is left to the other
# builds, which run every mode.
veltrano_test(runtime_threads_tsan
              COMMAND ${name} --gtest_filter=Modes/Threads.*:SleepParking.*:Modes/Monitors.*:Modes/StopWorld.*:Modes/Stress.*:Modes/FullDataHeap.*:-*SuspendMode*:*RapidStops*
              LABELS ${name} tsan)

# The timer thread, its queue and the collections while it waits.
veltrano_test(runtime_timer_threads COMMAND ${name} --gtest_filter=Timers.*:TaskQueues.*:Modes/TimerCollection.*
              LABELS ${name} tsan)

# The heap from several threads, and its first user's path handing over to the lock.
veltrano_test(runtime_heap_threads COMMAND ${name} --gtest_filter=MemoryManager.Concurrent*:MemoryManager.*Thread
              LABELS ${name} tsan)

# Objects made by several threads while the registry's first user hands over to its lock.
veltrano_test(runtime_registry_threads COMMAND ${name} --gtest_filter=Collector.ObjectsOfSeveralThreads*
              LABELS ${name} tsan)
