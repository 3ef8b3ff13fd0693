// A fuzz target for one module loader, chosen when it is built (LOOKBOOK_FUZZ_MODULE: story,
// map, npc or outing): each input is written as that module's file and loaded; the layer's
// verdict is checked against simdjson's DOM reading of the same bytes, and what it accepts
// against what the document holds.
#include <cstddef>
#include <cstdint>

#include "core/content_loader.hpp"
#include "fuzz_support.hpp"
#include "map/map_data.hpp"
#include "map/world_map_data.hpp"
#include "npc/npc_sheet.hpp"
#include "outdoor/outdoor_tables.hpp"
#include "story/story_script.hpp"

namespace lookbook::fuzz {
namespace {

template <class T, class Agree>
void loadAndCheck(core::ContentLoader& loader, const char* module, const char* relative,
                  std::string_view bytes, T (*build)(const core::JsonNode&), Agree agree) {
  writeModule(relative, bytes);
  const DomReading dom(bytes);
  try {
    auto value = loader.freshLoad<T>(module, build);
    checkAcceptance(dom);
    agree(*value, dom.root);
  } catch (const ContentError& error) {
    checkRefusal(dom, error);
    if (loader.isCached(module)) fault(std::string("a refused module is cached: ") + module);
  } catch (const ModuleNotFoundError& error) {
    fault(std::string("the module's file was not found: ") + error.what());
  }
}

constexpr auto none = [](const auto&, simdjson::dom::element) {};

}  // namespace
}  // namespace lookbook::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace lookbook;
  using namespace lookbook::fuzz;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  static core::ContentLoader loader(scratchRoot());
#if LOOKBOOK_FUZZ_MODULE_story
  loadAndCheck<StoryScriptData>(loader, "serif.serifdata_f", "serif/serifdata_f.json", bytes,
                                parseStoryScript,
                                [](const StoryScriptData& story, simdjson::dom::element root) {
                                  simdjson::dom::array sequences;
                                  if (root["sequences"].get(sequences) != simdjson::SUCCESS ||
                                      sequences.size() != story.sequences().size()) {
                                    fault("the story's sequences are not the document's");
                                  }
                                });
#elif LOOKBOOK_FUZZ_MODULE_map
  loadAndCheck<MapData>(loader, "map.mapdata_1", "map/mapdata_1.json", bytes, parseMapData, none);
  loadAndCheck<WorldMapInfo>(loader, "world.worldmap", "world/worldmap.json", bytes,
                             parseWorldMapInfo, none);
#elif LOOKBOOK_FUZZ_MODULE_npc
  loadAndCheck<NpcSheet>(loader, "npc.npcdata_1", "npc/npcdata_1.json", bytes, parseNpcSheet, none);
#elif LOOKBOOK_FUZZ_MODULE_outing
  loadAndCheck<OutdoorTables>(loader, "outdoor.outdoordata", "outdoor/outdoordata.json", bytes,
                              parseOutdoorTables, none);
#else
#error "LOOKBOOK_FUZZ_MODULE_<story|map|npc|outing> names the loader"
#endif
  return 0;
}
