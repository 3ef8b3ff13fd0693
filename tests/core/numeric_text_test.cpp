// The one rule for a text that reads as a number (log.hpp), as Enum keys and %d both apply it.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "core/enum_build.hpp"
#include "core/script_log.hpp"
#include "lookbook/enum.hpp"
#include "lookbook/errors.hpp"
#include "lookbook/log.hpp"

namespace lookbook {
namespace {

// What an Enum built from the one entry {text: "X"} holds: the position X names ("X" at
// value k - 1), or the member `text` itself, or an EnumError.
enum class AsKey { Position, MemberName, Refused };

struct Case {
  std::string text;
  std::optional<std::string> printed;  // what %d prints for the text, or nothing if it refuses
  AsKey asKey;
  std::int64_t position = 0;  // for AsKey::Position
};

TEST(NumericText, EnumKeysAndPercentDReadTextsAsNumbersByOneRule) {
  const std::vector<Case> cases = {
      {"3", "3", AsKey::Position, 3},
      {"-3", "-3", AsKey::Position, -3},
      {"+3", "3", AsKey::Position, 3},
      {" 3", "3", AsKey::Position, 3},
      {"3\n", "3", AsKey::Position, 3},
      {"3.0", "3", AsKey::Position, 3},
      {"3e2", "300", AsKey::Position, 300},
      {"3E+0", "3", AsKey::Position, 3},
      {"007", "7", AsKey::Position, 7},
      {"9223372036854775807", "9223372036854775807", AsKey::Position, 9223372036854775807},
      {"3.5", std::nullopt, AsKey::Refused},
      {"1e400", std::nullopt, AsKey::MemberName},
      {"", std::nullopt, AsKey::MemberName},
      {" ", std::nullopt, AsKey::MemberName},
      {"3.", std::nullopt, AsKey::MemberName},
      {".5", std::nullopt, AsKey::MemberName},
      {"+", std::nullopt, AsKey::MemberName},
      {"0x10", std::nullopt, AsKey::MemberName},
      {"inf", std::nullopt, AsKey::MemberName},
      {"nan", std::nullopt, AsKey::MemberName},
      {"3 4", std::nullopt, AsKey::MemberName},
      {"3a", std::nullopt, AsKey::MemberName},
      {"LEFT", std::nullopt, AsKey::MemberName},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("\"" + c.text + "\"");
    if (c.printed) {
      EXPECT_EQ(formatLog("%d", {c.text}), *c.printed);
    } else {
      EXPECT_THROW(formatLog("%d", {c.text}), LogFormatError);
    }
    switch (c.asKey) {
      case AsKey::Position: {
        auto e = core::enumFromEntries({{c.text, std::string("X")}});
        EXPECT_EQ(e.number("X"), c.position - 1);
        break;
      }
      case AsKey::MemberName: {
        auto e = core::enumFromEntries({{c.text, std::string("X")}});
        EXPECT_EQ(e.get(c.text), Enum::Value(std::string("X")));
        break;
      }
      case AsKey::Refused:
        EXPECT_THROW(core::enumFromEntries({{c.text, std::string("X")}}), EnumError);
        break;
    }
  }
}

}  // namespace
}  // namespace lookbook
