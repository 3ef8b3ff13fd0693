/*
 * Builds enumerations from lists, named pairs and mixed entries, and checks what reading, writing,
 * iterating and moving them gives. The builders in core turn a position into a number counted from
 * zero and keep a named value as given. Refusals are compared by message text, through one helper
 * that turns a raised EnumError into a string. The tests share no state: each builds the
 * enumerations it needs.
 */
#include "lookbook/enum.hpp"

#include <gtest/gtest.h>

#include <iterator>
#include <utility>
#include <vector>

#include "core/enum_build.hpp"
#include "lookbook/errors.hpp"

namespace lookbook {
namespace {

// Returns a text even when nothing was raised, so a missing error shows up as a mismatch against
// the expected message. An exception of another type is not caught here and fails the test.
std::string enumMessage(const std::function<void()>& action) {
  try {
    action();
  } catch (const EnumError& error) {
    return error.message();
  }
  return "(no error)";
}

TEST(Enum, ListNumbersMembersFromZero) {
  auto e = core::enumFromList({"NONE", "LEFT", "RIGHT"});
  EXPECT_EQ(std::get<std::int64_t>(e.get("NONE")), 0);
  EXPECT_EQ(e.number("LEFT"), 1);
  EXPECT_EQ(e.number("RIGHT"), 2);
  EXPECT_EQ(e.len(), 3u);
}

TEST(Enum, NamedMembersKeepTheirValuesAsWritten) {
  auto e = core::enumFromNamed({{"EASY", 10}, {"HARD", 20}, {"LABEL", std::string("text")}});
  EXPECT_EQ(e.number("EASY"), 10);
  EXPECT_EQ(e.number("HARD"), 20);
  EXPECT_EQ(std::get<std::string>(e.get("LABEL")), "text");
}

TEST(Enum, ATextMemberIsNoNumberEvenWhereItsTextReadsAsOne) {
  auto e = core::enumFromNamed({{"LABEL", std::string("text")}, {"DIGITS", std::string("7")}});
  EXPECT_EQ(enumMessage([&] { e.number("LABEL"); }), "\"LABEL\" is not a number.");
  EXPECT_EQ(enumMessage([&] { e.number("DIGITS"); }), "\"DIGITS\" is not a number.");
  EXPECT_EQ(enumMessage([&] { core::memberNumberAt(e, "DIGITS", "a place"); }),
            "\"DIGITS\" is not a number.");
  EXPECT_EQ(std::get<std::string>(e.get("DIGITS")), "7");
}

TEST(Enum, NumericTextKeyIsPositional) {
  // The key "3" reads as a position, so its value "X" becomes the member's name and 3 - 1 = 2 its
  // number. Positions 1 and 2 are not filled in: the length counts the two entries given.
  auto e = core::enumFromEntries({{std::string("3"), std::string("X")}, {std::string("NAME"), 7}});
  EXPECT_EQ(e.number("X"), 2);
  EXPECT_EQ(e.number("NAME"), 7);
  EXPECT_EQ(e.len(), 2u);
}

TEST(Enum, ConstructionFailsOnADuplicateOrReservedName) {
  struct Case {
    const char* what;
    std::vector<core::EnumEntry> entries;
    const char* message;
  };
  // Position 1 makes "A" 0 and position 2 would make it 1, so the clash is about the name,
  // whatever the values are.
  const std::vector<Case> cases = {
      {"a list naming one member twice",
       {{1, std::string("A")}, {2, std::string("A")}},
       "\"A\" can not be set."},
      {"a list and a named entry for one name",
       {{1, std::string("B")}, {std::string("B"), 5}},
       "\"B\" can not be set."},
      {"a member named len", {{std::string("len"), 1}}, "\"len\" can not be set."},
      {"len in a list", {{1, std::string("len")}}, "\"len\" can not be set."},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(enumMessage([&] { core::enumFromEntries(c.entries); }), c.message) << c.what;
  }
}

TEST(Enum, ReadsOfUndefinedNamesRaise) {
  auto empty = core::enumFromEntries({});
  EXPECT_EQ(empty.len(), 0u);
  EXPECT_EQ(enumMessage([&] { empty.get("FOO"); }), "\"FOO\" is undefined enumerator.");
  auto e = core::enumFromList({"NONE"});
  // A name that can't be defined reads as undefined like any other, and the lookup below is
  // case-sensitive.
  EXPECT_EQ(enumMessage([&] { e.get("len"); }), "\"len\" is undefined enumerator.");
  EXPECT_EQ(enumMessage([&] { e.number("none"); }), "\"none\" is undefined enumerator.");
}

TEST(Enum, EveryWriteRaisesReadOnly) {
  auto e = core::enumFromList({"NONE", "LEFT"});
  EXPECT_EQ(enumMessage([&] { e.set("LEFT", 1); }), "Enum is read-only.");
  EXPECT_EQ(enumMessage([&] { e.set("NEW", std::string("x")); }), "Enum is read-only.");
  EXPECT_EQ(e.number("LEFT"), 1);
  EXPECT_EQ(e.len(), 2u);
}

TEST(Enum, ErrorsNameTheCallersStatement) {
  auto e = core::enumFromList({"NONE"});
  // Must stay exactly two lines above the failing read: the error is expected to name the line of
  // that statement.
  const int line = __LINE__ + 2;
  try {
    e.get("MISSING");
    FAIL();
  } catch (const EnumError& error) {
    EXPECT_NE(error.where().find("enum_test.cpp"), std::string::npos) << error.where();
    EXPECT_TRUE(error.where().ends_with(":" + std::to_string(line))) << error.where();
    EXPECT_NE(std::string(error.what()).find("\"MISSING\" is undefined enumerator."),
              std::string::npos);
  }
  try {
    // A place passed in replaces the source position, and where() gives it back word for word.
    core::memberAt(e, "MISSING", "map.mapdata_1 (map/mapdata_1.json) at eventPoints[0]");
    FAIL();
  } catch (const EnumError& error) {
    EXPECT_EQ(error.where(), "map.mapdata_1 (map/mapdata_1.json) at eventPoints[0]");
  }
}

TEST(Enum, IteratesItsMembersInTheOrderItWasBuilt) {
  // The order matches neither the names nor the values (26, 1, a text), so a container that sorts
  // its members would fail here.
  auto e = core::enumFromEntries({{std::string("ZETA"), 26},
                                  {2, std::string("ALPHA")},
                                  {std::string("MIDDLE"), std::string("text")}});
  std::vector<std::pair<std::string, Enum::Value>> seen;
  for (const auto& [name, value] : e) seen.emplace_back(name, value);
  const std::vector<std::pair<std::string, Enum::Value>> expected = {
      {"ZETA", 26}, {"ALPHA", 1}, {"MIDDLE", std::string("text")}};
  EXPECT_EQ(seen, expected);

  Enum taken = std::move(e);
  // Reading the moved-from object is the point here: iterating it gives an empty range.
  EXPECT_EQ(e.begin(), e.end()) << "a moved-from Enum has no members";
  EXPECT_EQ(std::distance(taken.begin(), taken.end()), 3);
}

TEST(Enum, MembersOfDifferentEnumerationsWithEqualValuesCompareEqual) {
  auto location = core::enumFromList({"NONE", "LEFT"});
  auto emotion = core::enumFromNamed({{"NORMAL1", 1}});
  // The values compared are plain numbers, both 1, and carry no trace of the enumeration they came
  // from.
  EXPECT_EQ(location.get("LEFT"), emotion.get("NORMAL1"));
}

}  // namespace
}  // namespace lookbook
