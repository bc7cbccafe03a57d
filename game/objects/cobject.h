// CObject: every thing that lives in a level (the player, actors, switchable and attached objects,
// templates, layers, scripted objects, pooled effects). An object is a sprite instance (position
// and animation), a type number and an int[] of parameters whose layout depends on the type;
// there are no subclasses. Much of the player's state lives in the class's statics so that the
// menus and the HUD reach it without an object. Game thread only.
#pragma once

#include <cstdint>

#include "framework/core/directions.h"
#include "framework/core/world_units.h"
#include "game/objects/object_types.h"
#include "runtime/core/arrays.h"

class ASprite;
class ASpriteInstance;
class javax_microedition_lcdui_Graphics;

class CObject : public Object {
public:
    MRC_CLASS(CObject, Object);
    MRC_REF_FIELDS(&CObject::m_sprite, &CObject::m_params);

    // Parameter indices shared by the types that use them.
    static constexpr int32_t PARAM_ENABLED = 0;
    static constexpr int32_t PARAM_TIMER_PERIOD = 1;
    static constexpr int32_t PARAM_TIMER_RANDOM = 2;
    // The sprite an object takes from the level's sprite groups (Game::applySpriteToObject): its
    // group and entry; the module mapping the player, props and actors paint with.
    static constexpr int32_t PARAM_SPRITE_GROUP = 0, PARAM_SPRITE_ENTRY = 1, PARAM_MODULE_MAPPING = 2;
    static constexpr int32_t PARAM_KIND = 3;
    static constexpr int32_t PARAM_LIST_INDEX = 4;
    static constexpr int32_t PARAM_ANIM = 5;
    static constexpr int32_t PARAM_LINK_ID = 7;
    static constexpr int32_t PARAM_MODE = 10;
    static constexpr int32_t PARAM_FLAGS = 11;
    static constexpr int32_t PARAM_SUBKIND = 12;
    static constexpr int32_t PARAM_STATE = 14;
    static constexpr int32_t PARAM_SUBSTATE = 15;
    static constexpr int32_t PARAM_FACING = 16;
    static constexpr int32_t PARAM_TARGET_X = 22;
    static constexpr int32_t PARAM_TARGET_Y = 23;
    static constexpr int32_t PARAM_ATTACHED = 25;
    static constexpr int32_t PARAM_RECORD = 27;
    // The fields of one type alone are named in object_fields.h (PlayerField, ActorField, ...).
    static constexpr int32_t kItemCount = 7;
    static constexpr int32_t kEffectInstanceCount = 10;
    static constexpr int32_t kBaseItemSprite = 60;  // sprite resource of the base item sprite
    // Bits of Game's player flags: owned items 0-6, applied abilities, the same abilities pending.
    static constexpr int32_t kAbilityA = 0x80, kAbilityB = 0x100, kAbilityC = 0x200;
    static constexpr int32_t kPendingA = 0x400, kPendingB = 0x800, kPendingC = 0x1000;

    // The fields, in order.
    ASpriteInstance* m_sprite;
    int32_t m_id;
    ObjectType m_type;
    int32_t m_sortKey;  // (y >> 14) * 256 + (x >> 14) when listed for painting
    IntArray* m_params;

    // The blocks of statics, each defined in its own header (named beside the struct's declaration at
    // the top of this file) and stored and registered in flow/game_statics.cpp.
    struct Statics;  // game/objects/cobject_statics.h
    static Statics statics;
    struct SegmentStatics;  // game/objects/cobject_statics.h
    static SegmentStatics segments;

    // ---- flow/level_setup.cpp: level set-up routines the event scripts and loading steps call ----
    // The collecting mode (runScript) over every object of the list.
    static int32_t runScriptList(ByteArray* ids, ByteArray* flags, int32_t nextSlot, ObjectArray* selectors,
                                 ObjectArray* objects);
    // Props and doors, once a frame: the door's scroll, the switched object's timed state.
    static void updateCycleAndTimer(ObjectType type, IntArray* params);

    // ---- flow/object_operations.cpp ----
    // The player's progress step (thirds of its item's charge); more than 6 on, it wanders.
    static void updateProgressStep(CObject* o);

    // ---- objects/action_areas.cpp: where an action record's rectangle lies for each facing ----
    // An action record's rectangle (pixels) for an actor at pixel (x, y) with anchor offset
    // (ox, oy) and a facing; all zero for a facing that is not one of the four.
    struct ActionRect {
        int32_t x, y, w, h;
    };
    static ActionRect placeActionRect(int32_t x, int32_t y, int32_t ox, int32_t oy, ShortArray* record,
                                      int32_t facing);

    // ---- objects/actor_animation.cpp: animation choices of actors and level objects ----
    // Restart on n: animation, frame, times, loops -1, ended flag, step +1, last frame.
    static void restartInstance(ASpriteInstance* instance, int32_t n);
    // Nothing when n is the current animation or past the sprite's animations.
    static void guardedRestart(ASpriteInstance* instance, int32_t n);
    void setAnim(int32_t n);
    void setAnimLooped(int32_t n);
    void setAnimIndex(int32_t n);
    void setAnim2();
    void setAnim58();
    void setAnimVariant(int32_t n);
    void setAnimVariant6();
    void setAnim12();
    void setAnim17();
    void setAnim20();
    void setAnim7();
    void setAnimVariant9();
    void setAnimVariant15();
    void setAnimVariant19();
    void setAnimTo12();
    void setAnimTo17();
    void setAnim0();
    void setAnim14Or16();
    void setAnim76();
    void restartAnim();
    void setAnimFacing(int32_t base);
    void setAnimFacing1();
    void setAnimOffset(int32_t state, int32_t base);
    void setAnimOffsetB(int32_t state, int32_t base);
    void setStateIfChanged(int32_t state, int32_t base);
    void setSpriteEntry3();
    void placeLinked(int32_t base, int32_t offset, int32_t x, int32_t y, int32_t side);
    void placeLinkedAnim(int32_t base, int32_t offset, int32_t side);
    void faceLeftAnim();
    void faceRightAnim();
    void setActorAnim(int32_t record);
    static void selectAnimByState(CObject* o, int32_t offset);
    static void setAnimForDirection(CObject* o, int32_t base);
    static void animForDirection();
    static int32_t showDirectionEffect(int32_t bits);
    static void linkedCheck(CObject* o);
    void onStateAnim();
    void ifAnim14();
    void ifAnim17();
    void ifAnim18();
    void finishOnce();
    static void updateLinkedEffect();
    static bool isFrameEmpty(CObject* o);
    void syncInstance();
    static void updateAnimOnce(ASpriteInstance* instance);
    // One step of the object's animation, when it has an instance.
    static void stepAnimation(CObject* o);
    static void setFrameByPercent(ASpriteInstance* instance, int32_t percent);
    static void animateUnlessPhase(CObject* o);
    static void updateGroup(ObjectArray* list);
    void setBarrierMode(int32_t m);
    void updateBarrierMode();
    void hitBarrier(int32_t damage, int32_t unused, int32_t kind);
    void clearGridUnderBarrier();
    void setSwitchPhase(int32_t p);
    void setPlatePhase(int32_t p);
    void setState2();
    void setState2B();
    void setSwitchPressed();
    void stopParamTimer();
    void setPlateDown();
    void setPlateUp();
    void updateBlockedPhase();
    void onHit(int32_t kind);
    void restoreActorAnim();
    void restoreActorAnimB();
    void updateFlags();

    // ---- objects/cobject.cpp ----
    // Slot 6: hands the sprite to the instance; nothing without an instance or a sprite. The
    // instance's own slot takes no flag.
    virtual void setSprite(ASprite* sprite, int32_t flag);
    // The field initialiser every constructor begins with.
    void initFields();
    // The factories' constructor: a new instance at pixel (x, y), the start animation by type.
    void init(int32_t id, ObjectType type, int32_t x, int32_t y, IntArray* params);
    // Level fixed objects: the id stays 0; params[15] = -1, params[16] = 1; no animation.
    void CObjectWithSprite(ObjectType type, int32_t x, int32_t y, ASprite* sprite, IntArray* params);
    // Adopts an instance; the sort key from its position.
    void CObjectFromInstance(ASpriteInstance* instance, int32_t id, ObjectType type, IntArray* params);
    static CObject* create(int32_t id, ObjectType type, int32_t x, int32_t y, IntArray* params);
    void growParams(int32_t n);
    void growParams2();
    void growParams7();
    void growParamsWithListIndex();
    void setLimitParam(int32_t value, int32_t i);
    // The element, 0 for an index outside the array (checked: reported as Java reports it).
    int32_t param(int32_t i) const { return JArray::getInt(m_params, i); }
    void setParam(int32_t i, int32_t v) { JArray::setInt(m_params, i, v); }
    // The static initialiser.
    static void clinit();

    // ---- objects/cobject_boxes.cpp ----
    static constexpr int32_t kHiddenPosition = -100 << kFixed;
    // The object's box from its template record, in pixels, and its cell mask.
    struct Box {
        int32_t left, top, width, height, mask;
    };
    Box box();
    bool probeTiles();
    // isRectBlocked over the object's box with its mask less the bits of `exclude`.
    bool hitTestRect(int32_t exclude);
    bool hitTestRectB(CObject* player);
    bool playerBoxTouchesCells(CObject* o);
    bool scriptRangeTest(int32_t x0, int32_t x1, int32_t y, CObject* o);
    bool isPlatformOnScreen();
    bool isBelowThreshold();
    // This is the player: puts `other` in a free slot beside it and turns to face it.
    bool placeOtherBeside(CObject* other, bool testOnly);
    bool snapToTileEdge(int32_t direction, int32_t maxStep, CObject* other);
    bool moveTowardsRangeBase(bool fromOwn, int32_t duration);
    void placeLinkedFrame(int32_t frame, int32_t x, int32_t y, int32_t v);
    void resetLinkedTarget();
    void resetLinkedPosition();
    void setParam18(int32_t fallback, int32_t value);
    int32_t getFlagOrDefault(int32_t fallback, int32_t value);
    int32_t checkUnlocked(int32_t fallback);
    int32_t getBaseType();
    int32_t getBaseDistance();

    // ---- objects/cobject_motion.cpp ----
    static int32_t oppositeDirectionOrSame(int32_t d);
    static int32_t directionIndex(int32_t d);
    static int32_t facingOffsetX(int32_t d);
    static int32_t negatedItemOffsetX(int32_t v);
    static int32_t negatedItemOffsetY(int32_t v);
    // This is the player: the direction from its item point to the other object's centre.
    int32_t directionToObject(CObject* other);
    // The region frame painted under an object: the player's, an actor's by its kind and facing,
    // or a prop's.
    static int32_t getAnimForDirection(ObjectType type, CObject* o);
    static void startArc();
    static void startFall();
    static void startShortFall();
    static void integrateVelocity();
    static void updatePulse(int32_t t);
    static int32_t stateAnimOffset9(int32_t base, int32_t p);
    static int32_t stateAnimOffset21(int32_t base, int32_t p);
    static int32_t stateAnimOffset25(int32_t base, int32_t p);

    // ---- objects/cobject_player.cpp: the player's statics kept consistent ----
    static int32_t nextEnabledItem(int32_t v);
    static int32_t previousEnabledItem(int32_t v);
    static int32_t countFlagged();
    static void commitPendingFlags();
    static void applyAbilityFlags(int32_t n);
    static void refreshItemSprites();
    static int32_t nextSequenceStep(int32_t v);
    static int32_t countSequenceSteps(int32_t n);
    static void setCinematicPlayerAnim(int32_t code);
    static void setStep(int32_t n);
    static void loadStepValue();
    static void setAnchorAtObject(CObject* o);
    static void placeAnchorBehindPlayer();
    // Lets go of the grabbed block (s_grabbedBlock): the step cleared, the player stands.
    static void cancelPendingRelease(CObject* o);
    static void setPlayerBox(CObject* o, bool alternative);
    static void startInteraction(int32_t kind, int32_t mode, CObject* o);
    static int32_t interactionAnimOffset(int32_t v);
    static bool canPlayerMoveInState(int32_t state, int32_t sub);

    // ---- objects/cobject_state.cpp ----
    bool isVisibleState();
    bool isVisibleNotState5();
    bool isState7Or5Sub2();
    bool isState11Or5Sub0();
    bool isStateSetOrSub2();
    bool canInteract();
    bool canInteractNotKind8();
    bool isActive();
    bool isSelectable();
    bool isFreeToMove();
    bool isFlagsOne();
    bool isParam12Mode1Or3();
    bool matchesParam27(int32_t v);
    bool hasParam9();
    static bool isEnabledUnlessPending(CObject* o);
    static bool isRecordFlagged(IntArray* record);
    static bool isObjectScriptOpcode(int32_t op);
    int32_t getParamByType();
    int32_t getParamRange(int32_t v);
    int32_t clampToLimits(int32_t v);
    int32_t recordAnimOffset(int32_t v);
    void setParam26FromCode(int32_t c);
    void setParam5(int32_t v);
    void setParam23To1();
    void resetParam11Flags();
    void resetParam1Flags();
    void restoreParam16AndUnlink();
    void markRemoved();
    void reactivateFlags();
    void clearLinkIfMatches(int32_t id);
    CObject* getLinkedByKind();
    CObject* getLinkedObjectA();
    CObject* getLinkedObjectB();
    int32_t getGaugeValue(int32_t k);
    int32_t getGaugeMax(int32_t k);
    bool isGaugeFull(int32_t k);
    int32_t getScriptValue();
    int32_t getParamCellKey();
    void onScriptOpcode169(int32_t op, int32_t operand);
    void countIfMatches(CObject* other);
    int32_t actionAnimOffset(int32_t n, int32_t phase);
    static int32_t directionOfListed(int32_t i);
    static int32_t horizontalSpanOfListed(int32_t i, int32_t fallback);
    static int32_t verticalSpanOfListed(int32_t i, int32_t fallback);
    static int32_t findFreeEffectInstance();

    // ---- objects/factories.cpp: object factories ----
    // Inline creation: fields zeroed, an instance without sprite at (0, 0), no start animation.
    static CObject* newBare(int32_t id, ObjectType type, IntArray* params);
    static CObject* newWithFourExtraParams(int32_t id, ObjectType type, int32_t x, int32_t y, IntArray* params);
    static CObject* newWithOneExtraParam(int32_t id, ObjectType type, int32_t x, int32_t y, IntArray* params);
    CObject* createPartsA(int32_t value);
    CObject* createPartsB(int32_t value);
    CObject* createPartsC(int32_t value);
    // 19 type-50 children at objects[firstIndex...], each after the range entries it owns.
    void createChildren(IntArray* counts, ObjectArray* objects, int32_t firstIndex, int32_t firstRange);

    // ---- objects/gauges.cpp ----
    // Adds delta to gauge kind 0-2; true when the value hit a bound (kind 1 overflows into params[20]).
    static bool addToGauge(CObject* o, int32_t kind, int32_t delta);
    // Sets gauge kind to value, clamped or carried as addToGauge does; restarts the HUD gauge timer.
    static bool setGauge(CObject* o, int32_t kind, int32_t value);
    // The 500-ms step of the three refill schedules; full gauges drop their schedule.
    static void stepRefillSchedule();
    // The refill display of a type 0 (health) or 1 (gauge 2) object: rate over the animation's time.
    static void startRefillDisplay(CObject* o);
    static int32_t getTypeProperty(CObject* o);
    // Stops the timers params[28], [29], [35], [47] and frees the route slot params[48].
    void releaseTimers();
    // Stops the level timer.
    static void clearSlot();
    static bool isLevelTimerElapsed(int32_t ms);
    // -1 without a level timer.
    static int32_t getLevelTimerElapsed();
    // True while the platform is on screen; otherwise frees the particle entry params[7].
    static bool releaseEmitterUnlessLanding(CObject* o);
    // Fixed-argument forms.
    static void placeLinkedFrame4(CObject* o, int32_t a, int32_t b, int32_t c) { o->placeLinkedFrame(a, b, c, 4); }
    static void setProperty72Default(CObject* o, int32_t v) { o->setParam18(v, -1); }
    // The HUD's gauge display brought forward (a gauge changed).
    static void refreshGaugeDisplay();

    // ---- objects/grabbing.cpp ----
    // 1 when the player grabbed the first faced, free object of the list whose box meets the
    // player's box widened by 32 pixels.
    static int32_t tryGrabObject(CObject* player, ObjectArray* list, int32_t count);
    // Holds the last frame while sub-state 4's animation has ended; otherwise lets go.
    static void updateInMode4(CObject* player);

    // ---- objects/interaction_target.cpp ----
    // The mapped event (0 as 7, 10 as 11) to this object; other events are not delivered.
    void signalEvent(int32_t event);
    void signalEvent9();
    // The instance's box into params[5..8]; the instance restarted on its type record's animation.
    void storeSpriteRect();
    // A random horizontal start offset from -20 pixels to the width - 21 (params[24]).
    void randomizeOffset();
    // The type-16 pick-up's step: its animation, and its collection by the player's lower two
    // thirds (gameplay sub-step 0 only).
    void updateInView();
    // The player's probe of the column before it: the cell test's answer, or the link with the
    // first object in view there; 0 when an object is held or nothing is found.
    int32_t probeFront();

    // ---- objects/interactions.cpp: object operations the per-type behaviours share ----
    // Takes the first entry of interaction group g that has room for o (below o's current entry
    // when it holds one); 1 when one was taken, else 0.
    static int32_t findAndOccupySlot(int32_t group, CObject* o, CObject* other);
    // Frees o's old entry and route, then takes entry j of group g.
    static void occupySlot(int32_t group, int32_t entry, CObject* o);
    void releaseSlots();
    // Once a frame while falling: 140 pixels per second in steps of at most 16, each tested.
    void fallStep();
    void moveCarried(int32_t dx, int32_t dy);
    // Carries the members of the object's hit table that are neither destroyed nor removed.
    void moveRiders(int32_t dx, int32_t dy);
    // Keeps params[44] on the layer object whose area holds the object's box.
    void checkAreaTrigger();
    void dropLoot(bool doubled);
    void takeHit(int32_t amount, CObject* source, int32_t kind);
    // Charging states 0 idle, 1 charging, 2 full; commands 0 pay out, 1 start, 2 full. Always 1.
    int32_t setChargeState(int32_t command, CObject* o);
    void dropByCharge(CObject* o);
    static void emitAtAngle(ASpriteInstance* instance, int32_t kind, int32_t angle);
    void setStateA(int32_t mode);
    void setModeB(int32_t mode);
    void activate(int32_t a, int32_t b, int32_t c);
    void startPath(int32_t path);

    // ---- objects/kind_painters.cpp: the per-kind object painters ----
    // Places the instance for the camera and its layer, sets remap and palette by type and paints
    // the object by its type; the placement is undone whichever painter ran.
    void drawByKind(javax_microedition_lcdui_Graphics* g, bool layered);
    // Effect instance i placed on this object's kind rectangle at (x, y) and painted; -1 once its
    // animation has ended (painted that last time), else i.
    int32_t paintPart(int32_t i, int32_t x, int32_t y, javax_microedition_lcdui_Graphics* g);
    static void paintInstance(javax_microedition_lcdui_Graphics* g, CObject* o);
    // A door: glinting while it is drawn plainly (params[11] 0), else as it is.
    static void paintDoor(javax_microedition_lcdui_Graphics* g, CObject* o);
    static void paintKind80(javax_microedition_lcdui_Graphics* g, CObject* o);
    static void paintKind81(javax_microedition_lcdui_Graphics* g, CObject* o);
    static void paintKind86(javax_microedition_lcdui_Graphics* g, CObject* o);
    static void paintKind87(javax_microedition_lcdui_Graphics* g, CObject* o);
    static void paintKind88(javax_microedition_lcdui_Graphics* g, CObject* o);
    static void paintKind69(javax_microedition_lcdui_Graphics* g, CObject* o);
    static void paintWithAttachments(javax_microedition_lcdui_Graphics* g, CObject* o, int32_t anim);
    static void paintRepeatedToScreenEdge(javax_microedition_lcdui_Graphics* g, ASpriteInstance* i, IntArray* p);
    static void paintKind61(javax_microedition_lcdui_Graphics* g, ASpriteInstance* i, IntArray* p);
    static void paintKind300(javax_microedition_lcdui_Graphics* g, ASpriteInstance* i, IntArray* p);
    static void paintKind302(javax_microedition_lcdui_Graphics* g, ASpriteInstance* i, IntArray* p);
    static void paintKind306Effects(javax_microedition_lcdui_Graphics* g, ASpriteInstance* i, IntArray* p);
    static void paintEmitterParticles(javax_microedition_lcdui_Graphics* g, ASpriteInstance* i, IntArray* p);
    static void paintKind50(javax_microedition_lcdui_Graphics* g, ASpriteInstance* i, IntArray* p);

    // ---- objects/layer_slots.cpp ----
    static constexpr int32_t kLayerKeys = 110;   // template keys 0-109
    static constexpr int32_t kLayerGroups = 20;  // group keys 0-19
    static constexpr int32_t kLayerMembers = 25;
    static constexpr int32_t kKindRowLength = 30;
    static constexpr int32_t kUnsharedSlot = 255;
    static constexpr int32_t kOtherEventBits = 0x5D3E;
    static void assignKindSlots(ObjectArray* layers);
    static Object* lookupKeyedValue(int32_t k);
    static int32_t indexOfKey(int32_t k);
    static int32_t countKeysExcept(int32_t a, int32_t b);
    ObjectArray* getLayerGrid();
    int32_t getLayerWidth();
    int32_t getLayerHeight();
    static void removeMemberById(int32_t id, int32_t k);
    static void removeFromOwnList(CObject* o, CObject* layer);
    static bool anyUsesKind(ObjectArray* list, int32_t n, int32_t b, int32_t a, int32_t k);
    static int32_t nextDistinctGroup(int32_t b, ObjectArray* list, int32_t start, int32_t a);
    void sealLinkedLayers();
    // The rows of the kind tables (the objects the player's attacks and riders count, a row per
    // subkind): one at least, the player's.
    static int32_t kindRowCount();
    static void allocTypeLists();
    void clearKindRows();
    int32_t countKindEntries();
    int32_t countNeighbours();
    static int32_t findFreeInPool15();
    void setSlotValue(int32_t i, int32_t t);
    static void patchRecord(ByteArray* data, int32_t kind, int32_t offset, ObjectArray* listA, ObjectArray* listB);
    void consumeEventFlags(int32_t mask);

    // ---- objects/movement.cpp: movement toward targets ----
    void moveTowards(int32_t x, int32_t y, int32_t i, int32_t j, int32_t flags);
    void moveToPoint(int32_t x, int32_t y, int32_t flags);
    void stepAlongVelocity(int32_t speed);
    void clearTargetAndStep(int32_t speed);
    void setTargetInfo(int32_t x, int32_t y, int32_t d2);
    void orbitTarget(int32_t x, int32_t y, int32_t speed, int32_t d2);
    void aimAlongAxisAtPlayer();
    void startStepInFacing();
    void aimBetweenPoints();
    bool isNearView();
    bool isWithinTouchRadius(CObject* other, int32_t a, int32_t b, int32_t c);
    bool isWithinReach(CObject* other, int32_t a, int32_t b);
    int32_t directionTo(CObject* other, int32_t kind, int32_t x, int32_t y);
    void setFrameByProgress(int32_t total, int32_t done);
    CObject* findNearType80();
    int32_t moveWithCollision(int32_t offsetX, int32_t offsetY, int32_t w, int32_t h, int32_t direction,
                              int32_t mask, int32_t flag);
    void moveOnTouch(int32_t x, int32_t y);
    void moveTo(int32_t x, int32_t y);
    void sameRowCheck(CObject* other, int32_t x0);
    void updateBehaviour(CObject* target, int32_t mode);

    // ---- objects/object_actions.cpp: actions of actors and of the player's items ----
    static bool testActionArea(CObject* actor, CObject* target, int32_t action, int32_t mode);
    static bool testPlayerActionArea(CObject* o, ObjectArray* list, int32_t count, int32_t action);
    // 1 with the chosen action in params[42], or 0 when no action area touches the target.
    int32_t chooseAttack(CObject* target, int32_t mode);
    static int32_t attackCheck(CObject* actor, CObject* target, int32_t mode);
    static void reactToHit(CObject* o, CObject* pushed, ObjectArray* list, int32_t count);
    static bool tryPullBack(CObject* o, ObjectArray* list, int32_t count);
    static int32_t useItemOnTarget(CObject* o, ObjectArray* list, int32_t count, int32_t mode);
    static int32_t moveWithSideStep(CObject* o, ObjectArray* list, int32_t count, int32_t mode);
    static void finishPlayerAction(CObject* o, ObjectArray* list, int32_t count, bool flag, int32_t mode,
                                   int32_t kind);
    static void die(CObject* o, ObjectArray* list, int32_t count, bool flag);
    static void advanceStep(CObject* o);

    // ---- objects/object_references.cpp: the rest of an object's bookkeeping ----
    // The power of an object's hit (the player's: its item's action record n, upgraded).
    static int32_t getProperty(CObject* o, int32_t n);
    static void releaseSlot(CObject* o);
    static void releasePopupSlot();
    // An enabled timed record (params[0] 1) gets its timer in params[7], its period in params[8]
    // and, with params[5] 1, its message popup in params[9]; a disabled one lets both go.
    void initTimers();
    static void pauseObjectTimers(CObject* o);
    static void resumeObjectTimers(CObject* o);
    static void updatePosition(CObject* o);
    static void computeLinkOffset(CObject* o);
    // computeLinkOffset on every object of the list.
    static void updateList(ObjectArray* list);
    static void resolveListIds(ObjectArray* list);
    // The first of the first count entries of list that is a type-5 object the object faces
    // with the player's input set to direction for the test.
    static bool hasFacingTarget(CObject* o, int32_t direction, ObjectArray* list, int32_t count);
    static CObject* findObjectInView(int32_t a, int32_t b, bool flag);
    static void setMode2(CObject* o);
    static void setMode3(CObject* o);
    static void updateLinkedTable(CObject* o);
    // The held object's swing toward the target its range factor sets.
    static void updateHeld(CObject* o);

    // ---- objects/object_state_changes.cpp: shared state changes of the per-type behaviours ----
    void startDeath();
    void startScriptedFrame();
    void setAnimFromState(int32_t m);
    void lastFrameA();
    void lastFrameB();
    void lastFrameC();
    int32_t chooseRandomAction();
    void detachFromTable();
    void setPaintEffectParams(int32_t a, int32_t b);

    // ---- objects/part_paths.cpp: geometry taken from sprite data ----
    static constexpr int32_t kEffectInstanceSprite = 35;
    // Per animation and part, the part's position at each anim-frame and its speed toward the
    // next one, in the range entries from params[69] on.
    void buildPartPaths();
    // Rectangle record k of the current anim-frame as (x, y, w, h) in the sprite's shared rectangle.
    IntArray* getFrameRectRecord(int32_t k);
    static void paintColourRect(javax_microedition_lcdui_Graphics* g, IntArray* record, int32_t x, int32_t y);

    // ---- objects/player_actions.cpp: the start of a player action ----
    // Starts player action kind k (-1: none): the combo window, the key reset and the sound cue.
    static void startAction(int32_t k);

    // ---- objects/player_animation.cpp ----
    static void selectAnimation(ASpriteInstance* instance, int32_t offset);
    static void selectAnimationAuto(ASpriteInstance* instance) { selectAnimation(instance, -1); }
    static int32_t setPlayerAnimFromPair(CObject* o, int32_t n, int32_t loops);
    static int32_t itemAnimBase(int32_t base, int32_t kind, int32_t d);
    // Item offsets into the second sprite's numbering and the overlay bases, by item.
    static int32_t itemNumberOffset(int32_t item);
    static int32_t itemOverlayBase(int32_t item);
    static void setInput(int32_t direction);
    static void restartTimer(CObject* o, int32_t direction);
    static void turnPlayer(int32_t kind, CObject* o);
    static void setJumpSpeeds();
    static void setTargetSpeed(ASpriteInstance* instance, CObject* target, int32_t id);
    // In the arc sub-state: one step of the arc (play mode 2) or of the approach; returns outMask
    // with the step's direction bits.
    static int32_t clampPlayerStep(CObject* o, int32_t mask, int32_t step, int32_t outMask);

    // ---- objects/player_box.cpp: the player's box against the collision cells ----
    // The player's box (s_boxWidth ...) placed at an object's position; true = blocked.
    static bool isBoxBlocked(CObject* o);
    static bool isBoxBlockedAt(int32_t x, int32_t y);
    static bool isBoxBlockedAtMask(int32_t x, int32_t y, int32_t mask);
    static bool isBoxBlockedMask(CObject* o, int32_t mask);
    // The player box's leading edge in the direction, `distance` beyond it.
    static bool collidesInDirection(CObject* o, int32_t direction, int32_t mask, int32_t distance, bool all);
    static int32_t hitTestDirectional(CObject* object, CObject* attacker, int32_t direction);
    static bool probeCellForHeld(int32_t direction, int32_t n);
    // The object's target marks as if it stood one cell further; its position is kept.
    static void probeBoxShifted(CObject* o, int32_t direction);
    // Whether every cell of the row beyond the box (below or above) carries the ledge bit.
    static bool isEdgeClear(CObject* o, int32_t direction, bool ignoreLevelMask);
    // Moves the object so that its box stands just past the end of the ledge under it; returns
    // that cell edge, -1 when nothing moved.
    static int32_t snapBeyondEdge(CObject* o);
    static bool canStandAfterStep(CObject* o, int32_t state, int32_t facing);
    // Adds to s_moveDirection the side-step that slides a blocked straight move around a corner.
    static void slideAroundCorner(CObject* o);
    static void snapToCellEdge(CObject* o, int32_t direction);

    // ---- objects/pool_slots.cpp: free slots of the pools, the group tables and the layer member lists ----
    static int32_t addToGroupSlot(CObject* o, CObject* owner);
    static int32_t addToGroupUnique(CObject* o, CObject* owner);
    static bool isFinishedByAction(CObject* o);
    static CObject* findLastFinishable(CObject* o);
    static CObject* findReadyGroupMember(CObject* o);

    // ---- world/cinematics.cpp: cinematic sequences ----
    // Records on an object of type 1 or 3 (params[16]) the cinematic track that drives it.
    static void setCinematicTrack(CObject* o, int32_t track);

    // ---- world/map_movement.cpp: boxes moving against the cell grid ----
    // The box (left offset a, top offset c, w x h pixels) at the object's position: 1 when it may
    // move, 0 when blocked; cells tested with flags without bit 0x10000.
    static bool canMoveTo(CObject* o, int32_t a, int32_t c, int32_t w, int32_t h, int32_t flags);
    // Moves the object out of blocked cells along the mask's directions, one axis kept (the nearer
    // move); returns the mask with that axis' bits cleared, 0x200000 when the cells just ahead are
    // blocked (checkAhead).
    static int32_t clampMoveToBlocked(CObject* o, int32_t a, int32_t c, int32_t w, int32_t h, int32_t mask,
                                      int32_t layer, int32_t checkAhead);
    // The difference of the cell heights across the box's edge in direction dir (0 for no direction).
    static int32_t groundProbe(int32_t x, int32_t y, int32_t dir, int32_t w, int32_t a, int32_t h, int32_t c);

    // ---- world/world_queries.cpp: draw-order keys, ids resolved after loading, directions ----
    // Draw-order keys of the player (its facing tile) and of type-69 objects.
    int32_t getFacingTile();
    int32_t getDrawOrderKey();
    // params[3], an id of 1 or more, becomes the index of that object in s_type20Objects (or the
    // layer objects), -1 when none.
    static void resolveEntryIdParam(IntArray* params);
    static void resolveObjectIdParam(IntArray* params);
    // The direction a moving object (params[0] 1) goes: by its velocity's larger axis, or toward
    // the other object's back when it flies sideways in side view.
    static int32_t getMoveDirectionCode(CObject* o, CObject* other);
    // True when o faces a member of its group of type key (scanned from the last member down).
    static bool getNextFrameIndex(CObject* o, ObjectType key);
    // Collision kinds 2 and 3: the range scale (params[26]) times the speed factor of its path
    // point (params[23]); 0 for others.
    static int32_t getRangeFactor(CObject* o);

    // False when the leading edge of the box (x, y, w, h) in the direction (its corners without
    // one) lies inside o's cell box.
    static bool probeLeavesBox(int32_t direction, CObject* o, int32_t x, int32_t y, int32_t w, int32_t h);
    // other can be interacted with and the player faces it from o.
    static bool isFacing(CObject* o, CObject* other);

    // ---- world/world_operations.cpp: action records ----
    // Grows o's params by 17 (+ n values, + 3 for a mover record "3") for the action record at
    // data[offset] (code '3' or '4', count n, n little-endian shorts); returns the offset after it.
    // Replaces the params array: re-read it afterwards.
    static int32_t parseActionData(CObject* o, int32_t kind, ByteArray* data, int32_t offset);
    // Mode 0: the active time of o's emitter entry (params[7]) ends and params[5] = value; mode 1:
    // that emitter stops and params[5] = 0. Either way params[7] becomes -1.
    static void setLinkState(CObject* o, int32_t mode, int32_t value);

    // ---- world/load_plan.cpp: the collecting mode of the objects' load scripts ----
    // Marks in `ids` (byte[120]: per sprite id its slot) and `selectors` (byte[60][10][3]) what the
    // object shows, handing out slots from nextSlot; returns the next free slot. With `flags`
    // (byte[120]) a sprite the object needs whole is marked 4.
    static int32_t runScript(ByteArray* ids, ByteArray* flags, int32_t nextSlot, ObjectArray* selectors, CObject* o);

    // ---- world/script_support.cpp: an object moved onto its linked entry ----
    // A type-15 record moves to its linked entry.
    static void warpToLinkedEntry(CObject* o);

    // ---- actors/player_attacks.cpp: attacks, items and timed prompts ----
    // The player's attack starts, or restarts in state 7 (a pending interaction ends).
    static void remove(CObject* o);

    // ---- actors/player_support.cpp: small operations on the player ----
    // The attack sequence of the selected item and attack kind from its first step.
    static void resetSequence();
    static bool canPlayerMoveSide();
    static bool canPlayerFit();
    // Down a cell at a time while the box is blocked (never below the grid's last row), then the
    // y snapped to its cell's top.
    void tryMove(int32_t offsetX, int32_t offsetY, int32_t w, int32_t h, int32_t mask);
    // The free space around the object that an attack or a held item reaches (Game's
    // interaction rectangle).
    static void measureClimbSpace(CObject* o);
    static bool checkGroundBelow();
    // The pushed vehicle's control step (this is the vehicle).
    void updateControlledMode();
    // The target's state animation and, for n >= 0, the source frame's effect n at the target.
    static void emitStateEffect(CObject* source, CObject* target, int32_t state, int32_t n);

    // ---- actors/contact.cpp: weapon boxes, frame-box overlaps, perception and aimed shots ----
    // An actor dying (state 5, sub-state 0) or an object whose instance is on screen.
    static bool isActiveOrVisible(CObject* o);
    static void clearInteraction(CObject* player);
    // A shot at the nearest target of the list, or straight ahead without one.
    static void shootAtNearest(CObject* shooter, ObjectArray* list, int32_t kind, int32_t count);
    // The rectangle (pixels) against the list's hittable entries (or `target` without a list).
    // check 1: every entry met that files into actor's hit row counts (an actor is flagged in
    // params[17]); check 0: the first entry met in actor's line of sight. 1 on contact.
    static int32_t resolveContact(CObject* actor, CObject* target, ObjectArray* list, int32_t countOrMode, int32_t x,
                                  int32_t y, int32_t w, int32_t h, int32_t check);
    // The selected item's weapon box of attack step `step`, turned to the direction, meets the
    // target's collision rectangle.
    static int32_t onHitBy(CObject* player, CObject* target, int32_t step, int32_t direction);
    static int32_t resolveHitFromFront(CObject* player, CObject* target);
    static bool hasLineOfSight(CObject* a, CObject* b);
    // The interacting actor (not kind 8) of the list nearest to a frame box of o that it meets.
    static CObject* findNearestHit(CObject* o, ObjectArray* list, int32_t count);
    // A frame box of a meets b's collision rectangle.
    static bool collideWith(CObject* a, CObject* b);
    // a turns toward b by the larger axis of their distance, then takes its state's animation.
    static void touches(CObject* a, CObject* b);
    // a faces b along their common row (the player only where it can be met there), else by the
    // sign of its velocity (params[19]); then its state's animation.
    static void sameRowReact(CObject* a, CObject* b);

    // ---- actors/object_events.cpp: the event handler of fighting objects and the damage they take ----
    // Moves o's state (params[14], [15]) on the event and re-selects its animation; true only when
    // event 9 replaced o's params array (re-read it).
    static bool onEvent(int32_t event, CObject* o);
    // Alerted (event 0) unless restricted and the kind does not react while acting.
    static void alert(CObject* o, bool restricted);
    static void calm(CObject* o);
    // Driven back toward the attacker's position over the current animation (event 3).
    static void recoilFrom(CObject* o, CObject* attacker);
    static void launchFrom(CObject* o, CObject* attacker);
    static void signalWithAnim(CObject* o, int32_t anim);
    // The hit reaction of an actor: one hit per kind until its flags are reset.
    static void takeHit(CObject* o, int32_t damage, CObject* attacker, int32_t hitKind, int32_t mode,
                        int32_t direction);
    static void kill(CObject* o, int32_t anim);

    // ---- actors/play_screen.cpp: play-screen services ----
    // Script events 0-3 on an object; offset is the command's position in the script bytes.
    static void handleEvent(CObject* o, ByteArray* script, int32_t event, int32_t offset);
    // A circling flyer's (type 86) waypoint run from its current point toward its alternate one.
    static void startWaypointRun(CObject* o);
    // One frame of arc movement at radius 70.
    static void moveAtSpeed70(CObject* o, int32_t limit, int32_t sign, int32_t startAngle, int32_t shrink, int32_t cx,
                              int32_t cy);

    // ---- actors/waypoints.cpp: waypoint slots, arcs, straight runs, path segments, movement scripts ----
    // The current slot becomes the first used one from `first` on in the slot row; with none left the
    // object ends (type 86: AI mode 2; others params[5] = 2, out of their table).
    static void updateSlots(CObject* o, int32_t first);
    // One frame of an arc of +-limit (degrees << 14) around (cx, cy) pixels; past its end the object
    // is put on its end point and the next slot is taken.
    static void moveBySpeed(CObject* o, int32_t limit, int32_t sign, int32_t startAngle, int32_t radius,
                            int32_t shrink, int32_t cx, int32_t cy);
    // One frame of a straight run at 100 px/s times the unit vector (vx, vy) to the pixel (tx, ty).
    static void moveStep(CObject* o, int32_t vx, int32_t vy, int32_t tx, int32_t ty);
    // The slot flyer back on the start point, from its first slot.
    void clearTimers();
    // Aimed at the return point, from the first slot.
    static void resetSlots(CObject* o);
    // params[from..to] = new emitter entries of `kind` owned by o.
    static void createKindObjects(CObject* o, int32_t from, int32_t to, int32_t kind);
    static void clearTarget(CObject* o);
    static void fitWidthToFrame(CObject* o);
    // On its path point (params[3]), then the route step from there.
    static void applyPathSegment(CObject* o);
    // One frame of a path follower toward its target point.
    static void followPathSegment(CObject* o);
    // A mover centred on its start point (params[6]) with its sprite, footprint and cell mask.
    static void updateMovementScript(CObject* o);
    // Releases the seven listed objects 150 ms apart, then the end points react.
    static void updateLaunchSequence(CObject* o);
    // One step toward (x, y) (fixed point): without a route (params[48] < 0) straight at it and a
    // route requested to a goal near it; with one along its points, released at its end.
    void followPathStep(int32_t x, int32_t y);

    // ---- actors/projectiles.cpp: shots launched into the projectile pool ----
    // A shot from this object's box edge in the direction code's direction.
    void shootInDirection(int32_t anim, int32_t damage, int32_t direction);

    // ---- actors/collision_rects.cpp: collision rectangles by type, contact and span tests ----
    // Game::collisionRects.s_collisionRect, filled for types 0, 5, 21, 62, 84 and 87; any other type
    // leaves the previous result.
    static IntArray* getCollisionRect(CObject* o);
    static bool isLinkedNearView(CObject* o);
    static bool isLinkedOnScreen(CObject* o);
    static bool isEnabledNearView(CObject* o);
    static bool isTouchingPlayer(CObject* o);
    // The cell under o is blocked, or a selectable actor of the display list stands on it.
    static bool isBlockedOrCrowded(CObject* o);
    // The instance rectangle meets an area (int x, y, w, h) of s_type70Objects.
    static bool intersectsAreaList(CObject* o);
    static bool spansPathPointX(CObject* o, int32_t n);
    static bool spansX(CObject* o, int32_t x);
    // True when this object (with params[21] set) newly overlaps the player's box while nothing is
    // attached; detaches the player from it once they no longer overlap.
    bool updatePlayerAttachment();
    // Attaches the player to the first platform under the bottom edge of its box, or to nothing.
    static void findNearestInView(CObject* o);

    // ---- actors/object_drawing.cpp: object painters by type, the display-list filter, markers ----
    // Types 80-88: their own painters, the plain instance for 84 and 85, nothing for the others.
    static void paintByKind80To88(javax_microedition_lcdui_Graphics* g, CObject* o);
    // The player: clip, state decorations, glow and held-object overlays around its instance;
    // leaves the proximity square at its position.
    void paintWithShadow(javax_microedition_lcdui_Graphics* g);
    // Registers the player's boxes (and its glow's) against the foreground cells.
    void paintLayered(javax_microedition_lcdui_Graphics* g, int32_t region);
    // Actors: the instance under the pixel effects of its state and action, its hit direction
    // marker and its combat marker.
    void paintByType(javax_microedition_lcdui_Graphics* g);
    void paintFrameAndCheckRegion(javax_microedition_lcdui_Graphics* g, int32_t frame, int32_t x, int32_t y,
                                  int32_t flag);
    // The chain line of player state 22 from the item's anchor to the chain's end.
    static void paintChain(javax_microedition_lcdui_Graphics* g, CObject* o);
    // Files the objects of list[0..count) that pass their type's visibility test.
    static void filterDisplayList(ObjectArray* objects, int32_t count);
    // Creates (on screen and visible) or releases (otherwise) the four markers in params[49..52].
    static void updateMarkers(CObject* o);

    // ---- actors/update_dispatch.cpp: the per-frame update and the set-up of an object by its type ----
    void update();
    // Types 80-88.
    void updateCharacter();
    void setUpCharacter();

    // ---- actors/placement.cpp: pushing, freeing and placing objects ----
    // Pushed sideways out of the pusher's way; crushed (event 4) when both sides are walls.
    static void pushAway(CObject* o, CObject* pusher);
    // 0 when o's box is free; otherwise o moves to the nearest free cell up, down, right or left
    // of its centre (cells with a bit of passMask are looked past) and the result is 1.
    static int32_t findFreeCellAround(CObject* o, int32_t halfWidth, int32_t halfHeight, int32_t w, int32_t h,
                                      int32_t passMask);
    // Mode 1: o on ref's position, a pixel off toward the player's facing; mode 2: beside ref.
    static void positionRelativeTo(CObject* ref, CObject* o, int32_t mode, int32_t anim);
    static void positionRelativeToWrapper(CObject* ref, CObject* o, int32_t mode, int32_t anim);
    // 1 when o fell into a hole (event 4) or, swimming, may move on (event 12); a stuck o goes back
    // to (oldX, oldY) (fixed point).
    static int32_t fallCheck(CObject* o, int32_t oldX, int32_t oldY);
    static int32_t fallCheckSwim(CObject* o, int32_t oldX, int32_t oldY);
    // The move mode from the cell under o (a side-on cell: 2, snapped or moved free; else 0).
    static void updateMoveMode(CObject* o);
    // Off the ledge edge its instance overhangs.
    static void nudgeOffLedge(CObject* o);

    // ---- actors/life_cycle.cpp: life cycles and the small per-type behaviours ----
    // Off: no sprite, kind 0, the timers of params[1] and [5] freed, off its mover.
    static void detach(CObject* o);
    // The staged countdown of the three parts params[11..13] starts (2250 ms) with its panel.
    void reappear();
    // Only in state 1: opens parts are hurt; a stage ends when params[20] falls below its share.
    static void applyStagedDamage(CObject* o, int32_t amount);
    static void randomWander(CObject* o, int32_t property);
    // Every member of the group (params[12]) let go, last first; the group's rows all null.
    static void releaseGroupMembers(CObject* o);
    static void dropFromSky(CObject* o, int32_t property);
    // Emitter entries (template 0, animation 260) at the rectangle items of o's frame, or of its
    // attached object's, whose last item takes template 8 with its own animation.
    static void createAtFrameItems(CObject* o);
    static void createAtLinkedFrameItems(CObject* o);
    // The 16-bit value at bytes[offset + 4] handed to applyValue (flag 0 only).
    static void applyScriptWord(CObject* o, ByteArray* bytes, int32_t flag, int32_t offset);
    // Per-type updates: 18, 61, 62 and 63, 301, 302; set-ups of 81 and 84.
    static void updateAttachedEmitter(CObject* o);
    static void updateActivation(CObject* o);
    // A charge column (type 61) fired at pays out what it has gathered (a full column its whole
    // count, one still charging its share) and goes back to idle; the count is measured against
    // the gauge of `player`.
    void payOutCharge(CObject* player);
    static void updateGroupCounted(CObject* o);
    static void updateHomingPickup(CObject* o);
    static void updateWhenVisible(CObject* o);
    static void findTemplateIndex(CObject* o);
    static void resetState(CObject* o);
    // An event script's hit on a level object: kinds 2 and 3 the platform actions, others onHit.
    static void applyScriptHit(CObject* o, int32_t kind);
    // params[32]: the frame of animation 74 stretched over the distance to the rail's end.
    static void updateStretchFrame(CObject* o);
    static void trackHeight(CObject* o);
    // The instance rectangle of the attached object params[23] (null without one).
    static IntArray* getLinkedRect(CObject* o);

    // ---- actors/actor.cpp: the actor (type 5) ----
    // The type-5 update; it animates the actor itself. List B holds the player it aims at.
    void updateActor(ObjectArray* listB, int32_t countB, ObjectArray* listA, int32_t countA);
    // State 5: a burst every frame (death kind 2); the finishing steps once the animation ends.
    void updateDeath();
    // True when the action of state 1 is over.
    bool doActorAction(ObjectArray* listB, int32_t countB, ObjectArray* listA, int32_t countA);
    // True when the push stopped this frame (blocked, or both velocities 0).
    bool pushStep();
    // This is a group counter record: one member gone; completes once enough are.
    void decrementGroup();
    static void completeGroup(CObject* record);

    // ---- actors/triggers.cpp: trigger records that watch the player or the world and start event scripts ----
    // Trigger records, types 22-27, 29-33 and 36 (x, y in pixels); a record whose element 0 is not
    // 1 does nothing.
    void updateTrigger(ObjectType type, IntArray* params, int32_t x, int32_t y, int32_t id);
    static void updateTouchTrigger(IntArray* record, int32_t x, int32_t y);
    void updateTimerTrigger(IntArray* record);
    static void updateExitTrigger(IntArray* record, int32_t x, int32_t y);
    static void updateCountTrigger(IntArray* record);
    static void updateCountTriggerB(IntArray* record);
    static void updateConditionTrigger(IntArray* record);
    static void updateInteractZone(IntArray* record, int32_t x, int32_t y);
    static void updateReadZone(IntArray* record, int32_t x, int32_t y, bool entered, bool inside);
    static void updateTalkZone(IntArray* record, int32_t x, int32_t y, bool entered, bool inside);
    static void updateEnterLeaveTrigger(IntArray* record, int32_t x, int32_t y);
    static void updateIdTrigger(IntArray* record, int32_t id);
    static void updatePlateTrigger(IntArray* record);

    // ---- actors/boss.cpp: the boss character in phases (type 80) ----
    // The phase routine, then the stretch frame that keeps the linked parts in place.
    void updateKind80();
    // Phase 0, new attack and aim timers, both attacks allowed, on no part, animation 1, the
    // linked parts off the map.
    void resetForLevelStart();
    void bossLeap();
    void bossApproach(int32_t range);
    void bossChooseAttack();
    void bossRecover();
    void bossSmash();
    void bossGrab();
    void bossStruggle();
    void bossStomp();
    void bossPreFinish();
    void bossFinish();
    void bossFinishFailed();
    void finishKeySteps(int32_t direction);
    bool finishLastSteps();
    void dropDebris(CObject* source);
    static void noteStruggleKeys();
    static bool barePartAt(int32_t x);
    static bool anyPartInMode(int32_t mode);

    // ---- actors/boss_phases.cpp: the boss's phase changes, leaps and script commands ----
    // Leaves the old phase (params[9]) and enters m, each with its action.
    void setPhase80(int32_t m);
    void leaveGrab();
    // A leap of `duration` ms whose frame centre lands on pixel x; then landingPhase. side -1
    // keeps the default facing side. The routines the phases name startChargeTo and startMoveTo.
    void leapToX(int32_t x, int32_t duration, int32_t landingPhase, int32_t side);
    void leapToXDefault(int32_t x, int32_t duration, int32_t landingPhase) { leapToX(x, duration, landingPhase, -1); }
    void leapToPoint(int32_t point, int32_t duration, int32_t kind, int32_t side);
    // A leap to x, or beside the object of the frame list the boss overlaps.
    void leapToXAvoiding(int32_t x, int32_t duration, int32_t landingPhase);
    void leapToPlayer(int32_t kind);
    // Event-script command 165 or 181 on the boss (p: the command word's position).
    void scriptBossCommand(int32_t script, int32_t command, int32_t p, bool immediate);

    // ---- actors/characters.cpp: the encounter characters (types 81, 83-86, 88) and the AI modes ----
    // Type 81: in mode 1 it lets the boss land on it and moves its platform.
    void updatePlatformPart();
    void followBoss();
    static void dropPlatform(CObject* boss, CObject* part);
    // Type 83: its 19 movers step together once all have arrived.
    void updateScriptedCharacter();
    void stepMovers(bool reset);
    void resetScriptedObject(int32_t anim, int32_t loop);
    void setUpScriptedCharacter();
    // Type 84: the command rows given to the three linked parts; its death script.
    void updatePartController();
    void partControllerStep();
    void loadCommandRows(int32_t place);
    void partControllerDie();
    // Type 85: the one-shot routine of its selector (params[12]).
    void updateAnimatedPart();
    void partIntro();
    void partStrike();
    void partStrikeB();
    // Types 86 and 88: the slot patterns; 86's re-plan and timed chase.
    void updateCirclingFlyer();
    void updateSlotFlyer();
    void circleBySlot();
    void circleBySlotB();
    void flySlotPattern(int32_t slot);
    void replan();
    void timedChase();
    void resetAiMode();
    void runReplanScript();
    // Damage to the player from every box (module) of the current frame that touches its box.
    void hurtPlayerByFrame();
    void hurtPlayerByModules();

    // ---- actors/hazards.cpp: hazards, hit areas and rectangle hits ----
    // Type 20: its frame boxes hurt the player, once per box touching it; still in sub-state 5.
    void updateHurtFrame();
    // Type 21: the carrier's frame boxes hit both hit lists until the carrier holds its last frame.
    void updateLinkedHitBoxes();
    // An area record (x, y in pixels): kind 2 sets the zone value, kind 3 hits what stands in it.
    static void updateArea(IntArray* record, int32_t x, int32_t y);
    // Event 13 of strength 2 on each hittable object of list[0..count) whose collision rectangle
    // meets the rectangle (pixels; touching edges count).
    static void hitListInRect(ObjectArray* list, int32_t count, int32_t x, int32_t y, int32_t w, int32_t h,
                              CObject* source);
    static void hitObjectsInRect(int32_t x, int32_t y, int32_t w, int32_t h, CObject* source);

    // ---- actors/shots.cpp: shots in flight and throwable objects ----
    // Type 300: one frame of flight; the impact routine ends it.
    void updateProjectile();
    // Ends a shot: the impact effect at its place, the owner (an index of the type-5 list) moved
    // there and told (event 4), the shot no longer drawn.
    void restartEffect();
    // Type 305: resting, breaking, lifted or flying.
    void updateThrowable();
    // The player lifts this resting throwable.
    void liftThrowable(CObject* player);
    static void hitObject(CObject* target, CObject* source, int32_t event, int32_t strength, bool flag);

    // ---- actors/movers_pickups.cpp: path movers and item pickups ----
    // Type 50: along its route while props move, its crumbling (kind 51), its animation.
    void updatePathProp();
    void movePropOnPath();
    // Carries the riders of rider list `list` by (dx, dy) pixels.
    void moveMover(int32_t dx, int32_t dy, int32_t list);
    // The player pushed out of this prop's cells along its step (dx, dy, pixels), or crushed
    // (state 6) when the push is blocked; a climb it runs into has its start moved by the step.
    void crushCheck(int32_t direction, int32_t dx = 0, int32_t dy = 0);
    void updateCrumbling();
    void crumbleImpact();
    // Type 69: waiting for the player's touch, then presented.
    void updatePickup();
    void waitForPickup();
    void startPickup();
    void presentPickup();
    // Mode 0 waits again (the instance reset), mode 1 presents at once.
    void setPickupMode(int32_t mode);

    // ---- actors/linked_parts.cpp: the part controller and small state operations of level objects ----
    // The controller's command to its three parts (params[11..13]); 0 when the needed part is not
    // ready (nothing changes), else 1.
    int32_t commandLinkedParts(int32_t mode);
    // An actor's action (state 1) and timed state (14).
    void startAction();
    void startTimedState();
    void advanceStage();
    // Type 85's set-up.
    void advanceAnimation();
    void startShake();
    static void stopShake();
    void setPhase(int32_t p);
    void notify();
    void applyValue(int32_t e);
    void enterLinkedMode();
    void restartTimer16();
    static void startPhaseTimer(CObject* o);
    void updatePhaseA();
    void updatePhaseC();
    bool hitTestOwnBox();
    bool isBlockedOnAxis(int32_t dir);
    void bindIfType83();
    void armLinkedHit();

    // ---- actors/hits.cpp: hits, the player's damage, its attack step and the push ----
    // The attack boxes of the instance's current frame hit the hittable objects of list[0..count).
    // The rectangle items of the instance's current frame.
    static int32_t frameItemCount(ASpriteInstance* instance);
    static void applyAttackBoxes(CObject* attacker, ASpriteInstance* instance, ObjectArray* list, int32_t event,
                                 int32_t strength, int32_t count, bool flag);
    static void applyAttackBoxesFlag(CObject* attacker, ObjectArray* list, int32_t event, int32_t strength,
                                     int32_t count, bool flag);
    static void actOnList(CObject* attacker, ObjectArray* list, int32_t event, int32_t strength, int32_t count);
    static void playerAttackStep(CObject* player, ObjectArray* list, int32_t count, int32_t step);
    // One hit on a target, by the target's type.
    static void applyHit(CObject* target, CObject* source, int32_t event, int32_t strength, int32_t x, int32_t y,
                         int32_t w, int32_t h, bool flag);
    static void damagePlayer(CObject* player, CObject* source, int32_t damage, int32_t dir, int32_t kind,
                             int32_t mode);
    static void hurtPlayerTopView(CObject* player, CObject* source, int32_t damage, int32_t dir, int32_t kind,
                                  int32_t mode, bool guarded);
    static void hurtPlayerSideView(CObject* player, CObject* source, int32_t damage, int32_t dir, int32_t kind,
                                   int32_t mode, bool guarded);
    // The per-frame step of attack state 7.
    static void finishPlayerAttack(CObject* player, ObjectArray* list, int32_t count);
    // The player airborne (carried, thrown or falling) with a horizontal extent a and a height b.
    static void enterPlayerState25(CObject* player, int32_t a, int32_t b);
    static void enterPlayerState25Default(CObject* player) { enterPlayerState25(player, 192, 128); }
    // Pushes the player one step out of what overlaps its box, along dir. True when the way was
    // blocked (the move's 0x200000 bit): the player could not be pushed clear, and a prop that
    // pushes it is crushing it. False when it moved clear, or when its state takes no push.
    static bool pushPlayer(CObject* player, int32_t dir, bool settle);
    static bool testLedge(CObject* player);

    // ---- actors/riders.cpp: a mover's riders and the route steps of movers and path followers ----
    // The riders of this mover.
    void dropRiders();
    void releaseRiders();
    static void dropRiderPlayer(CObject* platform, CObject* player);
    // Route steps of path followers (params[10..15]) and movers (params[21..27]).
    void stepPathSegment(int32_t point);
    void moverForward();
    void moverBackward();
    void triggerKind51Hit();
    void scriptRestartMovement(int32_t script, int32_t value);

    // ---- actors/object_records.cpp: footprints, box and edge tests, riders of movers ----
    // The actor's body box (kind columns 33 and 34) may move where it stands.
    bool canMoveWithBodyBox();
    // Type 87's set-up: marks the cells of its footprint (params[8] wide, params[9] high, above
    // its anchor cell) occupied in the world grid.
    void stampFootprint();
    // Leaves the rider list it is in and, with a mover, joins the mover's.
    void attachToMover(CObject* mover);
    static bool isAreaPlaceFree(IntArray* rect, int32_t x, int32_t y, CObject* o);
    bool isBoxFree();
    // The edge of the footprint in direction dir is blocked for mask (in play mode 2, a horizontal
    // move over a gap counts as blocked); no direction: true.
    bool isBlockedFor(int32_t dir, int32_t mask);
};

namespace mrc {
// Registers CObject's statics, its initialiser, its class factory and the framework's
// object-instance hook, with the game's blocks of object lists, tables and saves; idempotent.
void registerObjectClasses();
}  // namespace mrc
