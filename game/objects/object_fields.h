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
    // Read by the settle frame's pass; a complete record ends before it.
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

// A squad (kSquad): its group of actors, made after its record, and the checkpoint it makes while
// it is on. Elements 4, 5 and 7 are read under two meanings: the group's and the checkpoint's.
struct SquadField {
    static constexpr int32_t kWidth = 2, kHeight = 3;
    static constexpr int32_t kNeeded = 4;         // members down for it to count as down
    static constexpr int32_t kShownObject = 4;    // the checkpoint's: the script object it shows
    static constexpr int32_t kMembers = 5;        // the actors made for it
    static constexpr int32_t kReached = 5;        // the checkpoint's: 1 once reached
    static constexpr int32_t kShownAnim = 7;      // the checkpoint's: the animation it loops
    // Its members' values.
    static constexpr int32_t kMemberKind = 8;
    static constexpr int32_t kGroup = 9;  // its id among the groups
    static constexpr int32_t kMemberHealthPercent = 10;
    static constexpr int32_t kMemberElement7 = 11;  // the members' element 7
    static constexpr int32_t kScript = 13, kScriptKey = 14;  // run when it is down
    static constexpr int32_t kMemberLevel = 15;
    static constexpr int32_t kPlayerOneShot = 16;  // 1: the player plays its one-shot pose when it is down
    // The game's fields.
    static constexpr int32_t kAlive = 17;
    static constexpr int32_t kSavedDown = 18;  // the down count a saved game restored
    static constexpr int32_t kDown = 19;       // kept in the saved game
    static constexpr int32_t kFirstMember = 20;  // in the actors' list
    static constexpr int32_t kTimer = 21;
    static constexpr int32_t kPopup = 22;  // released when it is down, -1 none
    static constexpr int32_t kSpare = 23;  // 0 when placed; nothing reads it
};

// Reinforcements (kReinforcements): actors sent into its rectangle, run by run, while the player is
// near; a companion part shows it. Elements 4-6 hold the companion's values until the placement
// makes it, then its place and 0, and are read as the run's values as well; so is element 7.
struct ReinforcementsField {
    static constexpr int32_t kNear = 1;  // non-zero: runs while the player is near
    static constexpr int32_t kWidth = 2, kHeight = 3;
    static constexpr int32_t kCompanionSpriteGroup = 4, kCompanionSpriteEntry = 5, kCompanionAnim = 6;  // as placed
    static constexpr int32_t kCompanion = 4;  // the companion's place in the linked list
    static constexpr int32_t kRunLimit = 4;   // actors sent in one run
    static constexpr int32_t kActors = 5;     // actors it has, from kFirstActor
    static constexpr int32_t kRunDelayMs = 6;
    static constexpr int32_t kBudget = 7;     // actors it may still send
    static constexpr int32_t kSecondAnim = 7;  // the loading marks it beside kCompanionAnim
    static constexpr int32_t kShowsPopup = 12;  // 1: a popup opens while it can send
    static constexpr int32_t kSent = 17;        // of its actors
    static constexpr int32_t kSentInRun = 18;
    static constexpr int32_t kDown = 19;        // compared with kRunLimit for its popup
    static constexpr int32_t kFirstActor = 20;  // in the actors' list
    static constexpr int32_t kTimer = 21;
    static constexpr int32_t kPopup = 22;   // -1 none
    static constexpr int32_t kForced = 23;  // 1: runs wherever the player is
};

// An enter/leave trigger (kEnterLeaveTrigger): fires one script as the player comes in, another as
// it goes out.
struct EnterLeaveTriggerField : TriggerField {
    static constexpr int32_t kWidth = 2, kHeight = 3;
    static constexpr int32_t kUses = 4;  // uses left, 0 unlimited
    static constexpr int32_t kEnterScript = 5, kEnterScriptKey = 6, kLeaveScript = 7, kLeaveScriptKey = 8;
};

// A squad trigger (kSquadTrigger): fires once the squad of its id is down.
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
    static constexpr int32_t kItemKind = 0;  // 0 health, 1 power, 2 pieces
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

