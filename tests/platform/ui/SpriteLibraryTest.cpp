/*
 * Registers square coverage masks by name and checks that a bad size stores nothing and a
 * replacement raises the version.
 */
#include "platform/ui/SpriteLibrary.h"

#include <gtest/gtest.h>

namespace bc {
namespace {

TEST(SpriteLibrary, StoresMasksRefusesBadSizesAndCountsReplacements) {
    EXPECT_EQ(SpriteLibrary::Find("test-none"), nullptr);
    // Size 4 needs 4 * 4 = 16 bytes, so 15 are refused; size 0 is refused although its 0 bytes
    // match.
    EXPECT_FALSE(SpriteLibrary::Register("test-bad", 4, std::vector<uint8_t>(15)));
    EXPECT_FALSE(SpriteLibrary::Register("test-bad", 0, {}));
    EXPECT_EQ(SpriteLibrary::Find("test-bad"), nullptr);

    ASSERT_TRUE(SpriteLibrary::Register("test-dot", 2, {0, 255, 255, 0}));
    const SpriteMask* mask = SpriteLibrary::Find("test-dot");
    ASSERT_NE(mask, nullptr);
    EXPECT_EQ(mask->size, 2);
    const uint32_t first = mask->version;
    ASSERT_TRUE(SpriteLibrary::Register("test-dot", 1, {9}));
    mask = SpriteLibrary::Find("test-dot");
    EXPECT_EQ(mask->coverage, std::vector<uint8_t>{9});
    EXPECT_GT(mask->version, first);  // a renderer uploads it again
}

}  // namespace
}  // namespace bc
