#include <gtest/gtest.h>
#include <simdjson.h>

#include <filesystem>
#include <string>

#include "core/json_node.hpp"
#include "support/recording_host.hpp"

namespace lookbook::core {
namespace {

// The copy holds the whole document: read back, it is the same JSON as the parsed original.
void expectSameDocument(const std::string& text, const std::string& what) {
  simdjson::dom::parser parser;
  simdjson::dom::element root;
  ASSERT_EQ(parser.parse(text).get(root), simdjson::SUCCESS) << what;
  const std::string original = simdjson::minify(root);
  const simdjson::dom::document copy = copyDocument(parser.doc);
  // The parser's buffers are overwritten by another document, so the copy stands alone.
  simdjson::dom::element other;
  ASSERT_EQ(parser.parse(std::string(R"(["overwritten", "texts", 1, 2, 3])")).get(other),
            simdjson::SUCCESS);
  EXPECT_EQ(simdjson::minify(copy.root()), original) << what;
}

// Where the last text of a document stands decides how much of the text buffer the copy keeps:
// after a list of numbers, inside nested lists, in a key whose value holds no text, beyond
// more lists without texts than the copy looks back over one by one.
TEST(DocumentCopy, KeepsEveryTextWhereverTheLastOneStands) {
  std::string manyLists = R"(["first")";
  for (int i = 0; i < 40; ++i) manyLists += ", [" + std::to_string(i) + "]";
  manyLists += "]";
  std::string listsAfterText = R"([[], "a", [["deep"], [1]])";
  for (int i = 0; i < 20; ++i) listsAfterText += ", [[], [2.5, true]]";
  listsAfterText += "]";
  for (const std::string& text : {
           std::string(R"({"a": [1, 2]})"),
           std::string(R"(["x", [1, 2], [3]])"),
           std::string(R"({"k": {}})"),
           std::string(R"([[], [1], "s", 2.5, [true], null])"),
           std::string(R"(["a", [[1], [2]], 5])"),
           std::string(R"([{"x": 1}, [1], -3])"),
           std::string(R"({"a": "x", "b": {"c": 1}, "d": [{"e": [1, "last"]}, 7]})"),
           std::string(R"(["a\"b\u00e9\n", "ガーデン", 18446744073709551615, -1.5e300])"),
           std::string(R"("only")"),
           std::string("5"),
           std::string("{}"),
           std::string("[]"),
           std::string("[[[[]]]]"),
           manyLists,
           listsAfterText,
       }) {
    expectSameDocument(text, text);
  }
}

TEST(DocumentCopy, KeepsEveryContentFileWhole) {
  for (const auto& root : {testing::contentRoot(), testing::fixtureRoot()}) {
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
      if (entry.path().extension() != ".json") continue;
      simdjson::padded_string text;
      ASSERT_EQ(simdjson::padded_string::load(entry.path().string()).get(text), simdjson::SUCCESS);
      simdjson::dom::parser parser;
      simdjson::dom::element parsed;
      if (parser.parse(text).get(parsed) != simdjson::SUCCESS) continue;  // a malformed fixture
      expectSameDocument(std::string(text.data(), text.size()), entry.path().string());
    }
  }
}

}  // namespace
}  // namespace lookbook::core
