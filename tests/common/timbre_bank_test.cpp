/*
 * Feeds a small bank to TimbreBlock::At and checks which offsets yield a block.
 */
#include "common/timbre_bank.h"

#include <gtest/gtest.h>

TEST(TimbreBlock, IsFoundOnlyWhenItLiesWhollyInTheBank) {
  const ByteBuffer bank = {2, 0, 1, 0, 6, 0, 3, 0, 9};
  // A length counts its own two bytes: 1 at offset 2 is too small, and 6 at offset 4 would need
  // ten bytes of nine.
  const struct {
    uint64_t offset;
    size_t size;
  } cases[] = {{0, 2}, {6, 3}, {2, 0}, {4, 0}, {8, 0}, {0xFFFFFFFF, 0}};
  for (const auto& [offset, size] : cases) {
    const auto block = TimbreBlock::At(bank, offset);
    EXPECT_EQ(block.has_value(), size > 0) << offset;
    EXPECT_EQ(block.value_or(TimbreBlock{}).bytes.size(), size) << offset;
  }
}
