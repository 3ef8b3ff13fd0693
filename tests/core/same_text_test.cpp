// The key comparison of the record reader compares words that may overlap: every byte of
// every length must still count.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "core/json_node.hpp"

namespace lookbook {
namespace {

TEST(SameText, EveryByteOfEveryLengthCounts) {
  for (std::size_t size = 0; size <= 40; ++size) {
    std::string text;
    for (std::size_t i = 0; i < size; ++i) text += static_cast<char>('a' + i % 26);
    const std::string copy = text;  // another buffer: the comparison is by content
    EXPECT_TRUE(core::sameText(text, copy)) << size;
    for (std::size_t at = 0; at < size; ++at) {
      std::string other = text;
      other[at] = '#';
      EXPECT_FALSE(core::sameText(text, other)) << "size " << size << ", byte " << at;
    }
    EXPECT_FALSE(core::sameText(text, text + "a")) << size;
    if (size > 0) {
      EXPECT_FALSE(core::sameText(text, text.substr(0, size - 1))) << size;
    }
  }
}

TEST(SameText, FindsEachKeyOfARecordAndNoNearMiss) {
  static constexpr std::array<std::string_view, 5> keys = {"rivalID", "rivalType", "rivalName",
                                                           "bgfile", "hintserif"};
  for (std::size_t i = 0; i < keys.size(); ++i) EXPECT_EQ(core::keyIndex(keys, keys[i]), i);
  for (std::string_view miss : {"rivalNam", "rivalNames", "rivalname", "", "bgfilf", "x"}) {
    EXPECT_EQ(core::keyIndex(keys, miss), keys.size()) << miss;
  }
}

}  // namespace
}  // namespace lookbook
