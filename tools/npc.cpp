// `lookbook npc lines ID GROUP` and `lookbook npc anchors ID`: what NpcData hands the host.
#include "lookbook/npc.hpp"

#include <iostream>

#include "cli.hpp"

namespace lookbook::cli {
namespace {

void printLines(long long npcid, const std::string& group, const NpcSerifList& list) {
  std::cout << "character " << npcid << ", line group " << group << ": ";
  if (list.seriflist.empty()) {
    std::cout << "no lines\n";
    return;
  }
  std::cout << list.seriflist.size() << (list.seriflist.size() == 1 ? " line\n" : " lines\n");
  // Lines are counted from 0 but numbered from 1. The five blanks given to indentText match the
  // width of "  1. ", so the further rows of a line's text stand under its first row for numbers
  // up to 9.
  for (std::size_t k = 0; k < list.seriflist.size(); ++k) {
    const auto& line = list.seriflist[k];
    std::cout << "  " << k + 1 << ". " << indentText(line.serif, "     ") << '\n'
              << "     (" << (line.soundfile ? "voice " + *line.soundfile : "no voice") << ")\n";
  }
}

void printAnchors(long long npcid, const NpcOffset& offset) {
  std::cout << "character " << npcid << "\n"
            << "  face  " << pointText(offset.face) << '\n'
            << "  foot  " << pointText(offset.foot) << '\n';
  // Tests the two sets, not their contents: if either is present the table heading is printed,
  // even when its members are all absent.
  if (!offset.balloon_left && !offset.balloon_right) {
    std::cout << "  no balloon anchors\n";
    return;
  }
  // Takes a pointer to member, so one walk over kinds() reads the same balloon kind from both
  // sides. A missing set and a missing point both come out as "-".
  auto cell = [](const std::optional<BalloonOffsets>& set,
                 std::optional<Point> BalloonOffsets::*field) {
    return set && (*set).*field ? pointText(*((*set).*field)) : std::string("-");
  };
  std::cout << "  balloon      left        right\n";
  for (const auto& [kind, field] : BalloonOffsets::kinds()) {
    std::string left = cell(offset.balloon_left, field);
    std::string right = cell(offset.balloon_right, field);
    // A kind that neither side has gets no row; with one side present, the other shows its "-".
    if (left == "-" && right == "-") continue;
    std::string name(kind);
    // Lines the cells up with the heading: 13 characters for the kind, 12 for the left point.
    // "(10, -20)" has 9 characters and gets 3 blanks; a point of 12 or more still gets one. The
    // kind must not exceed 13 characters, because the subtraction is unsigned.
    std::cout << "  " << name << std::string(13 - name.size(), ' ') << left
              << std::string(left.size() < 12 ? 12 - left.size() : 1, ' ') << right << '\n';
  }
}

}  // namespace

int runNpc(const Arguments& arguments) {
  const auto& words = arguments.positional;
  if (words.empty()) throw UsageError("npc takes 'lines ID GROUP' or 'anchors ID'");
  bool json = arguments.format == Format::Json;
  // Log lines go to standard output beside the text, to standard error beside a JSON document.
  if (words[0] == "lines") {
    // Word count and number are checked before startLayer, so bad usage ends the command without a
    // layer being made.
    if (words.size() != 3) throw UsageError("npc lines takes a character id and a line group");
    long long npcid = wholeNumber(words[1], "the character id");
    startLayer(arguments, json ? standardErrorSink() : standardOutputSink());
    auto list = NpcData_getSerifDataWithGroup(npcid, words[2]);
    if (json)
      std::cout << toJson(*list).dump(2) << '\n';
    else
      printLines(npcid, words[2], *list);
    return 0;
  }
  if (words[0] == "anchors") {
    if (words.size() != 2) throw UsageError("npc anchors takes a character id");
    long long npcid = wholeNumber(words[1], "the character id");
    startLayer(arguments, json ? standardErrorSink() : standardOutputSink());
    auto offset = NpcData_getOffsetData(npcid);
    if (json)
      std::cout << toJson(*offset).dump(2) << '\n';
    else
      printAnchors(npcid, *offset);
    return 0;
  }
  throw UsageError("npc takes 'lines ID GROUP' or 'anchors ID', not '" + words[0] + "'");
}

}  // namespace lookbook::cli
