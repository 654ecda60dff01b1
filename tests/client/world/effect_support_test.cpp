/*
 * Checks the services that live effects share: the table of random numbers, the particle pool, the
 * particle list, the folder switcher and the file extension helper. The pool gets the closest
 * look, because it adds and drops whole blocks of slots as the live count changes while handing
 * out raw pointers into them. Those decisions are taken inside Alloc, so the tests bring the pool
 * to a given live count and then watch one further Alloc.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "client/world/effect_dir.h"
#include "client/world/effect_inst_pool.h"
#include "client/world/effect_rand_table.h"
#include "platform/paths.h"
#include "platform/random.h"
#include "tests/support/temp_dir.h"

namespace {

constexpr int kSlots = CEffectInstPool::kBlockSlots;

TEST(EffectRandTable, HandsOutTheGeneratorsDrawsInTurnAndRepeatsAfterTenThousand) {
  // The same seed is used twice: once to note the generator's draws, once to fill the table that
  // must repeat them.
  plat::SRand(77);
  std::vector<int> drawn(CEffectRandTable::kSize);
  for (int& v : drawn) v = plat::Rand();
  plat::SRand(77);
  CEffectRandTable table;
  table.Fill();
  for (int i = 0; i < CEffectRandTable::kSize; ++i) ASSERT_EQ(table.Next(), drawn[i]) << i;
  EXPECT_EQ(table.Next(), drawn[0]);  // the 10,001st
  EXPECT_EQ(table.Next(), drawn[1]);
  // Reset only goes back to the start; the numbers stay, so the first draw comes out again.
  table.Reset();
  EXPECT_EQ(table.Next(), drawn[0]);
}

TEST(EffectServices, TheFirstOfEachKindIsRecordedUntilItGoes) {
  {
    CEffectRandTable first;
    // A second table does not take over from the first while that one exists.
    CEffectRandTable second;
    EXPECT_EQ(CEffectRandTable::GetInstance(), &first);
  }
  EXPECT_EQ(CEffectRandTable::GetInstance(), nullptr);
  auto pool = std::make_unique<CEffectInstPool>();
  EXPECT_EQ(CEffectInstPool::GetInstance(), pool.get());
  pool.reset();
  EXPECT_EQ(CEffectInstPool::GetInstance(), nullptr);
}

// Allocates `live` particles from a fresh pool.
std::vector<CEffectInst*> Fill(CEffectInstPool& pool, int live) {
  pool.Init();
  std::vector<CEffectInst*> slots;
  for (int i = 0; i < live; ++i) slots.push_back(pool.Alloc());
  return slots;
}

TEST(EffectInstPool, GrowsOnlyAboveNineThousandLiveWithFewFreeSlots) {
  // The count is tested before the new particle is added: with 9000 live the next Alloc stays in
  // one block, with 9001 it adds a second.
  const struct {
    int live;
    int blocksAfterNextAlloc;
  } cases[] = {{0, 1}, {8999, 1}, {9000, 1}, {9001, 2}};
  for (const auto& c : cases) {
    CEffectInstPool pool;
    Fill(pool, c.live);
    ASSERT_EQ(pool.BlockCount(), 1) << c.live;
    EXPECT_NE(pool.Alloc(), nullptr);
    EXPECT_EQ(pool.BlockCount(), c.blocksAfterNextAlloc) << c.live;
    EXPECT_EQ(pool.LiveCount(), c.live + 1);
  }
}

TEST(EffectInstPool, DropsAnEmptySecondBlockBelowSixThousandAndTakesFromTheFirst) {
  CEffectInstPool pool;
  // The 9002nd Alloc finds 9001 live and adds the second block.
  std::vector<CEffectInst*> slots = Fill(pool, 9002);
  ASSERT_EQ(pool.BlockCount(), 2);
  // Slots 5000 to 9001 go back, which empties the second block and leaves 5000 live, under the
  // limit for dropping it. Nothing is dropped until the next Alloc.
  for (int i = 5000; i < 9002; ++i) pool.Free(slots[i]);
  ASSERT_EQ(pool.LiveCount(), 5000);
  CEffectInst* taken = pool.Alloc();
  EXPECT_EQ(pool.BlockCount(), 1);
  EXPECT_EQ(taken, slots[5000]);  // the lowest free slot of the first block
}

// With the first block full and the second empty the live count modulo a
// block reads 0: dropping the second would leave no free slot.
TEST(EffectInstPool, KeepsTheOnlyFreeBlockWhenTheFirstIsFull) {
  CEffectInstPool pool;
  std::vector<CEffectInst*> slots = Fill(pool, kSlots);
  ASSERT_EQ(pool.BlockCount(), 2);
  CEffectInst* taken = pool.Alloc();
  ASSERT_NE(taken, nullptr);
  EXPECT_EQ(pool.BlockCount(), 2);
  // The new slot must be none of those already handed out, so it comes from the second block.
  EXPECT_EQ(std::find(slots.begin(), slots.end(), taken), slots.end());
}

TEST(EffectInstPool, ChurnAroundNineAndAHalfThousandStaysWithinTwoBlocks) {
  CEffectInstPool pool;
  std::vector<CEffectInst*> slots = Fill(pool, 9500);
  int most = pool.BlockCount();
  for (int i = 0; i < 100000; ++i) {
    // 7919 shares no factor with 9500, so the steps visit every slot once in 9500 rounds, in
    // scattered order. The largest product, about 792 million, still fits an int.
    CEffectInst*& slot = slots[(i * 7919) % slots.size()];
    pool.Free(slot);
    slot = pool.Alloc();
    most = std::max(most, pool.BlockCount());
  }
  EXPECT_EQ(most, 2);
  EXPECT_EQ(pool.LiveCount(), 9500);
}

TEST(EffectInstPool, SlotsComeClearedAndStrayFreesChangeNothing) {
  CEffectInstPool pool;
  pool.Init();
  CEffectInst* inst = pool.Alloc();
  // The slot is dirtied on purpose, with a link to itself, so that stale contents would show when
  // it is handed out again.
  inst->life = 0.5f;
  inst->vertices.assign(12, 1.0f);
  inst->next = inst;
  pool.Free(inst);
  // A pointer that is already free, foreign to the pool or not at the start of a slot must be
  // ignored; otherwise the live count would go wrong.
  pool.Free(inst);  // twice
  CEffectInst outside;
  pool.Free(&outside);
  pool.Free(reinterpret_cast<CEffectInst*>(reinterpret_cast<char*>(inst) + 4));  // inside a slot
  EXPECT_EQ(pool.LiveCount(), 0);

  CEffectInst* again = pool.Alloc();
  // Getting the same slot back is what makes the checks for cleared fields meaningful.
  ASSERT_EQ(again, inst);
  EXPECT_EQ(again->life, 0.0f);
  EXPECT_TRUE(again->vertices.empty());
  EXPECT_EQ(again->next, nullptr);
  EXPECT_EQ(pool.LiveCount(), 1);
}

TEST(EffectInstPool, AllocatesAfterFreeAll) {
  CEffectInstPool pool;
  Fill(pool, 3);
  pool.FreeAll();
  EXPECT_EQ(pool.BlockCount(), 0);
  EXPECT_EQ(pool.LiveCount(), 0);
  // No Init is needed after FreeAll: Alloc makes a block itself when there is none.
  EXPECT_NE(pool.Alloc(), nullptr);
  EXPECT_EQ(pool.BlockCount(), 1);
}

TEST(EffectInstList, AppendLinksAfterTheTail) {
  CEffectInst a, b, c;
  a.prev = a.next = &c;  // stale links are replaced
  CEffectInstList list;
  list.Append(&a);
  EXPECT_EQ(list.head, &a);
  EXPECT_EQ(list.tail, &a);
  EXPECT_EQ(a.prev, nullptr);
  EXPECT_EQ(a.next, nullptr);
  list.Append(&b);
  list.Append(&c);
  EXPECT_EQ(list.count, 3);
  EXPECT_EQ(list.head, &a);
  EXPECT_EQ(list.tail, &c);
  EXPECT_EQ(a.next, &b);
  EXPECT_EQ(b.prev, &a);
  EXPECT_EQ(b.next, &c);
  EXPECT_EQ(c.prev, &b);
  EXPECT_EQ(c.next, nullptr);
}

TEST(EffectDir, EntersASubFolderOfTheCurrentOneAndComesBack) {
  testing_support::TempDir dir;
  std::filesystem::create_directories(dir / "emx/Texture");
  ASSERT_TRUE(plat::ChangeDir(dir / "emx"));
  const std::string base = plat::CurrentDir();
  CEffectDir effectDir;
  // The folder on disk is spelled "Texture", and the current directory takes that spelling, not
  // the requested one.
  EXPECT_TRUE(effectDir.EnterSub("/texture"));  // matched without regard to case
  EXPECT_EQ(plat::CurrentDir(), base + "/Texture");
  effectDir.Restore();
  EXPECT_EQ(plat::CurrentDir(), base);

  // A missing folder leaves the current directory alone, and the Restore after it must do no harm.
  EXPECT_FALSE(effectDir.EnterSub("/mesh"));
  EXPECT_EQ(plat::CurrentDir(), base);
  effectDir.Restore();
  EXPECT_EQ(plat::CurrentDir(), base);
}

TEST(EffectFileExtension, IsTheTextAfterTheLastDot) {
  // A name that is only a dot and letters still has an extension here, unlike with
  // std::filesystem, where ".lex" has none. No dot, or nothing after the last one, gives an empty
  // text.
  const struct {
    const char* name;
    const char* extension;
  } cases[] = {{"fire.bmx", "bmx"}, {"fire.v2.bmx", "bmx"}, {"fire", ""}, {"fire.", ""}, {".lex", "lex"}, {"", ""}};
  for (const auto& c : cases) EXPECT_EQ(GetFileExtension(c.name), c.extension) << c.name;
}

}  // namespace
