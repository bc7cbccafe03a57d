/*
 * Exercises the object factories: fixed pools, an owner's tile-layer children, objects spawned
 * from a list and a record, type-ten, template and sign or pick-up objects, an owner's parts, and
 * the reset that puts objects on path points. Each test first fills the shared game statics it
 * needs through the world fixture: timers, range and summary tables, HUD instances and type
 * records. It then calls a factory and checks type, id, sprite position, animation state and the
 * exact params array. The timer system is initialised before any factory that takes timers.
 */
#include <gtest/gtest.h>

#include <set>
#include <tuple>
#include <vector>

#include "framework/core/game_timers.h"
#include "game/flow/game_table_statics.h"
#include "game/flow/object_list_statics.h"
#include "game/flow/state_statics.h"
#include "game/objects/cobject_statics.h"
#include "game/objects/level_setup_statics.h"
#include "runtime/lang/construct.h"
#include "tests/game/world_fixture.h"

namespace {

using Ints = std::vector<int32_t>;

class ObjectFactoriesTest : public mrc::test::WorldTest {
protected:
    // A null array converts to an empty vector, so an object without params compares equal to
    // Ints{}.
    static Ints ints(IntArray* a) { return isNull(a) ? Ints{} : Ints(a->elements(), a->elements() + a->length); }
    // Unchecked index and cast; callers keep i below list->length.
    static CObject* at(ObjectArray* list, int32_t i) { return static_cast<CObject*>(list->elements()[i]); }
    // loops -1 with step 1 is what the tests treat as a started animation; pooled and child
    // sprites must not show it.
    static bool animStarted(ASpriteInstance* s) { return s->loops == -1 && s->step == 1; }
};

TEST_F(ObjectFactoriesTest, PoolsHoldTheirFixedObjectsWithFreeMarkers) {
    // The tile pool takes the refill timer, so timers must exist before the pools are built.
    Game::initTimers(0);
    Game::stateStatics.hudInstances = om()->newObjectArray(mrc::kClass_CObject, Game::kInstanceSlots);
    // Instance 13 must already exist because the tile pool configures it; with no sprite its
    // lastFrame stays -1.
    Game::stateStatics.hudInstances->elements()[13] =
        mrc::newConstructed<ASpriteInstance>(static_cast<ASprite*>(nullptr), 0, 0, static_cast<ASpriteInstance*>(nullptr));
    // entries is the pool length, id and type the expected values for every entry, and length and
    // initial the expected params of each entry.
    struct Case {
        const char* name;
        ObjectArray* (*make)();
        int32_t entries;
        ObjectType type;
        int32_t id, length;
        Ints initial;
    };
    const Case cases[] = {
        {"projectiles", &Game::createObjectPool20, 20, ObjectType::kShot, -1, 19, Ints(19, 0)},
        {"directional", [] { return Game::createObjectPoolB(77); }, 5, ObjectType::kThrowable, 77, 13, Ints(13, 0)},
        {"tile objects", &Game::createObjectPoolC, 30, ObjectType::kHomingPickup, -1, 9, Ints(9, 0)},
        {"table objects", &Game::createObjectPool10, 10, ObjectType::kHitEffect, -1, 3, Ints(3, 0)},
        {"effects", &Game::createObjectPool15, 15, ObjectType::kEffect, -1, 11,
         Ints{0, -1, 0, 0, 0, -1, 0, 0, 0, 0, 0}},
        {"emitters", &Game::createObjectPool30, 30, ObjectType::kParticleEmitter, -1, 1, Ints{-1}},
    };
    for (const Case& c : cases) {
        ObjectArray* pool = c.make();
        ASSERT_NE(pool, nullptr) << c.name;
        ASSERT_EQ(pool->length, c.entries) << c.name;
        for (int32_t i = 0; i < pool->length; ++i) {
            CObject* o = at(pool, i);
            ASSERT_NE(o, nullptr) << c.name;
            EXPECT_EQ(o->m_type, c.type) << c.name;
            EXPECT_EQ(o->m_id, c.id) << c.name;
            // The effect pool marks slots 1 and 5 with -1; the emitter pool has a single -1 slot.
            EXPECT_EQ(ints(o->m_params), c.initial) << c.name << " entry " << i;
            ASSERT_NE(o->m_sprite, nullptr);
            EXPECT_EQ(o->m_sprite->sprite, nullptr);
            EXPECT_EQ(o->m_sprite->x, 0);
            EXPECT_EQ(o->m_sprite->y, 0);
            EXPECT_FALSE(animStarted(o->m_sprite)) << c.name;  // no start animation
            if (i > 0) {
                // Each entry needs its own params array, or changing one entry would change its
                // neighbours.
                EXPECT_NE(o->m_params, at(pool, i - 1)->m_params) << c.name << ": shared params";
            }
        }
    }
    // The tile pool also sets up the refill timer, the shadow index and HUD instance 13.
    EXPECT_EQ(CObject::statics.s_shadowIndex, -1);
    EXPECT_GE(CObject::statics.s_refillTimer, 0);
    EXPECT_TRUE(Game::isTimerSet(CObject::statics.s_refillTimer));
    auto* hud = static_cast<ASpriteInstance*>(Game::stateStatics.hudInstances->elements()[13]);
    EXPECT_EQ(hud->anim, 2);
    EXPECT_EQ(hud->loops, -1);
    EXPECT_EQ(hud->lastFrame, -1);  // no sprite
}

TEST_F(ObjectFactoriesTest, ChildrenTakeTheirIdsAfterTheRangeEntriesTheyOwn) {
    // Runs once with no counts (total 0) and once with {2, 0} (total 2).
    for (const Ints& counts : {Ints{}, Ints{2, 0}}) {
        int32_t total = 0;
        for (int32_t c : counts) total += c;
        IntArray* ownerParams = params(70);
        // Owner params hold 1000 + index, so each value copied into a child shows which owner slot
        // it came from, e.g. 1008 + 2k is owner param 8 + 2k.
        for (int32_t i = 0; i < 70; ++i) ownerParams->elements()[i] = 1000 + i;
        CObject* owner = CObject::create(5, ObjectType::kScriptedCharacter, 10, 20, ownerParams);
        IntArray* countArray = om()->newIntArray(static_cast<int32_t>(counts.size()));
        for (size_t i = 0; i < counts.size(); ++i) countArray->elements()[i] = counts[i];
        ObjectArray* layers = om()->newObjectArray(mrc::kClass_CObject, 25);
        // The range table with room for the owner's entries and one more, every value marked 77.
        Game::allocRangeTable(40 + 19 * total + 1);
        // Every short becomes 77 so that any row the call leaves alone can still be recognised.
        for (int32_t r = 0; r < Game::tables.s_rangeEntries->length; ++r)
            for (int32_t e = 0; e < 7; ++e) JArray::setShort(static_cast<JArray*>(JArray::getRef(Game::tables.s_rangeEntries, r)), e, 77);
        // Children go into layers from slot 3 and take range rows from 40.
        owner->createChildren(countArray, layers, 3, 40);

        // Param 69 keeps the first range row, 40.
        EXPECT_EQ(owner->param(69), 40);
        auto range = [](int32_t r) {
            auto* row = static_cast<ShortArray*>(JArray::getRef(Game::tables.s_rangeEntries, r));
            return Ints(row->elements(), row->elements() + row->length);
        };
        EXPECT_EQ(range(39), Ints(7, 77));
        for (int32_t r = 40; r < 40 + 19 * total; ++r) EXPECT_EQ(range(r), (Ints{0, 0, 0, 0, 0, 77, -1})) << r;
        EXPECT_EQ(range(40 + 19 * total), Ints(7, 77));
        for (int32_t k = 0; k < 19; ++k) {
            CObject* child = at(layers, 3 + k);
            ASSERT_NE(child, nullptr);
            // With total 2: child 0 gets 16384 + 2 = 16386 and child 1 gets 16384 + 4 + 1 = 16389;
            // with total 0 the ids are 16384 + k.
            EXPECT_EQ(child->m_id, 16384 + (k + 1) * total + k) << "child " << k << " of T = " << total;
            EXPECT_EQ(child->m_type, ObjectType::kTileLayer);
            // Owner params 50 to 68 record the layer slot of each of the 19 children.
            EXPECT_EQ(owner->param(50 + k), 3 + k);
            // Its 15 parameters, then the 17 of an action record without data: kind 3 + k in [20],
            // no timer in [25].
            Ints expected{1007, 1, 0, 1008 + 2 * k, 0, 0, 0, -1, -1, 1, 1009 + 2 * k, 1, 0, 0, 0};
            // Indices 15 to 31 start at zero, and then the two non-zero action fields are set.
            expected.resize(32, 0);
            expected[20] = 3 + k;
            expected[25] = -1;
            EXPECT_EQ(ints(child->m_params), expected);
            EXPECT_FALSE(animStarted(child->m_sprite));
        }
    }
}

TEST_F(ObjectFactoriesTest, ObjectsFromAListContinueTheIdCounterAtTheGenerator) {
    // Only the listed indices are non-zero; record[5] is 0 for the first call, so no object is
    // added.
    IntArray* record = params(21, {{5, 0}, {8, 4}, {9, 5}, {10, 6}, {11, 7}, {15, 9}});
    Game::initTimers(0);  // the block takes two timers
    // Kind 4's packed record: column c holds 100 + c.
    Game::tables.s_summaryIndex = om()->newShortArray(5);
    Game::tables.s_summaryTable = om()->newShortArray(30);
    for (int16_t c = 0; c < 30; ++c) Game::tables.s_summaryTable->elements()[c] = int16_t(100 + c);
    ObjectArray* list = om()->newObjectArray(mrc::kClass_CObject, 2);
    list->elements()[0] = CObject::create(1, ObjectType::kActor, 0, 0, params(40));
    // Even without new members the call returns a fresh array of the same length that holds the
    // same objects.
    ObjectArray* same = Game::createObjectFromList(3, list, 555, 64, 96, record, 10);
    ASSERT_NE(same, nullptr);
    EXPECT_NE(same, list);
    EXPECT_EQ(same->length, 2);
    EXPECT_EQ(same->elements()[0], list->elements()[0]);
    // After the call record[20] holds 2.
    EXPECT_EQ(record->elements()[20], 2);

    // Three members are requested; they are appended at slots 2 to 4 after the list's two slots,
    // and slot 1 stays null.
    record->elements()[5] = 3;
    ObjectArray* grown = Game::createObjectFromList(3, list, 555, 64, 96, record, 10);
    ASSERT_EQ(grown->length, 5);
    EXPECT_EQ(grown->elements()[0], list->elements()[0]);
    EXPECT_EQ(grown->elements()[1], nullptr);
    for (int32_t k = 2; k < 5; ++k) {
        CObject* o = at(grown, k);
        // Ids continue after the last argument, 10: 11, 12, 13.
        EXPECT_EQ(o->m_id, 11 + (k - 2));
        EXPECT_EQ(o->m_type, ObjectType::kActor);
        EXPECT_EQ(o->m_sprite->getX(), 64);
        EXPECT_EQ(o->m_sprite->getY(), 96);
        // The template's values, the block its kind gives (13 + 36 long), then the generator's.
        Ints expected = {101, 102, 104, 4,  5,  105, 6,  7,  7,  9,  0,  0,  0,  125, 7,  0,  1032,
                         0,   0,   0,   0,  -1, -1,  -1, 0,  0,  0,  0,  0,  -1,  120, 1,  6,  6,
                         0,   0,   3,   6,  2,  -1,  0,  0,  0,  -1, -1, 0,  0,  -1,  -1};
        // Timer ids cannot be predicted, so they are only checked to be non-negative and then
        // copied into expected.
        EXPECT_GE(o->param(28), 0);
        EXPECT_GE(o->param(35), 0);
        expected[28] = o->param(28), expected[35] = o->param(35);
        EXPECT_EQ(ints(o->m_params), expected);
        if (k > 2) {
            EXPECT_NE(o->m_params, at(grown, k - 1)->m_params);
        }
    }
    // Each member owns its two timers: no slot is held twice, so that one member's renewal or
    // death never frees another's (or the timer of whoever took the slot next).
    std::set<int32_t> timers;
    for (int32_t k = 2; k < 5; ++k)
        for (int32_t t : {28, 35}) {
            EXPECT_TRUE(GameTimers::isTimerSet(at(grown, k)->param(t))) << k << " " << t;
            timers.insert(at(grown, k)->param(t));
        }
    // Three members with two timers each give six distinct slots.
    EXPECT_EQ(timers.size(), 6u);
}

TEST_F(ObjectFactoriesTest, TypeTenObjectsCopyTheirValuesAndAnimate) {
    IntArray* record = params(7, {{2, 5}, {3, 9}, {4, 11}, {5, 12}, {6, 3}});
    CObject* centred = Game::createObjectWithArray(100, 200, record);
    EXPECT_EQ(centred->m_type, ObjectType::kLinkedPart);
    EXPECT_EQ(centred->m_id, -1);
    EXPECT_EQ(centred->m_sprite->getX(), 102);
    EXPECT_EQ(centred->m_sprite->getY(), 204);
    // record[4] and [5] (11, 12) open the params, and record[6] (3) is both params[5] and the
    // sprite animation.
    EXPECT_EQ(ints(centred->m_params), (Ints{11, 12, 0, 0, -1, 3, 0, 0, 0, 0}));
    EXPECT_TRUE(animStarted(centred->m_sprite));
    EXPECT_EQ(centred->m_sprite->anim, 3);

    IntArray* templ = params(12, {{0, 1}, {4, -1}, {5, 6}, {9, 8}, {10, 77}, {11, 78}});
    CObject* simple = Game::createObjectSimple(7, 8, templ);
    // The template is copied, not shared.
    EXPECT_NE(simple->m_params, templ);
    // The copy is 10 long, so template slots 10 and 11 (77, 78) are dropped.
    EXPECT_EQ(ints(simple->m_params), (Ints{1, 0, 0, 0, -1, 6, 0, 0, 0, 8}));
    EXPECT_EQ(simple->m_sprite->anim, 6);
    EXPECT_TRUE(animStarted(simple->m_sprite));
}

TEST_F(ObjectFactoriesTest, TemplateTypesGainTheirExtraSlots) {
    // Extra slots for kBoss and each of the eight types that follow it, in that order.
    const int32_t extra[] = {28, 2, 0, 24, 10, 3, 22, 2, 5};
    for (int32_t k = 0; k <= 8; ++k) {  // the boss and the characters after it
        const ObjectType type = ObjectType(typeCode(ObjectType::kBoss) + k);
        IntArray* p = params(8, {{4, 1}, {7, 42}});
        CObject* o = Game::createObjectFromDef(3, type, 0, 0, p);
        EXPECT_EQ(o->m_params->length, 8 + extra[k]) << type;
        EXPECT_NE(o->m_params, p) << type;  // the grower's copy
        EXPECT_EQ(o->param(7), 42) << type;
        // When a type adds no slots, index 7 + 0 is still the original 42; otherwise the first
        // added slot is zero.
        EXPECT_EQ(o->param(7 + extra[k]), extra[k] == 0 ? 42 : 0) << type;
    }
    IntArray* kept = params(8);
    // kSpikes gains no slots, so the template array itself becomes the params.
    EXPECT_EQ(Game::createObjectFromDef(3, ObjectType::kSpikes, 0, 0, kept)->m_params, kept);

    for (auto [make, extraSlots] : {std::make_pair(&CObject::newWithFourExtraParams, 4),
                                    std::make_pair(&CObject::newWithOneExtraParam, 1)}) {
        IntArray* p = params(6, {{5, 9}});
        CObject* o = make(4, ObjectType::kSpikes, 1, 2, p);
        EXPECT_NE(o->m_params, p);
        EXPECT_EQ(o->m_params->length, 6 + extraSlots);
        EXPECT_EQ(o->param(5), 9);
    }
}

TEST_F(ObjectFactoriesTest, SignsAndPickUpsGetLengthenedCopies) {
    Game::objects.s_type18Objects = om()->newObjectArray(mrc::kClass_CObject, 4);
    IntArray* templ = params(12, {{0, 5}, {11, 3}});
    // The sign lands in s_type18Objects slot 2 and its copy gets 6 at param 11; the copy is 17
    // long, 5 more than the template, which keeps its 3.
    Game::createObjectWithParams(9, ObjectType::kEmitter, 30, 40, templ, 2, 6);
    CObject* sign = at(Game::objects.s_type18Objects, 2);
    ASSERT_NE(sign, nullptr);
    EXPECT_EQ(sign->m_id, 9);
    EXPECT_EQ(sign->m_type, ObjectType::kEmitter);
    EXPECT_NE(sign->m_params, templ);
    EXPECT_EQ(sign->m_params->length, 17);
    EXPECT_EQ(sign->param(0), 5);
    EXPECT_EQ(sign->param(7), -1);
    EXPECT_EQ(sign->param(11), 6);
    EXPECT_EQ(templ->elements()[11], 3);

    Game::levelSetup.s_typeRecords = om()->newObjectArray(mrc::kClass_ShortArray, 3);
    ShortArray* r = om()->newShortArray(16);
    Game::levelSetup.s_typeRecords->elements()[2] = r;
    // pickup[2] is 2, which selects type record 2; the record's first two values open the
    // pick-up's params.
    r->elements()[0] = 21, r->elements()[1] = 22, r->elements()[15] = 4;
    IntArray* pickup = params(10, {{2, 2}, {9, 5}});
    CObject* p = Game::createObjectWithParams7(12, 3, 4, pickup);
    EXPECT_EQ(p->m_type, ObjectType::kGaugePickup);
    EXPECT_EQ(p->m_id, 12);
    EXPECT_EQ(ints(p->m_params), (Ints{21, 22, 2, 0, 1, 0, 0, 0, 0, 5, 0, 0, 0, 0, 0, 0, 0}));
    // After the call the record's last short is 5, the same value as pickup[9].
    EXPECT_EQ(r->elements()[15], 5);
}

TEST_F(ObjectFactoriesTest, PartsOfAnOwnerWaitOffScreenOrAtTheOwner) {
    CObject* owner = CObject::create(31, ObjectType::kBoss, 50, 60, params(30, {{0, 7}, {1, 8}, {4, 13}}));
    CObject* a = owner->createPartsA(1);
    CObject* b = owner->createPartsB(2);
    CObject* c = owner->createPartsC(3);
    // Part A has -1 at params[5] and waits at x -100; parts B and C take the owner's params[4]
    // (13) at [5] with -1 at [4].
    EXPECT_EQ(ints(a->m_params), (Ints{7, 8, 0, 0, 0, -1, 0, 0, 6, 0}));
    EXPECT_EQ(ints(b->m_params), (Ints{7, 8, 0, 0, -1, 13, 0, 0, 6, 0}));
    EXPECT_EQ(ints(c->m_params), ints(b->m_params));
    for (CObject* part : {a, b, c}) {
        EXPECT_EQ(part->m_id, 31);
        EXPECT_EQ(part->m_type, ObjectType::kLinkedPart);
    }
    EXPECT_EQ(a->m_sprite->getX(), -100);
    EXPECT_EQ(b->m_sprite->getY(), -100);
    EXPECT_EQ(c->m_sprite->getX(), 50);
    EXPECT_EQ(c->m_sprite->getY(), 60);
    EXPECT_EQ(b->m_sprite->anim, 13);
    // The owner stores the arguments of the three calls at params 25, 24 and 23, in reverse order.
    EXPECT_EQ(owner->param(25), 1);
    EXPECT_EQ(owner->param(24), 2);
    EXPECT_EQ(owner->param(23), 3);
}

TEST_F(ObjectFactoriesTest, ResetPutsEachObjectOnItsPathPointAndStartsItsRoute) {
    // Points (x, y, next, wait, factor, -, previous): 0 -> 1 -> 2, where the route turns back.
    Game::tables.s_rangeEntries = rows({shorts({10, 20, 1, 0, 0, 0, -1}), shorts({30, 40, 2, 0, 0, 0, 0}),
                                        shorts({50, 60, -1, 0, 0, 0, 1})});
    ObjectArray* list = om()->newObjectArray(mrc::kClass_CObject, 4);
    for (int32_t i = 0; i < 3; ++i)
        list->elements()[i] = CObject::create(i, ObjectType::kSpikes, 0, 0, params(20, {{3, i}, {10, 2}}));
    // Without a path (point -1) an object stays where it was placed.
    list->elements()[3] = CObject::create(3, ObjectType::kSpikes, 7, 9, params(20, {{3, -1}, {10, 2}}));
    Game::resetObjectArray(list);
    for (int32_t i = 0; i < 3; ++i) {
        CObject* o = at(list, i);
        // Positions are fixed point with 14 fraction bits. Params 11, 10 and 12 come out as point,
        // mode and target: point 0 gives {10, 20, 0, 2, 1}, and point 2 gives {50, 60, 2, 3, 1}.
        EXPECT_EQ(Ints({o->m_sprite->x >> 14, o->m_sprite->y >> 14, o->param(11), o->param(10), o->param(12)}),
                  Ints({10 + 20 * i, 20 + 20 * i, i, i == 2 ? 3 : 2, i == 2 ? 1 : i + 1}))
            << i;
    }
    CObject* still = at(list, 3);
    // Point -1 leaves the placed position and params[10] as they were.
    EXPECT_EQ(Ints({still->m_sprite->x >> 14, still->m_sprite->y >> 14, still->param(10)}), Ints({7, 9, 2}));
}

}  // namespace
