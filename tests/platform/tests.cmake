# The wave driver's callbacks and the MIDI loop threads (one OpenMP thread for FluidSynth, as in the
# host's audio tests).
veltrano_test(MediaThreads.CallbacksAndLoopThreads
              COMMAND $<TARGET_FILE:${name}> --gtest_filter=WavePlayerTest.*:DShowPlayerTest.*
              LABELS ${name} tsan ENVIRONMENT OMP_NUM_THREADS=1)

# The connections with their threads (busy indicator, loopback servers).
veltrano_test(ConnectionThreads.IndicatorServersAndSockets
              COMMAND $<TARGET_FILE:${name}>
                      --gtest_filter=HttpConnectionTest.*:BusyIndicatorTest.*:SocketConnectionTest.*:SocketClientTest.*
              LABELS ${name} tsan)
