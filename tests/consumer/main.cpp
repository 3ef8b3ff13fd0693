// The host: plays a story, visits a map and reads the world map, a character and an outing line
// through the public headers only, on a layer of its own and over the named entry points. Exits
// 0 when every answer is as the content holds it.
#include <iostream>
#include <lookbook/errors.hpp>
#include <lookbook/layer.hpp>
#include <lookbook/map.hpp>
#include <lookbook/map_vocabulary.hpp>
#include <lookbook/npc.hpp>
#include <lookbook/outdoor.hpp>
#include <lookbook/story.hpp>
#include <lookbook/story_vocabulary.hpp>
#include <lookbook/world_map.hpp>
#include <memory>
#include <string>
#include <vector>

// Defined in simdjson_probe.cpp: the number of top-level keys, or -1 if the text does not parse as
// a JSON object.
int countHostKeys(const std::string& json);

namespace {

int failures = 0;

// Counts a failed check and goes on, so one run reports each failure it reaches; main turns the
// count into the exit code.
void check(bool ok, const std::string& what) {
  if (!ok) {
    std::cerr << "consumer: " << what << '\n';
    ++failures;
  }
}

// Offers a single story id and records what the story does to it. The play loops read `finished`
// to know when to stop and hand `last` back as the sequence just finished.
class CountingView : public lookbook::StoryViewObject {
 public:
  explicit CountingView(std::string id) : id_(std::move(id)) {}
  std::vector<std::string> getIDs() override { return {id_}; }
  void openSequence(std::int64_t seq) override { last = seq; }
  void exeStoryCommand(std::int64_t, lookbook::StoryCommandParam) override { ++commands; }
  void closeSequence(std::int64_t) override {}
  void finishStory() override { finished = true; }
  std::int64_t last = 0;
  int commands = 0;
  bool finished = false;

 private:
  std::string id_;
};

// Keeps the map handed to readyComplete; `received` stays null if that call does not come, so the
// check tests it before reading the points.
class KeepingMapView : public lookbook::MapViewObject {
 public:
  void readyComplete(std::shared_ptr<const lookbook::MapInfo> mapinfo) override {
    received = std::move(mapinfo);
  }
  std::shared_ptr<const lookbook::MapInfo> received;
};

void playOnOwnLayer(const std::string& root) {
  lookbook::Layer layer({root, [](std::string_view) {}});
  auto view = std::make_shared<CountingView>("0_1");
  layer.story().enter(view);
  // enter has already run sequence 1, so the loop starts by finishing it. The bound of 10,000
  // makes a story that never ends fail the check below instead of hanging the run.
  for (int i = 0; i < 10000 && !view->finished; ++i) layer.story().finishSequence(view->last);
  check(view->finished && view->commands > 0, "story 0_1 did not play to its end");
  check(!layer.worldMap().getWorldMapInfo()->worldInfo.empty(), "the world map is empty");
}

void playOverEntryPoints(const std::string& root) {
  // The entry points take no layer argument, so the process layer must stand on this content root
  // before the first of them is called.
  lookbook::resetProcessLayer({root, [](std::string_view) {}});
  auto story = std::make_shared<CountingView>("0_1");
  lookbook::StoryView_enter(story);
  for (int i = 0; i < 10000 && !story->finished; ++i)
    lookbook::StoryView_finishSequence(story->last);
  lookbook::StoryView_exit();
  check(story->finished, "story 0_1 did not finish over the entry points");

  auto map = std::make_shared<KeepingMapView>();
  lookbook::MapView_enter(map);
  // The map has to arrive during this call, as the next check reads it at once.
  lookbook::MapView_ready(map, std::int64_t{100}, std::int64_t{10});
  check(map->received && !map->received->eventPoints.empty(), "map 100 gave no points");
  lookbook::MapView_exit();

  check(lookbook::NpcData_getOffsetData(5) != nullptr, "character 5 has no anchors");
  check(lookbook::MapView_getMapInfo(
            std::int64_t{100}, lookbook::mapVocabulary().MAP_DIFFCULTY.number("EASY")) != nullptr,
        "map 100 has no EASY record");
  check(lookbook::storyVocabulary().STORY_COMMANDID.number("PLAYSERIF") == 1,
        "PLAYSERIF is not command 1");
  check(lookbook::OutdoorData_testGetResultUiData(1, 1)->serif.has_value(),
        "the first outing line has no text");
  // The exception is the expected outcome: a normal return counts as a failure, and a lookbook
  // error of another kind passes on to main, which exits with 1.
  try {
    lookbook::StoryView_enter(std::make_shared<CountingView>("no_such_story"));
    check(false, "a missing story was played");
  } catch (const lookbook::ModuleNotFoundError&) {
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: consumer CONTENT_ROOT\n";
    return 2;
  }
  try {
    // Asked before and after the layers run, so that a clash between the two builds of simdjson
    // can show on either side. This object has the keys a and b, hence 2; the later one has only
    // c, whose empty object adds nothing, hence 1.
    check(countHostKeys(R"({"a": 1, "b": [2, 3]})") == 2, "the host's own simdjson misread");
    playOnOwnLayer(argv[1]);
    playOverEntryPoints(argv[1]);
    check(countHostKeys(R"({"c": {}})") == 1, "the host's own simdjson misread after the layer");
  } catch (const lookbook::Error& error) {
    std::cerr << "consumer: " << error.what() << '\n';
    return 1;
  }
  if (failures == 0) std::cout << "consumer: the host's calls all answered\n";
  return failures == 0 ? 0 : 1;
}
