# The executable with the stand-in MIDlet that the end-to-end runs start, next to veltrano itself.
add_executable(veltrano_stand_in ${PROJECT_SOURCE_DIR}/tests/support/stand_in_main.cpp
                                 ${PROJECT_SOURCE_DIR}/tests/platform/app/stand_in_midlet.cpp)
target_link_libraries(veltrano_stand_in PRIVATE promo)
# veltrano itself with a stand-in for the game's frame: the MIDlet, the canvas and the game thread
# are the real ones.
add_executable(veltrano_game_stand_in ${PROJECT_SOURCE_DIR}/tests/support/game_stand_in_main.cpp)
target_link_libraries(veltrano_game_stand_in PRIVATE veltrano_wiring)
# A child that presents frames, then hangs as told: the runs' hang judge is tested on it.
add_executable(run_stand_in ${PROJECT_SOURCE_DIR}/tests/support/run_stand_in_main.cpp)
add_dependencies(${name} veltrano veltrano_stand_in veltrano_game_stand_in run_stand_in)
# The game's own runs build the sample data they start on.
target_link_libraries(${name} PRIVATE sample_data)
target_compile_definitions(${name} PRIVATE VELTRANO_EXECUTABLE="$<TARGET_FILE:veltrano>"
                                           VELTRANO_STAND_IN="$<TARGET_FILE:veltrano_stand_in>"
                                           VELTRANO_GAME_STAND_IN="$<TARGET_FILE:veltrano_game_stand_in>"
                                           RUN_STAND_IN="$<TARGET_FILE:run_stand_in>")

# Each entry below has the time limit of the program's own tests (T_TIMEOUT): their runs are judged
# hung by their progress, the limit is the backstop.

# The window back end once more on a real X server: Xvfb started by xvfb-run, the x11 driver
# required. SDL's GL and D-Bus libraries keep allocations past their unloading, which the leak
# checker would blame on us; our own leaks are checked by the headless runs.
# xvfb-run -a can pick the display number another run is taking: one X server at a time.
# The keys are typed with xdotool (scripts/setup installs it).
find_program(XVFB_RUN xvfb-run)
find_program(XDOTOOL xdotool)
set(xdotool_path "")
if(XDOTOOL)
  set(xdotool_path "${XDOTOOL}")
endif()
if(XVFB_RUN)
  veltrano_test(VeltranoWindow.OnXvfb
                COMMAND ${XVFB_RUN} -a -s "-screen 0 1280x1024x24" $<TARGET_FILE:${name}>
                        --gtest_filter=VeltranoWindow.*:*.InAWindow*
                LIMIT ${T_TIMEOUT} LABELS ${name}
                ENVIRONMENT VELTRANO_TEST_VIDEO=x11 VELTRANO_TEST_XDOTOOL=${xdotool_path} ASAN_OPTIONS=detect_leaks=0
                PROPERTIES RESOURCE_LOCK xvfb)
endif()

# The damage sweep (data_sweep_e2e_test.cpp): the scenes' undamaged runs first (which scene reads
# which entry, kept in sweep-readers.txt beside veltrano), then CI's share of the cases dealt over
# eight tests that run side by side, in the release pass only (label "sweep": the sanitizer passes
# leave its hundreds of runs out). The share turns with the source tree's commit; VELTRANO_SWEEP=whole
# in the environment runs the whole space instead (scripts/sweep-data).
veltrano_test(DataSweep.Readers COMMAND $<TARGET_FILE:${name}> --gtest_filter=VeltranoDataSweep.*
              LIMIT ${T_TIMEOUT} LABELS ${name} sweep PROPERTIES FIXTURES_SETUP sweep_readers)
foreach(shard RANGE 7)
  veltrano_test(DataSweep.Share${shard}
                COMMAND $<TARGET_FILE:${name}> --gtest_filter=Shares/VeltranoDataSweepShare.*/${shard}
                LIMIT ${T_TIMEOUT} LABELS ${name} sweep ENVIRONMENT VELTRANO_SOURCE_DIR=${PROJECT_SOURCE_DIR}
                PROPERTIES FIXTURES_REQUIRED sweep_readers)
endforeach()

# The runs whose threads the thread sanitizer watches (the tsan pass runs only these; the other
# passes run the same tests one by one, above). The sample data's tunes start FluidSynth (in the
# menus and in a level), whose OpenMP runtime (not built for the sanitizer) would otherwise report
# its own barriers as races: one OpenMP thread in the game runs.
function(e2e_thread_run test filter)
  veltrano_test(${test} COMMAND $<TARGET_FILE:${name}> --gtest_filter=${filter} LIMIT ${T_TIMEOUT}
                LABELS ${name} tsan ENVIRONMENT ${ARGN})
endfunction()
# The UI and game threads meeting in the runs (paints from both, presents, pause and resume, the
# stop of the game thread at shutdown).
e2e_thread_run(ShellThreads.EndToEnd VeltranoRun.* OMP_NUM_THREADS=1)
# The game thread of veltrano's own canvas against the UI thread (pause and resume repaints, the
# loop's end by an exception).
e2e_thread_run(GameThreads.EndToEnd VeltranoGame.*)
# The game's start-up on the sample data with pen events from the UI thread.
e2e_thread_run(GameStart.EndToEnd VeltranoStart.* OMP_NUM_THREADS=1)
# The menus on the sample data with its sounds loaded and played (the game thread's requests
# against the mixer's thread).
e2e_thread_run(MenuSounds.EndToEnd VeltranoMenus.* OMP_NUM_THREADS=1)
# The same menus by pen: the UI thread's pen events against the game thread's frames.
e2e_thread_run(MenuTouch.EndToEnd VeltranoMenuTouch.* OMP_NUM_THREADS=1)
# The promotion screen's run: the pen and the focus on the UI thread, the screen in the game's frames.
e2e_thread_run(PromoScreen.EndToEnd VeltranoPromo.* OMP_NUM_THREADS=1)

# The barracks' fight (two long runs and a short one) builds on its own, so that the other runs'
# unity batches stay as they are.
set_source_files_properties(${CMAKE_CURRENT_SOURCE_DIR}/e2e/barracks_fight_e2e_test.cpp
                            PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
# The hall's altar, crossbow, lever and prompt likewise.
set_source_files_properties(${CMAKE_CURRENT_SOURCE_DIR}/e2e/barracks_altar_e2e_test.cpp
                            PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
# The lair's fight to the game end: built on its own, so that it leaves the other runs' unity
# batches as they are.
set_source_files_properties(${PROJECT_SOURCE_DIR}/tests/e2e/lair_e2e_test.cpp PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
# The damage sweep likewise.
set_source_files_properties(${PROJECT_SOURCE_DIR}/tests/e2e/data_sweep_e2e_test.cpp PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
# The lair's swarm likewise.
set_source_files_properties(${PROJECT_SOURCE_DIR}/tests/e2e/lair_characters_e2e_test.cpp
                            PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
