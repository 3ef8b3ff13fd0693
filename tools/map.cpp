// `lookbook world`, `lookbook map CHAPTER DIFFICULTY` and `lookbook stage CHAPTER STAGE
// DIFFICULTY`: the host's side of the world map and map screens.
#include "lookbook/map.hpp"

#include <iostream>
#include <sstream>

#include "cli.hpp"
#include "lookbook/layer.hpp"
#include "lookbook/map_vocabulary.hpp"
#include "lookbook/world_map.hpp"

namespace lookbook::cli {
namespace {

// Works for any element that can be streamed, so ids and ready-made point texts share it. An empty
// list gives an empty string.
template <class List>
std::string joined(const List& items) {
  std::ostringstream out;
  bool first = true;
  for (const auto& item : items) {
    out << (first ? "" : ", ") << item;
    first = false;
  }
  return out.str();
}

// A code without a name still shows its number: if 30 had no member, the heading would read "code
// 30".
std::string difficultyName(std::int64_t code) {
  auto name = memberName(mapVocabulary().MAP_DIFFCULTY, code);
  return name.empty() ? "code " + std::to_string(code) : name;
}

std::string dotTypeName(std::int64_t type) {
  auto name = memberName(mapVocabulary().DOT_TYPE, type);
  return name.empty() ? "type " + std::to_string(type) : name;
}

// A list that the map may leave out, give empty or fill.
std::string optionalList(const std::optional<std::vector<std::string>>& list) {
  // Keeps a missing list apart from an empty one: "" against "(empty)". printMap tests for
  // presence first, so there an empty list still gets its line and a missing one gets none.
  if (!list) return "";
  return list->empty() ? "(empty)" : joined(*list);
}

void printMap(const MapInfo& map, std::int64_t chapter, std::int64_t difficulty) {
  std::cout << "== map " << chapter << ", " << difficultyName(difficulty) << " (" << difficulty
            << "): " << map.title << " ==\n";
  std::cout << "  chapterID " << map.chapterID << ", image " << map.file << ", music " << map.bgm
            << '\n';
  if (map.open_serifs)
    std::cout << "  voice clips on opening: " << optionalList(map.open_serifs) << '\n';
  if (map.fixedTopNpc)
    std::cout << "  rival shown on top: " << optionalList(map.fixedTopNpc) << '\n';
  std::cout << "  points (" << map.eventPoints.size() << "):\n";
  for (const auto& point : map.eventPoints) {
    std::cout << "    " << point.id << " at " << pointText(point.pos) << ", links to "
              << joined(point.nextIDs) << (point.eventfirst ? "  [first of its line]" : "") << '\n';
  }
  std::cout << "  paths (" << map.wayPoints.size() << "):\n";
  // A path without dots ends after "0 dots"; with a single dot at x 3, y 4 the line ends in "1
  // dot: (3, 4)".
  for (const auto& path : map.wayPoints) {
    std::cout << "    " << path.eid1 << " - " << path.eid2 << ", " << dotTypeName(path.type) << ", "
              << path.points.size() << (path.points.size() == 1 ? " dot" : " dots");
    if (!path.points.empty()) {
      std::vector<std::string> dots;
      for (const auto& dot : path.points) dots.push_back(pointText(dot));
      std::cout << ": " << joined(dots);
    }
    std::cout << '\n';
  }
}

std::string conditionText(const SeqCondition& condition) {
  // The number of BATTLE_RESULT is looked up in the vocabulary by name, so only the meanings of
  // `prm` are fixed here: 1 is won, 0 is lost. Other results and other condition types are shown
  // as numbers, so a new kind of condition still leaves a readable line.
  if (condition.type == mapVocabulary().SQ_COND_TYPE.number("BATTLE_RESULT")) {
    if (condition.prm == 1) return "only after a won battle";
    if (condition.prm == 0) return "only after a lost battle";
    return "only after battle result " + std::to_string(condition.prm);
  }
  return "only under condition type " + std::to_string(condition.type) + " with " +
         std::to_string(condition.prm);
}

void printStage(const StageInfo& stage, std::int64_t chapter, std::int64_t stageId) {
  const Enum& kinds = mapVocabulary().SQ_TYPE;
  std::cout << "== stage " << stageId << " of map " << chapter << " ==\n";
  std::cout << "  " << stage.displayprm.title << '\n';
  std::cout << "  " << stage.displayprm.subtitle
            << (stage.displayprm.stagename ? "  [" + *stage.displayprm.stagename + "]" : "")
            << '\n';
  for (const auto& seq : stage.seqs) {
    std::cout << "  step " << seq.id << ": ";
    // The payload decides the wording before the type does: a step with storyInfo prints as a
    // story even if it carries battleInfo too, and seqtype is looked at only when both are absent.
    if (seq.storyInfo) {
      std::cout << "story " << seq.storyInfo->fid;
    } else if (seq.battleInfo) {
      const auto& b = *seq.battleInfo;
      std::cout << "battle against " << b.rivalName << " (character " << b.rivalID << ", look "
                << b.rivalType << ") on " << b.bgfile << "\n          hint: " << b.hintserif;
    } else {
      std::cout << (seq.seqtype == kinds.number("MOVIE")
                        ? "movie"
                        : "step type " + std::to_string(seq.seqtype));
    }
    if (seq.condition) {
      // Conditions continue the line that is still open, each after a comma. For a battle that is
      // the hint line, as the battle text has a line break before its hint.
      for (const auto& condition : *seq.condition) std::cout << ", " << conditionText(condition);
    }
    std::cout << '\n';
  }
  if (stage.pvpprm) std::cout << "  versus hint: " << stage.pvpprm->hintserif << '\n';
  if (stage.difficulty) std::cout << "  difficulty: " << *stage.difficulty << '\n';
}

// The console's map view object: keeps the record it is handed and prints it in text form.
class ConsoleMapView : public MapViewObject {
 public:
  ConsoleMapView(std::int64_t chapter, std::int64_t difficulty, bool print)
      : chapter_(chapter), difficulty_(difficulty), print_(print) {}

  void readyComplete(std::shared_ptr<const MapInfo> mapinfo) override {
    received_ = std::move(mapinfo);
    // A null record prints nothing and leaves `received_` null, which runMap then reports as a map
    // without a record.
    if (received_ && print_) printMap(*received_, chapter_, difficulty_);
  }
  const std::shared_ptr<const MapInfo>& received() const { return received_; }

 private:
  std::int64_t chapter_;
  std::int64_t difficulty_;
  bool print_;
  std::shared_ptr<const MapInfo> received_;
};

// Log lines go to standard output beside the text, to standard error beside a JSON document.
bool startFor(const Arguments& arguments) {
  // Returns the format flag so that a command picks its sink and its output form from the same
  // test. Call it before the first call into the layer, as startLayer makes the layer anew, and
  // after the arguments are checked, so that bad usage leaves the layer untouched.
  bool json = arguments.format == Format::Json;
  startLayer(arguments, json ? standardErrorSink() : standardOutputSink());
  return json;
}

}  // namespace

int runWorld(const Arguments& arguments) {
  if (!arguments.positional.empty()) throw UsageError("world takes no arguments");
  bool json = startFor(arguments);
  WorldMapView_enter(std::make_shared<WorldMapViewObject>());
  // The record is read only after WorldMapView_exit, so `world` has to stay valid beyond the
  // view's life.
  auto world = WorldMapView_getWorldMapInfo();
  WorldMapView_exit();
  if (json) {
    std::cout << toJson(*world).dump(2) << '\n';
    return 0;
  }
  std::cout << "== world map: " << world->worldInfo.size() << " entries ==\n";
  for (const auto& entry : world->worldInfo) {
    std::cout << "  " << entry.chapterID << "  " << entry.subtitle << "  " << entry.title << "  at "
              << pointText(entry.pos)
              << (entry.forcedisplay ? ", always shown" : ", shown while it runs") << '\n';
  }
  return 0;
}

int runMap(const Arguments& arguments) {
  if (arguments.positional.size() != 2) throw UsageError("map takes a chapter id and a difficulty");
  // wholeNumber only checks the form of the number. A well-formed chapter or difficulty that does
  // not exist gets past here and shows up later as a missing record.
  std::int64_t chapter = wholeNumber(arguments.positional[0], "CHAPTER");
  std::int64_t difficulty = wholeNumber(arguments.positional[1], "DIFFICULTY");
  bool json = startFor(arguments);
  // In text form the view prints the map itself, from inside readyComplete; for JSON it only keeps
  // the record, and the document is written below, once the view has exited.
  auto view = std::make_shared<ConsoleMapView>(chapter, difficulty, !json);
  MapView_enter(view);
  MapView_ready(view, chapter, difficulty);
  MapView_exit();
  // Covers both a callback that never came and one that brought null. The record must have arrived
  // by now, since nothing here waits for it. CommandError rather than UsageError, because the
  // words were well formed: the exit status is 1 and no usage text follows.
  if (!view->received()) {
    throw CommandError("map " + std::to_string(chapter) + " has no map record for difficulty " +
                       std::to_string(difficulty) + " (EASY is 10, HARD is 20)");
  }
  if (json) std::cout << toJson(*view->received()).dump(2) << '\n';
  return 0;
}

int runStage(const Arguments& arguments) {
  if (arguments.positional.size() != 3) {
    throw UsageError("stage takes a chapter id, a stage id and a difficulty");
  }
  std::int64_t chapter = wholeNumber(arguments.positional[0], "CHAPTER");
  std::int64_t stageId = wholeNumber(arguments.positional[1], "STAGE");
  std::int64_t difficulty = wholeNumber(arguments.positional[2], "DIFFICULTY");
  bool json = startFor(arguments);
  // This view is there to be entered and nothing more: getStageInfo returns its record directly,
  // so the view's print flag is off and nobody asks for what it received.
  MapView_enter(std::make_shared<ConsoleMapView>(chapter, difficulty, false));
  auto stage = MapView_getStageInfo(chapter, stageId, difficulty);
  MapView_exit();
  // Checked before either form of output, as both dereference the stage.
  if (!stage) {
    throw CommandError("map " + std::to_string(chapter) + " has no stage " +
                       std::to_string(stageId));
  }
  if (json)
    std::cout << toJson(*stage).dump(2) << '\n';
  else
    printStage(*stage, chapter, stageId);
  return 0;
}

}  // namespace lookbook::cli
