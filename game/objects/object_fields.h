// The fields of each object type that more than one file reads: params indexes by name, a struct
// of constants per type, in the order of ObjectType. The fields every object shares (its kind,
// state, facing, animation, ...) are CObject's PARAM_ names.
#pragma once

#include <cstdint>

// ---- The player and the actors ----

// The player (type 0): its record's values 0-10, then the game's own (placement appends 13). Its
// sprite (0, 1) and module mapping (2, the selected item's) are CObject's PARAM_ names; its state,
// facing and speed are statics of CObject, not fields.
struct PlayerField {
    static constexpr int32_t kPalette = 3;        // 2 once the third ability is applied
    static constexpr int32_t kKindRow = 4;        // its row of the kind tables (gauge maxima, boxes)
    static constexpr int32_t kPanelCount = 5;     // the count the text panel shows; scripts add to it
    static constexpr int32_t kAnimTargetId = 6;   // the id the prompts' animation target names it by
    // Its box in cells: the top view's, then the side view's.
    static constexpr int32_t kBoxHeight = 7, kBoxWidth = 8, kSideBoxHeight = 9, kSideBoxWidth = 10;
    static constexpr int32_t kPaintedAbove = 11;  // not 0: painted after the smear and the death scene
    // The gauges, fixed point: health, the item's charge, power, points, and their maxima.
    static constexpr int32_t kHealth = 13, kCharge = 14, kPower = 15, kPoints = 16;
    static constexpr int32_t kHealthMax = 17, kPowerMax = 18, kPointsMax = 19;
    static constexpr int32_t kPointsFilled = 20;  // the times the points gauge ran over (at most 99)
    // A scripted walk: top view, its route slot (-1 none); side view, the x to reach (pixels).
    static constexpr int32_t kRoute = 21;
    static constexpr int32_t kVelocityX = 22, kVelocityY = 23;  // the scripted walk's unit vector
};

// An actor (type 5): its record's values 0-12, then the fields Game::createFromTemplate fills from
// its kind's columns (36 more, 40 for kind 8). Its sprite and module mapping (0-2), kind (3),
// first animation (5), state (14), sub-state (15), facing (16) and target point (22, 23, -1 none)
// are CObject's PARAM_ names.
struct ActorField {
    static constexpr int32_t kGroupList = 4;       // the actor group whose member list names it, -1 none
    static constexpr int32_t kHealthPercent = 6;   // of its kind's health (column 10)
    static constexpr int32_t kFirstState = 8;      // the state it is placed in
    static constexpr int32_t kLevel = 9;           // 1-based: its draw priority in the side view, its burst's too
    static constexpr int32_t kCinematic = 10;      // 1: it may act in the cinematics
    static constexpr int32_t kCollectible = 12;    // 1: counted among the level's collectibles
    // Its weight (column 25): its load on an interaction ring's entry; it damps a player's push.
    static constexpr int32_t kWeight = 13;
    static constexpr int32_t kAlerted = 17;        // 1 once alerted, or met by the player's swing
    // Low half: its state about the player's ring (1 closing in, 2 circling); bit 16: pushed
    // aside, which lets it through others' footprints until it next looks for the player.
    static constexpr int32_t kRingState = 18;
    static constexpr int32_t kVelocityX = 19, kVelocityY = 20;  // a unit vector, or a push's velocity
    static constexpr int32_t kRingEntry = 21;      // its entry in an interaction ring, -1 none
    // Circling a point: the angle to it, the wobble's angle and radius, the distance (pixels).
    static constexpr int32_t kOrbitAngle = 24, kWobbleAngle = 25, kWobbleRadius = 26, kTargetDistance = 27;
    // One timer, kept in the first field while the actor looks for an attack (kind column 22 ms
    // between looks) and in the second while the chosen attack winds up (column 21 ms).
    static constexpr int32_t kAttackTimer = 28, kWindUpTimer = 29;
    static constexpr int32_t kSpeed = 30;          // pixels per second along its velocity (column 20)
    // Bit 0 ready; the bits of the kinds of hit taken (2, 4, 8, 16); 0x400 launched when it dies.
    static constexpr int32_t kFlags = 31;
    static constexpr int32_t kLowHealth = 32;      // weak, and so grabbed, below it (column 11 %)
    static constexpr int32_t kStaggerLimit = 33, kStaggerDamage = 34, kStaggerTimer = 35;
    static constexpr int32_t kGroup = 36;          // its group's counter among the script objects, -1 none
    static constexpr int32_t kHealth = 37;
    // Grabs left: with 2 weak below kLowHealth, with 1 below half of it, with none never; a
    // grab takes one.
    static constexpr int32_t kGrabsLeft = 38;
    static constexpr int32_t kEmitter = 39;        // its particle emitter's slot, -1 none
    // The play mode it moves, falls and is boxed by: 0 the top view's, 2 the side view's (given to
    // an actor placed on water cells).
    static constexpr int32_t kMoveMode = 40;
    static constexpr int32_t kSavedFacing = 41;    // its facing before a scripted frame
    static constexpr int32_t kAction = 42;         // its current record of the kind's action records
    static constexpr int32_t kDirectionEffect = 43;  // the effect instance of the hit's direction, -1 none
    static constexpr int32_t kRiddenList = 44;     // the member list of the layer it rides, -1 none
    static constexpr int32_t kOtherTarget = 45;    // not 0: aims at an object other than the player
    static constexpr int32_t kPaintedAbove = 46;   // not 0: painted after the smear and the death scene
    static constexpr int32_t kTimer = 47;          // a timed action's or wait's timer, -1 none
    static constexpr int32_t kRouteSlot = 48;      // its route slot, -1 none
    // Kind 8: the slots of its kMarkers marker emitters, -1 none.
    static constexpr int32_t kFirstMarker = 49, kMarkers = 4;
};


// ---- Parts, tile layers, characters and the pools' objects ----

// The still frame a part, door, spikes or hit area's companion (types 10-13, 15, 17, 20, 21) shows,
// -1: it plays its animation (PARAM_ANIM); a gauge pickup (16) keeps its GaugePickupField::kOn there,
// which its making sets to 1 (still frame 1). Its sprite is PARAM_SPRITE_GROUP's and
// PARAM_SPRITE_ENTRY's.
struct PartSpriteField {
    static constexpr int32_t kStillFrame = 4;
};

// The cells a part or a door (types 10-13, 15, 17) blocks, and those a hit area's box (21) covers:
// columns by rows from the cell under its position. A target marked among types 61-63 is read at
// the same fields (a lever's and a plate's kCellsWide, kCellsHigh).
struct CellBlockField {
    static constexpr int32_t kColumns = 2, kRows = 3;
};

// The linked parts (types 10-13, 17): handles, the boss's parts, meters, strips, blocks, anchors.
struct PartField {
    static constexpr int32_t kRaised = 7;     // 1: drawn above everything else; not 0: keeps no region
    static constexpr int32_t kDrawLayer = 8;  // its order in the layered view
    static constexpr int32_t kPalette = 9;    // of types 10, 11 and 17
};

// The parallax strip (type 12), painted repeated to the screen's edge.
struct StripField {
    static constexpr int32_t kScrollPercent = 9;  // how far it scrolls with the camera
    static constexpr int32_t kPalette = 10;
    static constexpr int32_t kWidth = 11;         // its frame's width, fixed point: its repeat's step and period
};

// The block the player pushes and pulls (type 13).
struct PushBlockField {
    static constexpr int32_t kPushes = 9, kPulls = 10;
    static constexpr int32_t kInUse = 11;
    static constexpr int32_t kPalette = 12;
    static constexpr int32_t kTemplateSlot = 16;  // the room template that gives its size
};

// Doors, gates and slabs (type 15).
struct DoorField {
    static constexpr int32_t kSwitchedOn = 8;    // 1: its state cycles on its timer
    static constexpr int32_t kState = 9;         // its switch's: 2 starts the timer, 3 runs the period, then 1
    static constexpr int32_t kPeriod = 10;       // seconds it stays open
    static constexpr int32_t kSwitchable = 11;   // not 0: switched on a timer, its picture changing; 0: glinting
    static constexpr int32_t kDrawLayer = 12;
    static constexpr int32_t kUnsnapped = 14;    // 1: kept in the room it stands in, not snapped to a level cell
    static constexpr int32_t kRaised = 15;       // 1: drawn above everything else
    static constexpr int32_t kPalette = 16;
    static constexpr int32_t kMarker = 17;       // the cell mark it sets: 1 and 2 its own, else the common one
    static constexpr int32_t kTimer = 18;
    static constexpr int32_t kAttachedEntry = 22, kAttachedList = 23;  // the entry it is kept on, -1 none
    static constexpr int32_t kGlintX = 24;       // fixed point
    static constexpr int32_t kGlintRange = 25;   // pixels
};

// The gauge pickup lying in the level (type 16).
struct GaugePickupField {
    static constexpr int32_t kRecord = 2;        // its type record (the gauge, the sign)
    static constexpr int32_t kAttachedPart = 3;  // the attached part it is drawn with, -1 none
    static constexpr int32_t kOn = 4;            // 1: lying there, animated
    static constexpr int32_t kLeft = 5, kTop = 6, kWidth = 7, kHeight = 8;  // the rectangle it is taken in
    static constexpr int32_t kMode = 10;         // 0 waiting, 1 taken (its animation playing out)
};

// The emitter riding another object (type 18), a gauge pickup's sign among them; the object it rides
// is its linked one (PARAM_KIND, PARAM_LIST_INDEX).
struct EmitterField {
    static constexpr int32_t kKind = 0;          // the particles' kind
    static constexpr int32_t kHalfWidth = 1, kHalfHeight = 2;  // of the area that must be in view
    static constexpr int32_t kOn = 5;
    static constexpr int32_t kSpread = 6;        // 1: its particles spread over the area's half width
    static constexpr int32_t kSlot = 7;          // its emitter slot, -1 none
    static constexpr int32_t kOffsetX = 8, kOffsetY = 9;  // from its owner, fixed point
    static constexpr int32_t kShown = 10;        // 1: active
    static constexpr int32_t kValue = 11;        // handed to its slot
};

// Spikes (type 20), standing or riding the path points.
struct SpikesField {
    static constexpr int32_t kStartPoint = 3;    // the path point its route starts on
    static constexpr int32_t kDamage = 6;
    static constexpr int32_t kTopViewBox = 7;    // 1: in the top view it hurts the player's box, not its rectangle
    static constexpr int32_t kDrawLayer = 8;
    static constexpr int32_t kPalette = 9;
    static constexpr int32_t kRoute = 10;        // 0 standing, 2 forward, 3 backward, 4 waiting
    static constexpr int32_t kPoint = 11, kNextPoint = 12;
    static constexpr int32_t kWaitTimer = 13;
    static constexpr int32_t kSpeedX = 14, kSpeedY = 15;  // the unit step toward the next point
    static constexpr int32_t kArrived = 16;      // bit 1 x, bit 2 y
};

// The hit area (type 21): its companion's frame boxes hit what they meet.
struct HitAreaField {
    static constexpr int32_t kCompanion = 0;     // its companion in the attached objects
    static constexpr int32_t kHitKinds = 1;      // the kinds of hit taken (bit 0: none yet)
    static constexpr int32_t kHitPoints = 9;     // above 0 it can be broken, and hits nothing itself
    static constexpr int32_t kBrokenAnim = 10;   // its companion's, once broken
    static constexpr int32_t kUnblocks = 11;     // 1: broken, its companion blocks no cell
    static constexpr int32_t kLoot = 12;         // 12-14: what each gauge gets when it breaks
    static constexpr int32_t kBreakingHit = 15;  // the kind of hit that breaks it, -1 any
    static constexpr int32_t kActive = 16;       // at least 1: it hits (also its damage)
    static constexpr int32_t kPalette = 17;
    static constexpr int32_t kCounted = 18;      // 1: counted among its group
    static constexpr int32_t kDrawnWithCompanion = 19;
};

// The tile layer (type 50): a room with its own cell grid, a platform or lift riding the path
// points, a bridge that crumbles, a scale of the serpent. Slots index the layer templates.
struct TileLayerField {
    static constexpr int32_t kGroupKey = 0;      // its tiles' group, 0-19
    static constexpr int32_t kAnimated = 1;      // 1: shows and animates its template's animation
    static constexpr int32_t kPalette = 2;
    static constexpr int32_t kTemplate = 3;      // its template's key, 0-109
    static constexpr int32_t kStartPoint = 6;    // the path point its route starts on, -1 none
    static constexpr int32_t kLookAhead = 7;     // the camera's look-ahead while the player rides it: 0 up,
                                                 // 1 down, 2 left, 3 right, -1 none
    static constexpr int32_t kMovingTemplate = 8;  // the key while it moves, -1 the same
    static constexpr int32_t kKeepsMoving = 9;   // 1: goes on from its start
    static constexpr int32_t kDrawLayer = 10;
    static constexpr int32_t kUnshared = 12;     // 1: its templates have slots of their own
    static constexpr int32_t kKind = 15;         // 51 crumbling, 52 a platform
    static constexpr int32_t kSlot = 16;         // the template slot it shows and blocks with
    static constexpr int32_t kMovingSlot = 17;
    static constexpr int32_t kGroup = 18;        // its tiles' group number
    static constexpr int32_t kRestingSlot = 19;  // also its grid's
    static constexpr int32_t kRiders = 20;       // its member list: what rides on it
    static constexpr int32_t kMode = 21;         // 0 none, 1 stopped, 2 forward, 3 backward, 4 waiting
    static constexpr int32_t kState = 22;        // crumbling: 10 armed, 11 falling; 99 sealed
    static constexpr int32_t kPoint = 23, kNextPoint = 24;
    static constexpr int32_t kWaitTimer = 25;
    static constexpr int32_t kSpeedX = 26, kSpeedY = 27;  // the unit step toward the next point
    static constexpr int32_t kRestX = 28, kRestY = 29;    // what the steps left under a pixel
    static constexpr int32_t kArrived = 30;      // bit 1 x, bit 2 y
    static constexpr int32_t kCellMask = 31;     // the cells it cannot enter
    static constexpr int32_t kCrackedTemplate = 32, kBrokenTemplate = 33;
    static constexpr int32_t kCrumbleDelay = 34;  // ms from armed to falling
    static constexpr int32_t kDisarmOnLeave = 35;
    static constexpr int32_t kDamage = 36;       // above 0: it hits what lies under it when it lands
    static constexpr int32_t kDebrisKind = 37, kDebrisEdge = 38;
    static constexpr int32_t kCrackedSlot = 39, kBrokenSlot = 40;
    static constexpr int32_t kCrumbleTimer = 41;
};

// What the characters of types 80-87 share.
struct CharacterField {
    static constexpr int32_t kStartAnim = 4;  // the animation it starts with
    static constexpr int32_t kDrawLayer = 5;  // its order in the layered view
};

// The boss (type 80). Positions are pixels unless named fixed point.
struct BossField : CharacterField {
    static constexpr int32_t kFinishScript = 6;      // the event script a won finish fires, -1 none
    static constexpr int32_t kFinishPoint = 7;       // the path point it is set on for the finish
    static constexpr int32_t kDamage = 8;            // what its hits take from the player
    static constexpr int32_t kPhase = 9;             // 1-11
    static constexpr int32_t kAnimBase = 10;         // its facing (0, 1): the base of its own animations
    static constexpr int32_t kLeapSpeed = 11;        // fixed point per millisecond, signed
    static constexpr int32_t kLeapTargetX = 12;
    static constexpr int32_t kDeferredScript = 13;   // the event script its landing fires, -1 none
    static constexpr int32_t kAttackTimer = 14;      // timer of the attack choice
    static constexpr int32_t kViewLeft = 15;         // the camera's left edge when it last came to a part
    static constexpr int32_t kAimTimer = 16;         // restarted while aiming
    static constexpr int32_t kPlayerColumn = 17;     // the player's map column, as a short
    static constexpr int32_t kFacing = 18;           // the side it turns to (0, 1), its parts' animation base
    static constexpr int32_t kStruggleCount = 19;    // presses during a grab; steps of the finish
    static constexpr int32_t kStruggleTimer = 20;    // timer of a grab and of the finish
    static constexpr int32_t kStruggleMessage = 21;  // the grab's popup
    static constexpr int32_t kLandingPhase = 22;
    // Its three parts, indices in the attached objects: the one that moves and animates with it
    // (whose frame the smash hits), the one shown at a platform part's edge, the finish's.
    static constexpr int32_t kBodyPart = 23, kEdgePart = 24, kFinishPart = 25;
    static constexpr int32_t kAttackMask = 26;       // bit 1 charge, bit 2 stomp
    static constexpr int32_t kCurrentPart = 27;      // the platform part (type 81) stood on, -1 none
    static constexpr int32_t kPatrolA = 28, kPatrolB = 29;            // inner edges of the two parts, fixed point
    static constexpr int32_t kPatrolInnerA = 30, kPatrolInnerB = 31;  // 35 pixels inside them
    static constexpr int32_t kStretchFrame = 32;     // the frame of the stretch between it and its part
    static constexpr int32_t kPaintedAbove = 33;     // not 0: painted after the smear and the death scene
    static constexpr int32_t kGroundY = 34;
    static constexpr int32_t kLeapStartX = 35;
    static constexpr int32_t kLeapWidth = 36;
};

// The platform part (type 81): a stone ledge over the slab that slides under it.
struct PlatformPartField : CharacterField {
    static constexpr int32_t kBoss = 7;          // the boss it lets land, in the templates (its id at first)
    static constexpr int32_t kSide = 8;          // 0 the left part, whose inner edge is its right one; 1 the right
    static constexpr int32_t kShownSlab = 9;     // the door (type 15) drawn with it
    static constexpr int32_t kSlab = 10;         // the door it slides
    static constexpr int32_t kOwnPoint = 11;     // its own path point, which names the slide's other end
    static constexpr int32_t kPushMs = 12, kPullMs = 13;  // the player's push and pull over the slide, 0 none
    static constexpr int32_t kSlideMs = 14;      // the slide's own time
    static constexpr int32_t kMode = 15;         // 0 at rest, 1 following the boss, 2 arrived, 3 worked by the player
    static constexpr int32_t kDistance = 16;     // between its point and the slide's other end, pixels
    static constexpr int32_t kHandle = 25;       // the handle it shows while the player works it (attached objects)
};

// The roost (type 82): a waypoint the circling flyer runs between.
struct RoostField : CharacterField {
    static constexpr int32_t kMark = 10;  // set by the flyer: 1 its run's start, 2 its end, 2-4 its launches
};

// The scripted character (type 83): the serpent, its 19 movers the scales.
struct ScriptedCharacterField : CharacterField {
    static constexpr int32_t kScaleGroup = 7;         // its scales' tile group
    static constexpr int32_t kScaleTemplates = 8;     // scale k's template key at 8 + 2k
    static constexpr int32_t kScaleLayers = 9;        // scale k's draw layer at 9 + 2k
    static constexpr int32_t kGoals = 46, kGoalCount = 4;  // the doors (type 15) of its goals, -1 none
    static constexpr int32_t kMovers = 50;            // 50-68: its movers in the tile layers
    static constexpr int32_t kFirstPoint = 69;        // the first path point of its block
    static constexpr int32_t kStep = 70;              // the frame its movers stand on
    static constexpr int32_t kLoop = 71;              // 1: wraps to step 0 after the last frame
    static constexpr int32_t kPendingAnim = 72;       // the animation a reset waits to take, -1 none
    static constexpr int32_t kPendingLoop = 73;
};

// The part controller (type 84): the crusher that drives its three pistons.
struct PartControllerField : CharacterField {
    static constexpr int32_t kDeathScript = 6;        // run when it has broken
    static constexpr int32_t kStrikeDamage = 7, kBracedDamage = 8, kAllDamage = 9;  // its pistons' harm
    static constexpr int32_t kFullHealth = 10;        // the health its activation gives it
    static constexpr int32_t kPistons = 11, kPistonCount = 3;  // 11-13: its pistons in the templates
    static constexpr int32_t kState = 14;             // 0 idle, 1 active, 2 breaking
    static constexpr int32_t kSubState = 15;          // 1-4 a command's one-shot animation
    static constexpr int32_t kPeriod = 16;            // ms between commands
    static constexpr int32_t kCommandTimer = 17;
    static constexpr int32_t kNextCommand = 18;       // in its row
    static constexpr int32_t kStage = 19;             // 0-3: its row is 3 - stage
    static constexpr int32_t kHealth = 20;
    static constexpr int32_t kCommandRows = 21;       // its rows follow: their count, then each as length, commands
};

// The animated part (type 85): a piston of the crusher, made with the controller's values.
struct AnimatedPartField : CharacterField {
    static constexpr int32_t kStrikeDamage = 7, kBracedDamage = 8, kAllDamage = 9;  // by its state 2, 5, 6
    static constexpr int32_t kPlace = 11;             // 0-2 among the pistons: its animations are 16 x place + variant
    static constexpr int32_t kState = 12;             // 1 and 8 ready, 10 kept back; 2-10 pick its routine
    static constexpr int32_t kSubState = 13;
};

// The circling flyer (type 86), the bats' leader.
struct CirclingFlyerField : CharacterField {
    static constexpr int32_t kDamage = 7;
    // 8-16: the waypoints and flyers it runs between. Its own field 10 (kAiState) lies among them:
    // re-planning writes the state and then reads the third listed entry from the same field.
    static constexpr int32_t kListed = 8, kListedCount = 9;
    // 2 flying, 5 re-planning, 6 scripted. The flyer reads and writes field 10 of its listed objects
    // too, under three names as the code uses it: this state, a roost's mark (RoostField::kMark), and
    // a slot flyer's step (SlotFlyerField::kSpeedX), which its re-planning writes into every one.
    static constexpr int32_t kAiState = 10;
    static constexpr int32_t kReplanScript = 17;
    static constexpr int32_t kAiMode = 18;            // 0-3, in the low half
    static constexpr int32_t kSlot = 19;              // of the slot row
    static constexpr int32_t kRunStart = 20, kRunEnd = 21;  // the waypoints of its run
    static constexpr int32_t kRunX = 22, kRunY = 23;  // the straight run's unit step
    static constexpr int32_t kArrived = 24;           // bit 1 x, bit 2 y
    static constexpr int32_t kChaseTimer = 25;
    static constexpr int32_t kSweep = 26;             // the angle swept on its arc, fixed point
    static constexpr int32_t kNotReplanning = 27;     // of its listed objects (9 at rest); the slot row is 10 less
    static constexpr int32_t kLaunchTimer = 28;       // -1 no launch sequence
    static constexpr int32_t kLaunched = 29;          // followers launched; above 0 its chase is timed
    static constexpr int32_t kFollowers = 30, kFollowerCount = 7;  // 30-36: its followers in the templates
    static constexpr int32_t kEffects = 37;           // 37-39: its effects' emitter slots, -1 none
};

// The barrier (type 87), which stamps its footprint into the cells.
struct BarrierField : CharacterField {
    static constexpr int32_t kHealth = 7;             // 101 and above: it cannot be broken
    static constexpr int32_t kColumns = 8, kRows = 9; // of its footprint, up from its anchor
    static constexpr int32_t kMode = 10;              // 0 standing, 1-4 its animations, 5 broken, 6 hidden
    static constexpr int32_t kHitKinds = 11;          // the kinds of hit taken (bit 0: none yet)
};

// The slot flyer (type 88), a bat that follows the leader in its slot.
struct SlotFlyerField {
    static constexpr int32_t kFlying = 5;             // 1: launched
    static constexpr int32_t kSlot = 6;
    static constexpr int32_t kDamage = 7;
    static constexpr int32_t kArrived = 8;            // bit 1 x, bit 2 y
    static constexpr int32_t kSweep = 9;              // the angle swept on its arc, fixed point
    static constexpr int32_t kSpeedX = 10, kSpeedY = 11;  // its unit step
    static constexpr int32_t kEffect = 12;            // its effect's emitter slot, -1 none
};

// The pools' objects. A pool entry is free while its field 0 is 0 (an emitter's -1).

// A shot in flight (type 300).
struct ShotField {
    static constexpr int32_t kActive = 0;
    static constexpr int32_t kHeadingX = 1, kHeadingY = 2;  // the unaimed angle's unit step, 30 long
    static constexpr int32_t kStepX = 3, kStepY = 4;        // fixed point per millisecond
    static constexpr int32_t kRange = 5;
    static constexpr int32_t kAimedType = 6;     // the type whose objects it hits (0 the player)
    static constexpr int32_t kPassType = 7;      // the type it flies through
    static constexpr int32_t kDamage = 8;
    static constexpr int32_t kTinted = 11;       // not 0: drawn tinted, as its impact is; in view it alerts
    static constexpr int32_t kImpactAnim = 12;   // -1 none
    static constexpr int32_t kOwner = 13;        // the shooter in the type-5 list, -1 none: then a strong hit
    static constexpr int32_t kFlags = 14;        // bit 1 the map stops it, 2 not once, 4 strong, 8 no objects
    static constexpr int32_t kLowerLimit = 15, kUpperLimit = 16;  // y levels in pixels, -1 none
    static constexpr int32_t kModuleMapping = 17, kPalette = 18;
};

// A loot burst that flies to the player (type 301).
struct HomingPickupField {
    static constexpr int32_t kLive = 0;
    static constexpr int32_t kEmitterSlot = 3;   // its particles
    static constexpr int32_t kItem = 4;          // what it gives
    static constexpr int32_t kPhase = 5;         // 0 burst, 1 homing, 2 collected
    static constexpr int32_t kSpeed = 6;         // fixed point pixels per second
    static constexpr int32_t kAngle = 7;         // degrees; homing, its offset from the player's way
    static constexpr int32_t kPoolSlot = 8;
};

// A short-lived visual (type 302).
struct EffectField {
    static constexpr int32_t kActive = 0;
    static constexpr int32_t kStartTimer = 1, kStartDelay = 2;  // shown once the delay has run; -1 at once
    static constexpr int32_t kLayered = 3;       // 1: ordered by its draw depth
    static constexpr int32_t kLifeLength = 4, kLifeTimer = 5;   // ended once its life has run; -1 never
    static constexpr int32_t kPaintFlags = 6;
    static constexpr int32_t kModuleMapping = 7, kPalette = 8;  // -1 the sprite's own
    static constexpr int32_t kDrawDepth = 9;
    static constexpr int32_t kMover = 10;        // the member list of the mover it rides, -1 none
};

// The particles of an emitter slot (type 303).
struct ParticleEmitterField {
    static constexpr int32_t kSlot = 0;          // -1 free
};

// A thrown pot or crate (type 305).
struct ThrowableField {
    static constexpr int32_t kEnabled = 0;
    static constexpr int32_t kFlightAnim = 1;    // + the direction's index: lifted and flying
    static constexpr int32_t kBreakAnim = 2;
    static constexpr int32_t kState = 3;         // 0 resting, 1 breaking, 2 lifted, 3 flying
    static constexpr int32_t kLaunchX = 4, kLaunchY = 5;  // pixels
    static constexpr int32_t kDistance = 6;      // flown, fixed point
    static constexpr int32_t kDirection = 7;
    static constexpr int32_t kDrawLayer = 8;
    static constexpr int32_t kSpeed = 9;         // fixed point per millisecond
    static constexpr int32_t kCleared = 10;      // cleared at each launch
    static constexpr int32_t kRiders = 11;       // the member list it stands in, -1 none
    static constexpr int32_t kDamage = 12;
};

// The flash of a hit, played once (type 306).
struct HitEffectField {
    static constexpr int32_t kActive = 0;
    static constexpr int32_t kX = 1, kY = 2;     // where it struck, fixed point: its draw key
};


// ---- Props, doors, pickups, triggers and the other level records ----

// A prop (kProp). A prop copy (kPropCopy) reads its two fields below until the placement makes it
// the prop it names; its draw priority is a prop's.
struct PropField {
    static constexpr int32_t kSpeakerId = 4;       // the id a dialogue names it by
    static constexpr int32_t kOn = 8;              // 1: switched on, its timed cycle runs
    static constexpr int32_t kRegionFrame = 10;    // 1: painted with its region frame in the top view
    static constexpr int32_t kCycle = 11;          // its timed cycle: 0 none, 1 at rest, 2 starts in play, 3 timing
    static constexpr int32_t kCycleSeconds = 12;   // how long the cycle times
    static constexpr int32_t kPalette = 13;
    static constexpr int32_t kPriority = 15;       // its place in the layered paint order
    static constexpr int32_t kCinematicTrack = 16; // the track that drives it, -1 none
    static constexpr int32_t kTimerState = 17;
    static constexpr int32_t kTimer = 18;          // the cycle's timer, -1 none
    static constexpr int32_t kLink = 19;           // -1 none
    // A prop copy's.
    static constexpr int32_t kCopiedProp = 4;  // the named prop's place in the props' list
    static constexpr int32_t kCopyPalette = 6;
};

// What the trigger records share: element 0 is their switch (CObject::PARAM_ENABLED, 1 live; a
// record that disables itself writes 0), and an area record (touch, exit, interaction zone,
// enter/leave) keeps in element 1 whether the player was inside last frame.
struct TriggerField {
    static constexpr int32_t kWasInside = 1;
};

// A touch trigger (kTouchTrigger): a rectangle at its position, and the blinking marker it may show.
struct TouchTriggerField : TriggerField {
    static constexpr int32_t kWidth = 2, kHeight = 3;
    static constexpr int32_t kUses = 4;  // uses left, 0 unlimited
    static constexpr int32_t kScript = 5, kScriptKey = 6;
    static constexpr int32_t kBlinks = 7;  // 1: its marker blinks
    static constexpr int32_t kRed = 8, kGreen = 9, kBlue = 10;  // the marker's colour
    static constexpr int32_t kBlinkTimer = 11;
    static constexpr int32_t kBlinkPhase = 12;  // 1: the marker shows
    // Read by the settle frame's pass.
    static constexpr int32_t kSettleRuns = 14;
};

// A timer trigger (kTimerTrigger): fires its script once its timer has run the period.
struct TimerTriggerField {
    static constexpr int32_t kPeriodSeconds = 1;
    static constexpr int32_t kRandomMs = 2;  // > 0: up to this much more, at random
    static constexpr int32_t kScript = 3, kScriptKey = 4;
    static constexpr int32_t kCountdown = 5;  // 1: its time counts down in a message
    static constexpr int32_t kFlagged = 6;    // like kCountdown, flags the record; nothing shows for it
    static constexpr int32_t kTimer = 7;
    static constexpr int32_t kPeriodMs = 8;  // the period drawn when its timer started
    static constexpr int32_t kMessage = 9;   // the countdown's message, -1 none
};

// An exit (kExit): a rectangle offset from its position that ends the level.
struct ExitField : TriggerField {
    static constexpr int32_t kDestination = 4;  // the level it leads to
    static constexpr int32_t kOffsetX = 5, kOffsetY = 6, kWidth = 7, kHeight = 8;
    static constexpr int32_t kScript = 12;  // -1 none
    static constexpr int32_t kEntryPoint = 13;
    static constexpr int32_t kOption = 14;  // -1 none
};

// A count trigger (kMoverCountTrigger over the movers, kFollowerCountTrigger over the spikes that
// ride a path): fires when enough of them stand at a path point, or the one it watches does.
struct CountTriggerField {
    static constexpr int32_t kScript = 1, kScriptKey = 2;
    static constexpr int32_t kWatched = 3;  // the one object watched (its id until linked), -1 none
    static constexpr int32_t kPoint = 4;    // the path point looked for (its key until linked)
    static constexpr int32_t kNeeded = 5;   // how many must stand there; 0: the watched one
};

// A condition trigger (kConditionTrigger): fires every frame its condition holds.
struct ConditionTriggerField {
    static constexpr int32_t kScript = 1, kScriptKey = 2;
    static constexpr int32_t kTested = 3;  // 1: the condition is tested, else it always holds
    // The condition: an entry's parameter compared with a value.
    static constexpr int32_t kParam = 4, kCompare = 5, kValue = 6;
};

// An interaction zone (kInteractZone): reading or talking where the player stands wholly inside
// it, with a hint rectangle (side view) and the rectangle the camera shows; its zone area's record
// follows its own.
struct InteractZoneField : TriggerField {
    static constexpr int32_t kWidth = 2, kHeight = 3;
    static constexpr int32_t kKind = 4;       // 0 read, else talk; the camera's first value
    static constexpr int32_t kCameraArg = 5;  // the camera's second value
    static constexpr int32_t kHintX = 6, kHintY = 7, kHintWidth = 8, kHintHeight = 9;  // offset from it
    static constexpr int32_t kInHint = 10;  // 1: the player is in the hint rectangle
    static constexpr int32_t kCameraX = 11, kCameraY = 12, kCameraWidth = 13, kCameraHeight = 14;  // pixels
};

// An ambush squad (kAmbushSquad): a group of actors made with the level, waiting off the field
// until they are sent into its area, a few at a time, while the player is near (or when a script
// calls them); it is down once enough of its members are.
struct AmbushSquadField {
    static constexpr int32_t kNear = 1;  // non-zero: sends while the player is near
    static constexpr int32_t kWidth = 2, kHeight = 3;
    static constexpr int32_t kNeeded = 4;      // members down for it to be down; never more are sent
    static constexpr int32_t kMembers = 5;     // the actors made for it
    static constexpr int32_t kSendDelayMs = 6;  // between two sendings
    static constexpr int32_t kBudget = 7;      // actors it may still send
    // Its members' values.
    static constexpr int32_t kMemberKind = 8;
    static constexpr int32_t kGroup = 9;  // its id among the groups
    static constexpr int32_t kMemberHealthPercent = 10;
    static constexpr int32_t kMemberElement7 = 11;  // the members' element 7
    static constexpr int32_t kShowsPopup = 12;      // 1: a popup opens once it has sent someone
    static constexpr int32_t kScript = 13, kScriptKey = 14;  // run when it is down
    static constexpr int32_t kMemberLevel = 15;
    static constexpr int32_t kPlayerOneShot = 16;  // 1: the player plays its one-shot pose when it is down
    // The game's fields.
    static constexpr int32_t kOut = 17;   // sent and still standing
    static constexpr int32_t kSent = 18;  // all told; a restored game counts its fallen as sent
    static constexpr int32_t kDown = 19;  // kept in the saved game
    static constexpr int32_t kFirstMember = 20;  // in the actors' list
    static constexpr int32_t kTimer = 21;
    static constexpr int32_t kPopup = 22;   // released when it is down, -1 none
    static constexpr int32_t kForced = 23;  // 1: sends wherever the player is
};

// A checkpoint (kCheckpoint): the player coming within 16 px of its rectangle saves the game once,
// and its companion, the display object the placement makes from elements 4-6, loops its reached
// animation from then on.
struct CheckpointField {
    static constexpr int32_t kWidth = 2, kHeight = 3;
    static constexpr int32_t kCompanionSpriteGroup = 4, kCompanionSpriteEntry = 5, kCompanionAnim = 6;  // as placed
    static constexpr int32_t kCompanion = 4;  // the companion's place in the linked list
    static constexpr int32_t kReached = 5;    // 0 when placed, 1 once reached
    static constexpr int32_t kReachedAnim = 7;
};

// An enter/leave trigger (kEnterLeaveTrigger): fires one script as the player comes in, another as
// it goes out.
struct EnterLeaveTriggerField : TriggerField {
    static constexpr int32_t kWidth = 2, kHeight = 3;
    static constexpr int32_t kUses = 4;  // uses left, 0 unlimited
    static constexpr int32_t kEnterScript = 5, kEnterScriptKey = 6, kLeaveScript = 7, kLeaveScriptKey = 8;
};

// A squad trigger (kSquadTrigger): fires once the ambush squad of its id is down.
struct SquadTriggerField {
    static constexpr int32_t kScript = 1, kScriptKey = 2;
    static constexpr int32_t kDisabled = 4;  // non-zero: never fires
};

// A plate group (kPlateGroup): counts each frame the levers and plates of its group that match,
// and fires as the count reaches or leaves its threshold.
struct PlateGroupField {
    static constexpr int32_t kOnScript = 1, kOnScriptKey = 2;  // -1 none
    static constexpr int32_t kMatchedParam = 3;  // the member's parameter it compares
    static constexpr int32_t kMatch = 4;         // 0 equal; 1 equal and changed this frame
    static constexpr int32_t kMatchedValue = 5;
    static constexpr int32_t kThreshold = 6;
    static constexpr int32_t kOneShot = 7;  // 1: off after its on script
    static constexpr int32_t kOffScript = 8, kOffScriptKey = 9;  // -1 none
    static constexpr int32_t kCount = 10;   // this frame's
    static constexpr int32_t kPressed = 11;
};

// An area (kArea): a rectangle that sets a zone value while the player stands in it, or hits what
// is in it.
struct AreaField {
    static constexpr int32_t kAnim = 2;
    static constexpr int32_t kOn = 3;
    static constexpr int32_t kWidth = 4, kHeight = 5;
    static constexpr int32_t kKind = 7;   // 0 runs a load script, 2 zone value, 3 hits
    static constexpr int32_t kPower = 8;  // of its hits
    // The zone value (kind 2), the place of the hits' source in the scripts' list (kind 3); an
    // area of kind 2 or 3 grows when placed and takes its own place there.
    static constexpr int32_t kValue = 11;
};

// A delayed trigger (kDelayedTrigger): a charge column that fills once armed, then glows full; the
// player acting on it takes its loot.
struct DelayedTriggerField {
    static constexpr int32_t kChargeAnim = 5;
    static constexpr int32_t kArmed = 7;
    static constexpr int32_t kChargeMs = 8;   // how long it fills
    static constexpr int32_t kGauge = 9;      // the gauge its loot refills
    static constexpr int32_t kFullAnim = 10, kEmptyAnim = 11;
    static constexpr int32_t kPalette = 12;
    static constexpr int32_t kSelectable = 13;
    static constexpr int32_t kState = 14;  // 0 empty, 1 filling, 2 full
    static constexpr int32_t kTimer = 15;
};

// A lever (kLever): a hit turns it on; one that returns turns off again after its time.
struct LeverField {
    static constexpr int32_t kCellsWide = 2, kCellsHigh = 3;
    static constexpr int32_t kPriority = 4;
    static constexpr int32_t kGroup = 5;  // its plate group's place in the scripts' list (id until linked), -1 none
    static constexpr int32_t kOn = 6;
    static constexpr int32_t kReturns = 7;  // 1: turns off after kOnMs
    static constexpr int32_t kOnMs = 8;
    static constexpr int32_t kOffAnim = 9, kTurningOnAnim = 10, kOnAnim = 11, kTurningOffAnim = 12;
    static constexpr int32_t kPalette = 13;
    static constexpr int32_t kAlwaysShootable = 14;  // non-zero: shots hit it in any phase
    static constexpr int32_t kPhase = 15;  // 0 on, 1 turning off, 2 off, 3 turning on
    static constexpr int32_t kTimer = 16;
    static constexpr int32_t kSettledOn = 17;    // kOn a frame late: what its group compares
    static constexpr int32_t kSettleFrames = 18;
};

// A pressure plate (kPressurePlate): weighed down by what stands on its cells.
struct PressurePlateField {
    static constexpr int32_t kCellsWide = 2, kCellsHigh = 3;
    static constexpr int32_t kPriority = 4;
    static constexpr int32_t kGroup = 5;  // as a lever's
    static constexpr int32_t kDown = 6;
    static constexpr int32_t kHeavy = 7;  // 1: down only with every cell weighed, and then stays down
    static constexpr int32_t kUpAnim = 8, kPressingAnim = 9, kDownAnim = 10, kRisingAnim = 11;
    // Read by the draw order too, as the offset of its key.
    static constexpr int32_t kDrawKeyOffset = 9;
    static constexpr int32_t kPalette = 12;
    static constexpr int32_t kPhase = 13;  // 0 down, 1 rising, 2 up, 3 pressing
};

// A cell stamp (kCellStamp) or a stamped region (kStampedRegion): a height stamped into the cells
// of its rectangle.
struct CellStampField {
    static constexpr int32_t kWidth = 0, kHeight = 1;  // pixels
    static constexpr int32_t kCellHeight = 2;          // -2 to 1
};

// A pickup (kPickup): an item the player holds up when it is taken.
struct PickupField {
    static constexpr int32_t kItemKind = 0;  // 0 health, 1 power, 2 the third collectible (counters A, B, C)
    static constexpr int32_t kPriority = 1;
    static constexpr int32_t kOwnKey = 2;   // 2 and above: an event key its linking makes an index in place
    static constexpr int32_t kFlagBit = 3;  // its place in the list: its bit in the level's flags
    static constexpr int32_t kMode = 4;     // 0 waiting, 1 presented, 2 taken
    static constexpr int32_t kPhase = 5;    // of the presentation, 0-9
    static constexpr int32_t kScript = 6, kScriptKey = 7, kScriptOn = 8;
};

// A no-loot area (kNoLootArea): its int[4] in the areas' list.
struct NoLootAreaField {
    static constexpr int32_t kX = 0, kY = 1, kWidth = 2, kHeight = 3;
};

