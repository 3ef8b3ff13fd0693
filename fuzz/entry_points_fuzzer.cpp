// A fuzz target for the named entry points: each input stands as every kind of module at once
// (a story, a map, the world map, a character's data and the outing tables) under a fresh
// process-wide layer, and the host's calls run over it. Every failure must be one of the
// layer's errors; a document simdjson refuses must be refused by each entry point that loads
// it; a story that does not load leaves the story played before it current, and one that loads
// becomes current even where its first sequence fails.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "core/content_loader.hpp"
#include "fuzz_support.hpp"
#include "lookbook/layer.hpp"
#include "lookbook/map.hpp"
#include "lookbook/npc.hpp"
#include "lookbook/outdoor.hpp"
#include "lookbook/story.hpp"
#include "lookbook/world_map.hpp"
#include "story/story_script.hpp"

namespace lookbook::fuzz {
namespace {

class StoryHost : public StoryViewObject {
 public:
  explicit StoryHost(std::string id) : id_(std::move(id)) {}
  std::vector<std::string> getIDs() override { return {id_}; }
  void openSequence(std::int64_t) override {}
  void exeStoryCommand(std::int64_t, StoryCommandParam) override {}
  void closeSequence(std::int64_t) override {}
  void finishStory() override { finished = true; }
  bool finished = false;

 private:
  std::string id_;
};

class MapHost : public MapViewObject {
 public:
  void readyComplete(std::shared_ptr<const MapInfo>) override {}
};

class WorldHost : public WorldMapViewObject {};

// Runs one call: true if it returned, false if it raised a ContentError; any other failure of
// a module that exists is a fault.
template <class Call>
bool runs(const char* what, Call call) {
  try {
    call();
    return true;
  } catch (const ContentError&) {
    return false;
  } catch (const Error& error) {
    if (dynamic_cast<const ModuleNotFoundError*>(&error))
      fault(std::string(what) + ": " + error.what());
    return true;  // a state or argument error of the call itself
  }
}

}  // namespace
}  // namespace lookbook::fuzz

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  using namespace lookbook::fuzz;
  // A story that always loads, played before each input's story.
  writeModule("serif/serifdata_good.json",
              R"({"sequences": [{"seq": 1, "commands": [{"command": "DELAY"}]}]})");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace lookbook;
  using namespace lookbook::fuzz;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  for (const char* relative :
       {"serif/serifdata_f.json", "map/mapdata_1.json", "world/worldmap.json", "npc/npcdata_1.json",
        "outdoor/outdoordata.json"}) {
    writeModule(relative, bytes);
  }
  const DomReading dom(bytes);
  LayerOptions options;
  options.contentRoot = scratchRoot();
  options.sink = [](std::string_view) {};
  auto layer = resetProcessLayer(std::move(options));

  // Whether the story loads at all, by a loader of its own: a story that loads becomes current
  // even if its first sequence then fails; one that does not leaves the story before it.
  static core::ContentLoader probe(scratchRoot());
  bool loads = true;
  try {
    probe.freshLoad<StoryScriptData>("serif.serifdata_f", parseStoryScript);
  } catch (const ContentError&) {
    loads = false;
  }
  StoryView_enter(std::make_shared<StoryHost>("good"));
  auto story = std::make_shared<StoryHost>("f");
  const bool entered = runs("StoryView_enter", [&] { StoryView_enter(story); });
  const auto& current = processLayer()->story().currentModule();
  if (current != (loads ? "serif.serifdata_f" : "serif.serifdata_good")) {
    fault(loads ? "a story that loads did not become current"
                : "a refused story did not leave the story before it current");
  }
  if (!loads && processLayer()->story().currentSequence() != 1) {
    fault("a refused story changed the sequence of the story before it");
  }
  for (std::int64_t seq = 1; entered && !story->finished && seq <= 64; ++seq) {
    if (!runs("StoryView_finishSequence", [&] { StoryView_finishSequence(LogArg{seq}); })) break;
  }
  const bool mapped = runs("MapView_ready", [&] {
    MapView_enter(std::make_shared<MapHost>());
    MapView_ready(std::make_shared<MapHost>(), LogArg{std::int64_t{1}}, LogArg{std::int64_t{10}});
    for (std::int64_t stage : {1, 2, 1001, 2001, 9001}) {
      MapView_getStageInfo(LogArg{std::int64_t{1}}, LogArg{stage}, LogArg{std::int64_t{20}});
    }
    MapView_exit();
  });
  const bool world = runs("WorldMapView_getWorldMapInfo", [&] {
    WorldMapView_enter(std::make_shared<WorldHost>());
    WorldMapView_getWorldMapInfo();
    WorldMapView_exit();
  });
  const bool npc = runs("NpcData_getOffsetData", [&] {
    NpcData_getOffsetData(1);
    NpcData_getSerifDataWithGroup(1, std::string("GACHA"));
  });
  const bool outing = runs("OutdoorData_getResultUiData", [&] {
    for (std::int64_t kind : {1, 2, 3}) OutdoorData_getResultUiData(kind);
  });
  if (!dom.accepted() && (loads || entered || mapped || world || npc || outing)) {
    fault(std::string("an entry point accepts a document simdjson refuses: ") +
          simdjson::error_message(dom.error));
  }
  return 0;
}
