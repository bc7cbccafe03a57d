// The program as veltrano starts it, headless and with no game thread, for the benchmarks that run
// the game's frames on their own thread: the runtime, the classes and the shell's window and
// display over a data folder the benchmark made. The canvas counts as running once built, so that
// its start() makes no game thread.
#pragma once

#include <filesystem>

#include "framework/core/framework_statics.h"
#include "framework/core/game_hooks.h"
#include "framework/core/ketra_krvd.h"
#include "framework/core/qxlib.h"
#include "game/flow/game.h"
#include "game/flow/game_statics.h"
#include "host/audio/audio.h"
#include "host/window/system.h"
#include "host/window/window.h"
#include "platform/app/runtime_context.h"
#include "platform/app/shell.h"
#include "platform/io/files.h"
#include "runtime/core/application.h"
#include "runtime/io/io_classes.h"
#include "runtime/util/util_classes.h"

namespace bench {

inline void (*g_realInitGame)(QXLib*, javax_microedition_midlet_MIDlet*, javax_microedition_lcdui_Display*) = nullptr;

inline void initGameWithoutThread(QXLib* canvas, javax_microedition_midlet_MIDlet* midlet,
                                  javax_microedition_lcdui_Display* display) {
    g_realInitGame(canvas, midlet, display);
    QXLib::canvasStatics.runState = QXLib::kRunning;
}

// False when the window, the display or the application did not start.
inline bool startHeadlessProgram(const std::filesystem::path& dataDir) {
    mrc::platform::initFiles(dataDir, dataDir / "save");
    host::resetSystemState();
    host::audioInit(host::AudioBackend::Headless);
    mrc::registerIoClasses();
    mrc::registerUtilClasses();
    mrc::registerFrameworkStatics();
    mrc::registerGameStatics();
    mrc::registerFrameworkClasses();
    mrc::registerGameClasses();
    g_realInitGame = gameHooks().initGame;
    gameHooks().initGame = &initGameWithoutThread;

    mrc::ApplicationImpl* impl = mrc::ApplicationImpl::getInstance();
    mrc::ShellState& s = mrc::shellState();
    host::WindowConfig config;
    config.backend = host::Backend::Headless;
    s.window = host::openWindow(config, mrc::mrc_WndProc);
    if (!s.window || !impl->openDisplay(u"GDI", *s.window)) return false;
    mrc::setFrameLimit(0);
    if (!impl->init()) return false;
    s.application = impl->application;
    mrc::mrc_pumpMessages();  // activation
    if (!impl->windowActive.load() || isNull(KetraKRVD::statics.game)) return false;
    QXLib::canvasStatics.inFrame = false;  // as the game thread's loop begins
    return true;
}

inline void stopHeadlessProgram() {
    mrc::mrc_exitSequence();
    host::audioShutdown();
    host::resetSystemState();
}

}  // namespace bench
