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

[[maybe_unused]] constexpr auto none = [](const auto&, simdjson::dom::element) {};

// The text simdjson reads at `key` of `object`, if it is one.
[[maybe_unused]] std::optional<std::string_view> textAt(simdjson::dom::element object,
                                                        const char* key) {
  std::string_view text;
  if (object[key].get(text) != simdjson::SUCCESS) return std::nullopt;
  return text;
}

// The list simdjson reads at `key`, which a loaded record says is there.
[[maybe_unused]] simdjson::dom::array listAt(simdjson::dom::element root, const char* key) {
  simdjson::dom::array list;
  if (root[key].get(list) != simdjson::SUCCESS) fault(std::string("no list at ") + key);
  return list;
}

// Each loaded entry's text is the document's text, decoded as simdjson decodes it.
template <class Entries, class Text>
void checkTexts(const char* what, const Entries& entries, simdjson::dom::array list, Text text,
                const char* key) {
  if (list.size() != entries.size()) fault(std::string(what) + ": not the document's count");
  std::size_t index = 0;
  for (simdjson::dom::element element : list) {
    const std::optional<std::string_view> written = textAt(element, key);
    const std::optional<std::string_view> loaded = text(entries[index++]);
    if (written != loaded) fault(std::string(what) + ": a text is not the document's");
  }
}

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
  loadAndCheck<MapData>(
      loader, "map.mapdata_1", "map/mapdata_1.json", bytes, parseMapData,
      [](const MapData& map, simdjson::dom::element root) {
        // A loaded map builds its records on request: every one of them builds, one to a key.
        try {
          simdjson::dom::object table;
          if (root["stageinfo"].get(table) != simdjson::SUCCESS ||
              table.size() != map.stageinfo().size() ||
              root["mapinfo"].get(table) != simdjson::SUCCESS ||
              table.size() != map.mapinfo().size()) {
            fault("the map's tables are not the document's");
          }
        } catch (const Error& error) {
          fault(std::string("a record of a loaded map does not build: ") + error.what());
        }
      });
  loadAndCheck<WorldMapInfo>(
      loader, "world.worldmap", "world/worldmap.json", bytes, parseWorldMapInfo,
      [](const WorldMapInfo& world, simdjson::dom::element root) {
        checkTexts(
            "world map", world.worldInfo, listAt(root, "worldInfo"),
            [](const WorldMapEntry& entry) { return std::optional<std::string_view>(entry.title); },
            "title");
      });
#elif LOOKBOOK_FUZZ_MODULE_npc
  loadAndCheck<NpcSheet>(loader, "npc.npcdata_1", "npc/npcdata_1.json", bytes, parseNpcSheet, none);
#elif LOOKBOOK_FUZZ_MODULE_outing
  loadAndCheck<OutdoorTables>(
      loader, "outdoor.outdoordata", "outdoor/outdoordata.json", bytes, parseOutdoorTables,
      [](const OutdoorTables& tables, simdjson::dom::element root) {
        auto serif = [](const std::shared_ptr<const OutdoorResultInfo>& record) {
          return record->serif ? std::optional<std::string_view>(*record->serif) : std::nullopt;
        };
        checkTexts("normalUiInfo", tables.normalUiInfo, listAt(root, "normalUiInfo"), serif,
                   "serif");
        checkTexts("srareUiInfo", tables.srareUiInfo, listAt(root, "srareUiInfo"), serif, "serif");
        checkTexts("limitUiInfo", tables.limitUiInfo, listAt(root, "limitUiInfo"), serif, "serif");
      });
#else
#error "LOOKBOOK_FUZZ_MODULE_<story|map|npc|outing> names the loader"
#endif
  return 0;
}
