#include "tools/sample_data/courtyard_data.h"

#include "tools/formats/cinematic_block.h"
#include "tools/sample_data/barracks_guards.h"
#include "tools/sample_data/hud_runs_data.h"
#include "tools/sample_data/interface_data.h"
#include "tools/sample_data/level_records.h"
#include "tools/sample_data/story_data.h"

namespace sample_data {

namespace {

using formats::cineCommand;
using formats::SpriteData;

constexpr int kRangePointKind = 4, kPlayerKind = 0, kType1Kind = 1, kDoorKind = 2;
constexpr int kSpeechGroup = 5, kKeeperSpeaker = 4, kPlayerSpeaker = 0;
// Text ids of the courtyard's dialogue (group 5).
enum Text {
    kIntroText = kCourtyardFirstText, kIntroReplyText, kSignText, kFountainText, kFountainLeaveText, kGateText,
    kSignQuestionText, kReadOnText, kLeaveItText, kSignMoreText
};
// Objects the scripts and the intro's tracks name by id (the level's linking turns them into list places).
constexpr int kPlayerId = 1, kKeeperId = 13, kPlateId = 15, kDoorId = 20, kFirstRangePointId = 40, kIntroTimerId = 62;
constexpr int kCellTop = 304;  // the top of the row the player walks from the gate to the exit
constexpr int kSentryRing = 40;  // the width of the sentries' ring about the player, px
// The event id of a script's record. The scripts take their places in reading order (the level's own
// tables hold place 0); the exit names its way-out script by this id, the other triggers by place.
constexpr int eventId(int script) { return script + 1; }

// A line of speech in the bottom box: the text of group 5, the speaker, confirmed with any key.
std::pair<int, std::vector<int>> say(int text, int speaker) { return speechLine(kSpeechGroup, text, speaker); }

void courtyardObjects(LevelRecords& r) {
    // The player by the gate, in the middle of the yard; its top-view box is one cell ([7], [8]),
    // so the walls stop it (and a pit's edge, unless a climb lands it there).
    r.object(0, kPlayerId, 320, 320, 20, {{0, kPlayerGroup}, {7, 1}, {8, 1}, {19, kCourtyardPointsMaximum}});
    // Decor (type 1, the courtyard's sprite): the well, the signpost, a second well sharing the
    // first one's values (type 3), the keeper, the fountain and the plate's picture.
    auto decor = [&r](int id, int x, int y, int anim) {
        r.object(1, id, x, y, 14, {{0, kObjectGroup}, {1, kCourtyardSpriteEntry}, {5, anim}});
    };
    decor(10, 576, 448, kWellAnim);
    decor(11, 256, 224, kSignAnim);
    r.object(3, 12, 448, 448, 6, {{4, 0}, {5, kWellAnim}});
    decor(kKeeperId, 448, 224, kKeeperAnim);
    decor(14, 1088, 464, kFountainAnim);
    decor(kPlateId, 544, 336, kPlateUpAnim);
    // The door in the east wall (type 15): closed until the plate opens it.
    r.object(15, kDoorId, 896, 352, 18,
             {{0, kObjectGroup}, {1, kCourtyardSpriteEntry}, {4, -1}, {5, kDoorClosedAnim}, {11, 1}});
    // Two standing actors (type 5) of kind 1, no switch group, full strength.
    r.object(5, 30, 640, 256, 13, {{3, kSentry}, {4, -1}, {6, 100}});
    r.object(5, 31, 704, 384, 13, {{3, kSentry}, {4, -1}, {6, 100}});
    // Range points (type 60) on the cell lines: a round route, each naming the next ([0]); the
    // intro's camera visits the first.
    const int route[4][2] = {{512, 192}, {768, 192}, {768, 416}, {512, 416}};
    for (int i = 0; i < 4; ++i)
        r.object(60, kFirstRangePointId + i, route[i][0], route[i][1], 3, {{0, kFirstRangePointId + (i + 1) % 4}});
    // Messages (type 64): two notes on the signposts, texts 0 and 1 of the level's table.
    r.object(64, 50, 256, 192, 3, {{0, 0}, {1, 1}});
    r.object(64, 51, 832, 192, 3, {{0, 1}, {1, 1}});
    // The camera zone over the whole yard (type 65): its width and height, two free values.
    r.object(65, 52, 0, 0, 4, {{0, 1920}, {1, 960}});
    // A blocking stamp (type 66) over the well and a region (type 67), the sunken square: each
    // its width and height in pixels and the cell height it stamps (-2 to 1).
    r.object(66, 53, 560, 416, 3, {{0, 32}, {1, 32}, {2, 1}});
    r.object(67, 54, 384, 384, 3, {{0, 128}, {1, 96}, {2, -1}});
    // Two pickups (type 69): kinds 0 and 1, whole records: [3] its place in the list (set when
    // placed), [4] its mode, [5] its presentation phase, [6] no script when taken.
    r.object(69, 55, 288, 416, 7, {{0, 0}, {6, -1}});
    r.object(69, 56, 992, 416, 7, {{0, 1}, {6, -1}});
    // A touch trigger (type 22) at the signpost: 32 x 32, one use.
    r.object(22, 57, 240, 208, 20, {{0, 1}, {2, 32}, {3, 32}, {4, 1}, {5, kSignScript}});
    // An enter/leave area (type 31) around the fountain in the east of the yard, off the ways to
    // the pit and to the exit: one entry and one leaving.
    r.object(31, 59, 1040, 400, 10, {{0, 1}, {2, 96}, {3, 64}, {4, 2}, {5, kFountainEnterScript}, {7, kFountainLeaveScript}});
    // The pressure plate on the way to the door: a one-use touch area under the plate's picture.
    // (The plate records of type 33 weigh only the group-counted objects of types 62 and 63, which
    // the courtyard has none of; a player's step counts on a touch area.)
    r.object(22, 60, 528, kCellTop, 20, {{0, 1}, {2, 32}, {3, 32}, {4, 1}, {5, kPlateScript}});
    // A checkpoint (type 30) before the door: reached within 16 px of its 64 x 96 area about the
    // row it saves the game. Its companion, the banner, is made from [4]-[6] (the courtyard's
    // sprite, hanging still) at the area's centre, which the level start puts on the cell corner
    // (736, 288); once reached it waves ([7]) for good.
    r.object(30, 61, 704, kCellTop - 64, 8,
             {{0, 1}, {2, 64}, {3, 96}, {4, kObjectGroup}, {5, kCourtyardSpriteEntry}, {6, kBannerAnim},
              {7, kBannerWavingAnim}});
    // The exit (type 24) beyond the door: its 32 x 64 area runs the way-out script, which ends in
    // the level's end and its summary; then level 1's entry point 0.
    r.object(24, 58, 960, 288, 20, {{0, 1}, {4, 1}, {7, 32}, {8, 64}, {12, eventId(kLevelEndScript)}, {13, 0}, {14, -1}});
    // The intro: a timer trigger (type 23) at the player's start, its period 2 s ([1] seconds, no
    // random part [2]): the level starts it, the title card takes the first second and more, and
    // the intro then starts in play. Once the intro has begun, a game loaded from a later save finds
    // it off (the intro's recorded first call).
    r.object(23, kIntroTimerId, 320, 320, 10, {{0, 1}, {1, 2}, {3, kIntroScript}, {7, -1}, {9, -1}});
    addCourtyardStoryExit(r);
    addHudRunObjects(r);
}

}  // namespace

std::vector<uint8_t> courtyardRecords() {
    LevelRecords r;
    // Tile-set and grid layers 0 and 1 of the map packs, palettes 0, top view (play mode 0), both
    // scroll factors 100 %.
    r.header({0, 0, 0, 0, 0, 0, 100, 100, 1, 1, 0, 0, 0, 0, 0}).flag(1, 1, 1);  // item 1 selected and owned
    courtyardObjects(r);
    // The intro: the bars close to a band (skippable with the back key), the keeper walks up while
    // the player steps forward, the camera shows the first range point and comes back to the
    // player, the keeper speaks and the player answers in the bottom box, the bars open.
    // Before it, the call of the script the level's progress keeps (below): it has run to its end
    // before the back key can skip anything.
    r.script(eventId(kIntroScript), {{120, {-1, eventId(kIntroBegunScript)}},
                 {176, {0, 0, 1}},
                 {172, {0}},
                 // The range point by its place: path points have no object list to find an id in.
                 {173, {kRangePointKind, 0, 1000}},
                 {173, {kPlayerKind, kPlayerId, 1000}},
                 say(kIntroText, kKeeperSpeaker),
                 say(kIntroReplyText, kPlayerSpeaker),
                 {177, {}}});
    // The signpost: its notice in a framed box (one page) until a tap; then a question whose first
    // answer calls the script of its second line (o5, named by its event id in o6) and whose
    // second (o7) calls none.
    r.script(eventId(kSignScript), {{176, {0, 0, 1}},
                                    {175, {kSpeechGroup, kSignText, 0, 0}},
                                    {178, {kPlayerSpeaker, kSpeechGroup, kSignQuestionText, kReadOnText, kLeaveItText, -1,
                                           eventId(kSignReadScript), -1, -1}},
                                    {177, {}}});
    r.script(eventId(kFountainEnterScript), {say(kFountainText, kKeeperSpeaker)});
    r.script(eventId(kFountainLeaveScript), {say(kFountainLeaveText, kKeeperSpeaker)});
    // The plate sinks and the door opens; no wait, the walk goes on. Recorded: a game loaded from the
    // checkpoint's save, made past the plate, finds the door open.
    r.script(eventId(kPlateScript),
             {{110, {kType1Kind, kPlateId, kPlateDownAnim, -1}}, {110, {kDoorKind, kDoorId, kDoorOpenAnim, -1}}}, true);
    r.script(eventId(kLevelEndScript), {{176, {0, 0, 1}}, say(kGateText, kKeeperSpeaker), {177, {}}});
    r.script(eventId(kSignReadScript), {say(kSignMoreText, kPlayerSpeaker)});
    addHudRunScripts(r);
    // The intro begun: the yard's sight, one ring of 40 px about the player, which a sentry that
    // sees the player (within 72 px: the ring and the sight margin) holds and keeps to, circling the
    // player once within the ring; and the intro's timer off. Recorded, so that the loading of a
    // later save runs it again: the ring is there, and the intro does not start over.
    r.script(eventId(kIntroBegunScript),
             {{135, {1}}, {136, {0, 255, 0, kSentryRing, 0}}, {137, {}}, {114, {kIntroTimerId, 0}}}, true);
    return r.bytes();
}

std::vector<uint8_t> courtyardCinematics() {
    // Times in 76 ms units; the tracks' clocks run between their key frames (flag 1), so each
    // actor walks to its next place.
    formats::CinematicTrack keeper{2, 1, kKeeperId, {{0, {cineCommand(21, {448, 224})}}, {20, {cineCommand(21, {272, 272})}}}};
    // The player steps toward the keeper and back to the start, where play begins.
    formats::CinematicTrack player{
        2, 1, kPlayerId, {{0, {cineCommand(21, {320, 320})}}, {8, {cineCommand(21, {352, 320})}}, {16, {cineCommand(21, {320, 320})}}}};
    // The grandchild: a made actor (kind 3) over the courtyard's sprite, named by its sprite id
    // (group 5, entry kCourtyardSpriteEntry), placed at the east edge of the view with its
    // animation, then running (its clock between key frames) to the keeper's side, where it stays.
    constexpr int kCourtyardSpriteId = 30 + kCourtyardSpriteEntry;
    formats::CinematicTrack child{3, 1, kCourtyardSpriteId,
                                  {{0, {cineCommand(41, {760, 300}), {42, {uint8_t(kChildAnim)}}}},
                                   {20, {cineCommand(41, {240, 300})}}}};
    return formats::cinematicBlock({{0, {keeper, player, child}}});
}

std::vector<std::string> courtyardTexts() {
    return {
        "Welcome home, Veltrano. The courtyard has been quiet since you left, too quiet.%jThe east door "
        "is shut. Step on the stone plate before it and the door will open for you.",
        "Thank you, Tomas. I will go at once.",
        "\"Courtyard of the old house. Travellers, mind the pit by the north wall.\"",
        "The fountain still runs. Your mother planted the lilies around it.",
        "Go on now, the day is getting short.",
        "The road to the cliffs starts beyond this gate. Be careful out there.",
        "Read the rest of the notice?",
        "Yes, read on",
        "No, leave it",
        "\"...and keep off the keeper's lilies.\" That sounds like Tomas.",
    };
}

SpriteData courtyardSprite() {
    // Each stands on its origin (its bottom centre): per animation its bars, x, y, w, h, colour.
    struct Bar {
        int anim, x, y, w, h;
        uint32_t colour;
    };
    const Bar bars[] = {
        {kFountainAnim, -48, -32, 96, 32, 0xFF8A8A96u},  {kFountainAnim, -42, -28, 84, 20, kWaterColour},
        {kFountainAnim, -4, -56, 8, 36, 0xFF9A9AA8u},    {kFountainAnim, -12, -60, 24, 6, 0xFF9AD0F4u},
        {kWellAnim, -24, -36, 48, 36, 0xFF6A6A76u},      {kWellAnim, -16, -30, 32, 22, 0xFF101828u},
        {kWellAnim, -26, -60, 4, 28, 0xFF5A3A1Au},       {kWellAnim, 22, -60, 4, 28, 0xFF5A3A1Au},
        {kWellAnim, -26, -62, 52, 4, 0xFF5A3A1Au},       {kDoorClosedAnim, -20, -68, 40, 68, 0xFF4A4A58u},
        {kDoorClosedAnim, -16, -64, 32, 64, kDoorColour}, {kDoorClosedAnim, 8, -34, 4, 4, 0xFFE0C040u},
        {kDoorOpenAnim, -20, -68, 40, 68, 0xFF4A4A58u},   {kDoorOpenAnim, -16, -64, 32, 64, 0xFF14100Cu},
        {kDoorOpenAnim, -16, -64, 6, 64, kDoorColour},    {kPlateUpAnim, -16, -10, 32, 10, 0xFF4A4640u},
        {kPlateUpAnim, -14, -12, 28, 8, kPlateColour},    {kPlateDownAnim, -16, -6, 32, 6, 0xFF4A4640u},
        {kPlateDownAnim, -14, -5, 28, 4, kPlatePressedColour}, {kKeeperAnim, -10, -40, 20, 40, kKeeperRobe},
        {kKeeperAnim, -7, -54, 14, 14, 0xFFD8B48Cu},     {kKeeperAnim, -8, -58, 16, 5, 0xFFE8E8E8u},
        {kSignAnim, -2, -44, 4, 44, 0xFF5A3A1Au},        {kSignAnim, -22, -46, 44, 18, 0xFFC8A060u},
        {kSignAnim, -18, -40, 36, 2, 0xFF4A3010u},       {kSignAnim, -18, -35, 28, 2, 0xFF4A3010u},
        {kBannerAnim, -2, -56, 3, 56, 0xFF8A8A96u},      {kBannerAnim, 1, -54, 22, 16, 0xFFD03030u},
        {kBannerAnim, 1, -46, 22, 2, 0xFFF0D040u},
        {kChildAnim, -7, -28, 14, 22, kChildDress},     {kChildAnim, -5, -40, 10, 12, 0xFFE8C39Eu},
        {kChildAnim, -6, -43, 12, 4, 0xFF5A3A1Au},       {kChildAnim, -6, -6, 4, 6, 0xFF3A2A1Au},
        {kChildAnim, 2, -6, 4, 6, 0xFF3A2A1Au},
        // The banner's ripple: the cloth in two halves, the outer one a little lower.
        {kBannerWavingAnim, -2, -56, 3, 56, 0xFF8A8A96u}, {kBannerWavingAnim, 1, -54, 11, 16, 0xFFD03030u},
        {kBannerWavingAnim, 12, -51, 11, 16, 0xFFD03030u}, {kBannerWavingAnim, 1, -46, 11, 2, 0xFFF0D040u},
        {kBannerWavingAnim, 12, -43, 11, 2, 0xFFF0D040u},
    };
    SpriteData s;
    s.palettes = {{0x00000000u}};
    s.frames.resize(kCourtyardAnims);
    for (const Bar& b : bars) addBar(s, s.frames[std::size_t(b.anim)], b.x, b.y, b.w, b.h, b.colour);
    // Each animation its own frame; the waving banner the still banner's and its own in turn.
    for (int a = 0; a < kCourtyardAnims; ++a)
        s.animations.push_back(a == kBannerWavingAnim
                                   ? std::vector<formats::SpriteAnimFrame>{{kBannerAnim, kBannerWaveTime, 0, 0, 0},
                                                                           {a, kBannerWaveTime, 0, 0, 0}}
                                   : std::vector<formats::SpriteAnimFrame>{{a, 1, 0, 0, 0}});
    return s;
}

}  // namespace sample_data
