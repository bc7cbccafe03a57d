# A run of the game's tests selected by `filter` with a collection and data-heap compaction at every
# allocation (MRC_GC_STRESS=1).
function(game_stress_test test filter)
  add_test(NAME ${test} COMMAND $<TARGET_FILE:${name}> --gtest_filter=${filter})
  set_tests_properties(${test} PROPERTIES ENVIRONMENT "MRC_GC_STRESS=1" LABELS ${name} TIMEOUT ${veltrano_test_timeout})
endfunction()

# The Game initialiser with a collection and data-heap compaction at every allocation: every table
# it builds must stay reachable while the next one is allocated.
game_stress_test(GameStatics.UnderCollectionStress GameStaticsTest.*)

# The glow and the perspective plane keep offsets into the shared pixel buffers, never element
# pointers across an allocation: checked with a collection and compaction at every allocation.
game_stress_test(GamePaint.GlowAndPlaneUnderCollectionStress PaintEffects.Glow*:Plane.*:PaintEffects.Filter*)

# The region view and the gameplay paint read the band, region and output buffers by index
# after every pixel read: the same stress.
game_stress_test(GamePaint.RegionViewUnderCollectionStress RegionView.*:GameplayPaint.*)

# Objects, their parameter growers and the saves with a collection at every allocation: no
# element pointer may be held across one, and every image and table must stay reachable.
game_stress_test(GameObjectsAndSaves.UnderCollectionStress CObjectTest.*:SaveGamesTest.*:ObjectListsTest.*)

# The loader and the start-up under the same stress: the sprites, instances, text tables and
# scripts they build (the level plan's too) stay reachable while the next allocation collects and compacts.
game_stress_test(GameLoading.UnderCollectionStress LoaderTest.*:LevelLoadTest.*:StartupTest.*:TypedRecordsTest.*:LoadPlanTest.*)

# The sprite slot tables under the same stress: the interface sprite's fresh caches and the marks
# are allocated while the sprite and the tables are held.
game_stress_test(GameSpriteSlots.UnderCollectionStress SpriteMarksTest.*:SpriteSetPlanTest.*:InterfaceSpriteTest.*)

# Motion, animation choices and movement toward targets: sprites and layers stay reachable while
# the next allocation collects.
game_stress_test(GameMotion.UnderCollectionStress MotionTest.*:MoveToTest.*:ApproachTest.*:AnimationTest.*:PlayerAnimationTest.*:ActorUpdateTest.*)

# The definitions reader allocates records and instances while it walks the set's bytes: it
# indexes them on every read, checked with a collection and compaction at every allocation.
game_stress_test(GameLayouts.UnderCollectionStress LayoutTest.TheLayoutAction*:LayoutTest.LevelSprites*:MenuPaintTest.*)

# The factories allocate several arrays in a row and the route finder its node arrays: checked
# with a collection and compaction at every allocation.
game_stress_test(GameFactoriesAndRoutes.UnderCollectionStress ObjectFactoriesTest.*:PathFindingTest.*:LayerSlotsTest.*:PoolSlotsTest.*:PartPathsTest.*)

# Cinematics and level linking with a collection and compaction at every allocation: the block is
# rewritten in place and read by offset, and made actors and speaker rows stay reachable.
game_stress_test(GameCinematics.UnderCollectionStress CinematicsTest.*:LevelLinkingTest.*:CinematicLoadingTest.*)

# The object painters, the interaction passes and the debug painters under the same stress: the
# instances, rectangles and labels they make while painting stay reachable.
game_stress_test(GameObjectPainters.UnderCollectionStress KindPaintersTest.*:InteractionTest.*:DebugPaintersTest.*)

# Boxes against hand-drawn grids, footprint stamps, collision rectangles and the world look-ups with
# a collection and compaction at every allocation: grids and records are indexed afresh after each.
game_stress_test(GameWorldQueries.UnderCollectionStress MapMovementTest.*:ArcTest.*:ObjectRecordsTest.*:CollisionRectTest.*:WorldQueriesTest.*:WorldOperationsTest.*)

# The level data readers count, allocate and fill over byte[]s on the moving data heap: positions
# stay indices and every table stays reachable while the next is allocated.
game_stress_test(GameLevelData.UnderCollectionStress SceneTablesTest.*:TileMapTest.*:LevelRecordsTest.*)

# The play-screen services under the same stress: the display lists are rebuilt and the debug
# overlay labels every listed object with a new string while the lists are walked.
game_stress_test(GamePlayScreen.UnderCollectionStress PlayScreenTest.*:DisplayListTest.*)

# The level placement allocates every list, table and object while it walks the level's records:
# the records are read by index and the lists afresh after each creation, checked with a collection
# and compaction at every allocation.
game_stress_test(GameLevelPlacement.UnderCollectionStress LevelPlacementTest.*)

# The level start allocates the player's tables and instances while it holds the level's objects,
# and the gameplay passes walk lists that objects replace: the same stress.
game_stress_test(GameLevelStart.UnderCollectionStress LevelStartTest.*:GameplayPassesTest.*:TransferTest.*)

# Pushing, freeing and placing objects lift footprints out of the shared cell grid and move
# objects between probes that select other grids: no grid column may be kept across them.
game_stress_test(GamePlacement.UnderCollectionStress Placement.*)

# The event-script interpreter reads every operand from the script bytes by position while its
# commands allocate (menus, popups, objects' parameters): checked with a collection and
# compaction at every allocation.
game_stress_test(GameEventScripts.UnderCollectionStress EventScriptsTest.*:ScriptSupportTest.*:ScriptEntryTest.*)

# The death sequence and the level reset hold the player, its instances and the courtyard's objects
# while the next allocation collects and compacts; after a reset a collection frees the level.
game_stress_test(GameDeathAndReset.UnderCollectionStress PlayerDeathTest.*:LevelResetTest.*)

# The event handler renews an actor's parameter block (event 9) and a hit places its effect in the
# emitter table while the actor and its lists are held: read afresh after each, under the same stress.
game_stress_test(GameObjectEvents.UnderCollectionStress ObjectEventsTest.*:LinkedPartsTest.*)
# The particle pool and its shared instances are allocated record by record while the pool is
# held, and painting may build a sprite's cache between records: the same stress.
game_stress_test(GameParticles.UnderCollectionStress ParticlesTest.*:ParticleEmittersTest.*)
# The waypoint movers create emitter entries and the launchers fill pooled objects while they hold
# the mover and the pools: checked with a collection and compaction at every allocation.
game_stress_test(GameWaypointsAndPools.UnderCollectionStress WaypointsTest.*:PathSegmentsTest.*:EffectPoolsTest.*:ProjectilesTest.*)
