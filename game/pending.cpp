// Stand-ins for the routines that later work builds (see game/pending.h), one block per file that
// will hold each routine, in the order of the level, actor and promotion code. Each body traces once
// and answers a neutral value (or its seam's answer); none of them is the routine itself. The issue
// that builds a file deletes its block here, in game.h or cobject.h and in game/pending.h.
#include "game/pending.h"

#include "game/flow/game.h"
#include "game/objects/cobject.h"

mrc::PendingSeams& mrc::pendingSeams() {
    static PendingSeams seams;
    return seams;
}

// ---- world/event_scripts.cpp + world/event_script_commands.cpp ----


