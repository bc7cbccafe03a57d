// A started runtime with the framework's and the game's statics initialised as start-up does
// (CObject's initialiser before Game's), the record store's file names among the constants, and
// the save folder in a temporary folder of its own. Helpers make objects and lists.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "framework/sprite/sprite_instance.h"
#include "game/flow/game.h"
#include "game/flow/game_statics.h"
#include "game/flow/state_statics.h"
#include "game/objects/cobject.h"
#include "host/core/clock.h"
#include "host/fs/file.h"
#include "host/fs/paths.h"
#include "tests/game/game_test_base.h"
#include "tests/runtime/lang/constants_support.h"
#include "tests/support/temp_folder.h"

namespace mrc::test {

// The texts the saves use: the store's name, its file names, and the failure traces.
inline const std::map<int, std::string>& saveConstants() {
    static const std::map<int, std::string> texts = {
        {1, ""},
        {108, "Veltrano"},
        {166, "store full"},
        {167, "\\"},
        {168, "RMS_"},
        {169, ".dat"},
        {170, "store failure"},
        {171, "_"},
        {486, "save: cannot close after adding"},
        {487, "save: cannot add"},
        {488, "save: cannot close after reading"},
        {489, "save: cannot read"},
        {490, "save: cannot close after writing"},
        {491, "save: cannot write"},
        {583, "Array index out of range: "},
    };
    return texts;
}

// A Java array of these objects. They stay in the initializer list's array on the stack (where
// the collector finds them) until the new array holds them. Never build a list through a
// std::vector: its heap storage is not scanned.
inline ObjectArray* objectList(std::initializer_list<CObject*> objects) {
    ObjectArray* a = ApplicationImpl::getApplication()->objectManager->newObjectArray(
        kClass_CObject, static_cast<int32_t>(objects.size()));
    int32_t i = 0;
    for (CObject* o : objects) a->elements()[i++] = o;
    return a;
}

// Reading tables back: the values of a short[] (empty for null), row r of a short[][] (of element g
// of an Object[] of them when given), and an array's length (-1 for null).
inline std::vector<int32_t> valuesOf(Object* a) {
    auto* s = static_cast<ShortArray*>(a);
    if (isNull(s)) return {};
    return std::vector<int32_t>(s->elements(), s->elements() + s->length);
}
inline std::vector<int32_t> rowValues(ObjectArray* table, int32_t r) { return valuesOf(JArray::getRef(table, r)); }
inline std::vector<int32_t> rowValues(ObjectArray* table, int32_t g, int32_t r) {
    return valuesOf(JArray::getRef(static_cast<ObjectArray*>(JArray::getRef(table, g)), r));
}
inline int32_t lengthOf(Object* a) { return isNull(a) ? -1 : static_cast<JArray*>(a)->length; }

class WorldTest : public GameTestBase {
protected:
    void SetUp() override {
        registerGameStatics();
        m_previousFolders = host::fs::folders();
        host::fs::setFolders({m_root.path() / "data", saveDir()});
        host::fs::clearFaults();
        GameTestBase::SetUp();
        installConstants(saveConstants());
        CObject::clinit();
        GameStatics::clinit();
        registerObjectClasses();
        // What start-up allocates before any level (initResources in the game): the progress flags
        // and their counters, the upgrade table, the collectible kinds' counts and first objects, and
        // the saved counters.
        Game::initList40();
        Game::initSlots3440();
        Game::stateStatics.kindCounts = om()->newByteArray(Game::kKindCount);
        Game::stateStatics.kindIndex = om()->newShortArray(Game::kKindCount);
        Game::stateStatics.savedCounters = om()->newByteArray(Game::kSavedCounterCount);
    }
    void TearDown() override {
        GameTestBase::TearDown();
        host::fs::clearFaults();
        host::fs::setFolders(m_previousFolders);
    }

    std::filesystem::path saveDir() const { return m_root.path() / "save"; }

    static IntArray* params(int32_t length, std::map<int32_t, int32_t> values = {}) {
        IntArray* a = om()->newIntArray(length);
        for (const auto& [i, v] : values) a->elements()[i] = v;
        return a;
    }
    static std::vector<int32_t> paramsOf(CObject* o) {
        return std::vector<int32_t>(o->m_params->elements(), o->m_params->elements() + o->m_params->length);
    }
    static CObject* object(int32_t id, ObjectType type, std::map<int32_t, int32_t> values = {}, int32_t length = 50,
                           int32_t x = 0, int32_t y = 0) {
        return CObject::create(id, type, x, y, params(length, std::move(values)));
    }
    // An object whose instance shows animation 0 of `sprite` at pixel (x, y).
    static CObject* shownObject(ASprite* sprite, int32_t id, ObjectType type, int32_t x, int32_t y,
                                std::map<int32_t, int32_t> values = {}, int32_t length = 50) {
        CObject* o = object(id, type, std::move(values), length, x, y);
        o->m_sprite->setSprite(sprite);
        o->m_sprite->setAnim(0);
        return o;
    }
    static ObjectArray* list(std::initializer_list<CObject*> objects) { return objectList(objects); }
    // Tables of short records, as the level data holds them.
    static ShortArray* shorts(std::initializer_list<int16_t> values) {
        ShortArray* a = om()->newShortArray(static_cast<int32_t>(values.size()));
        int32_t i = 0;
        for (int16_t v : values) a->elements()[i++] = v;
        return a;
    }
    static ObjectArray* rows(std::initializer_list<Object*> values) {
        ObjectArray* a = om()->newObjectArray(kClass_ObjectArray, static_cast<int32_t>(values.size()));
        int32_t i = 0;
        for (Object* v : values) a->elements()[i++] = v;
        return a;
    }

    // An angle table whose entry a is a: Game::sin(a) is a up to 180 degrees and 360 - a above.
    static void useDegreeAngleTable() {
        ShortArray* angles = om()->newShortArray(181);
        for (int32_t i = 0; i <= 180; ++i) angles->elements()[i] = static_cast<int16_t>(i);
        Game::mathStatics.angleTable = angles;
    }

    test_support::TempFolder m_root{"veltrano-world"};

private:
    host::fs::Folders m_previousFolders;
};

}  // namespace mrc::test
