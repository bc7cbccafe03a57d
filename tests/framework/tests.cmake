# The canvas tests run the shell in-process, with its stand-in MIDlet's support built in.
target_sources(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/platform/app/stand_in_midlet.cpp)

# Key events from the UI thread against the game thread's snapshots.
veltrano_test(FrameworkInput.UiEventsAgainstFrames COMMAND $<TARGET_FILE:${name}> --gtest_filter=KeyInput.*
              LABELS ${name} tsan)

# The canvas's game thread against the UI thread: key events against the frames, pause and resume
# repaints, the loop's end.
veltrano_test(FrameworkCanvas.UiThreadAgainstFrames
              COMMAND $<TARGET_FILE:${name}> --gtest_filter=CanvasKeyThreads.*:GameCanvas*.*:Throwables/GameCanvas*.*
              LABELS ${name} tsan)

# The sound channels' own thread draining the rings against the game thread's queueing.
veltrano_test(FrameworkSound.ChannelThread COMMAND $<TARGET_FILE:${name}> --gtest_filter=SoundChannels.*
              LABELS ${name} tsan)
