// The layer's loads beside simdjson's DOM load of the same bytes, and the cost of playing a
// story step by step. Run with repetitions and random interleaving (`make bench`); the ratios
// are the figures to read, since the absolute times depend on the machine and its load.
#include <benchmark/benchmark.h>
#include <simdjson.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>

#include "core/content_loader.hpp"
#include "lookbook/layer.hpp"
#include "lookbook/story.hpp"
#include "map/map_data.hpp"
#include "npc/npc_sheet.hpp"
#include "outdoor/outdoor_tables.hpp"
#include "story/story_script.hpp"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

const fs::path contentRoot = LOOKBOOK_BENCH_CONTENT;

// The largest file of a content folder whose name starts with `prefix`: its file stem.
std::string largestStem(const std::string& folder, const std::string& prefix) {
  std::string stem;
  std::uintmax_t bytes = 0;
  for (const auto& entry : fs::directory_iterator(contentRoot / folder)) {
    auto name = entry.path().stem().string();
    if (!name.starts_with(prefix) || entry.path().extension() != ".json") continue;
    if (entry.file_size() > bytes) {
      bytes = entry.file_size();
      stem = name;
    }
  }
  if (stem.empty()) throw std::runtime_error("no " + prefix + " module in " + folder);
  return stem;
}

double seconds(Clock::duration duration) { return std::chrono::duration<double>(duration).count(); }

// simdjson's DOM load of a file: read it and parse it, the floor of any load of it.
void domLoad(simdjson::dom::parser& parser, const std::string& file) {
  simdjson::padded_string text;
  if (simdjson::padded_string::load(file).get(text) != simdjson::SUCCESS) {
    throw std::runtime_error("cannot read " + file);
  }
  simdjson::dom::element root;
  if (parser.parse(text).get(root) != simdjson::SUCCESS) {
    throw std::runtime_error("cannot parse " + file);
  }
  benchmark::DoNotOptimize(root);
}

// One module's fresh load by the layer's loader beside the DOM load of its file, taken in
// turns, in alternating order, within each iteration. The iteration's time is the layer's
// load; the counters give both per load and their ratio. A file larger than the loader keeps
// parse buffers for is also loaded by a DOM parser made anew each time (`fresh_dom_us`): the
// loader gives those buffers back after such a load, so its next load makes them again.
template <class T>
void freshLoadBesideDom(benchmark::State& state, const std::string& module,
                        std::function<T(const lookbook::core::JsonNode&)> build,
                        const fs::path& root = contentRoot) {
  lookbook::core::ContentLoader loader(root);
  const std::string file = loader.fileFor(module).string();
  const bool large = fs::file_size(file) > lookbook::core::ContentLoader::keptParseCapacity;
  simdjson::dom::parser parser;
  double layerSeconds = 0;
  double domSeconds = 0;
  double freshDomSeconds = 0;
  bool domFirst = false;
  auto timeLayer = [&] {
    auto start = Clock::now();
    auto value = loader.freshLoad<T>(module, build);
    benchmark::DoNotOptimize(value);
    auto elapsed = seconds(Clock::now() - start);
    layerSeconds += elapsed;
    return elapsed;
  };
  auto timeDom = [&] {
    auto start = Clock::now();
    domLoad(parser, file);
    domSeconds += seconds(Clock::now() - start);
    if (!large) return;
    start = Clock::now();
    simdjson::dom::parser fresh;
    domLoad(fresh, file);
    freshDomSeconds += seconds(Clock::now() - start);
  };
  for (auto _ : state) {
    domFirst = !domFirst;
    if (domFirst) timeDom();
    double elapsed = timeLayer();
    if (!domFirst) timeDom();
    state.SetIterationTime(elapsed);
  }
  const double loads = static_cast<double>(state.iterations());
  state.counters["layer_us"] = 1e6 * layerSeconds / loads;
  state.counters["dom_us"] = 1e6 * domSeconds / loads;
  state.counters["layer_over_dom"] = layerSeconds / domSeconds;
  if (large) {
    state.counters["fresh_dom_us"] = 1e6 * freshDomSeconds / loads;
    state.counters["layer_over_fresh_dom"] = layerSeconds / freshDomSeconds;
  }
  state.counters["file_bytes"] = static_cast<double>(fs::file_size(file));
  state.SetLabel(module);
}

void BM_FreshLoadLargestStory(benchmark::State& state) {
  freshLoadBesideDom<lookbook::StoryScriptData>(
      state, "serif." + largestStem("serif", "serifdata_"), lookbook::parseStoryScript);
}

// A typical story: the opening's first scene.
void BM_FreshLoadTypicalStory(benchmark::State& state) {
  freshLoadBesideDom<lookbook::StoryScriptData>(state, "serif.serifdata_0_1",
                                                lookbook::parseStoryScript);
}

void BM_FreshLoadMap101(benchmark::State& state) {
  freshLoadBesideDom<lookbook::MapData>(state, "map.mapdata_101", lookbook::parseMapData);
}

// A content root holding one map: map 101 written `times` over, its points and paths repeated
// in each map record and its stage records under ids moved on by 100000 a round (a sameAs
// naming the record of its own round). Removed with the object.
class ScaledMap {
 public:
  static constexpr const char* module = "map.mapdata_101";

  explicit ScaledMap(int times) {
    std::string pattern = (fs::temp_directory_path() / "lookbook_bench_XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make " + pattern);
    root_ = pattern;
    fs::create_directories(root_ / "map");
    const auto source = contentRoot / "map" / "mapdata_101.json";
    simdjson::dom::parser parser;
    simdjson::dom::element document;
    if (parser.load(source.string()).get(document) != simdjson::SUCCESS) {
      throw std::runtime_error("cannot read " + source.string());
    }
    auto quoted = [](std::string_view text) { return "\"" + std::string(text) + "\""; };
    std::string text = "{";
    for (auto [key, value] : document.get_object()) {
      if (key != "mapinfo" && key != "stageinfo")
        text += quoted(key) + ": " + simdjson::minify(value) + ",\n";
    }
    text += R"("mapinfo": {)";
    bool firstMap = true;
    for (auto [difficulty, record] : document["mapinfo"].get_object()) {
      text += (firstMap ? "\n" : ",\n") + quoted(difficulty) + ": {";
      firstMap = false;
      bool firstKey = true;
      for (auto [key, value] : record.get_object()) {
        text += (firstKey ? "" : ", ") + quoted(key) + ": ";
        firstKey = false;
        if (key != "eventPoints" && key != "wayPoints") {
          text += simdjson::minify(value);
          continue;
        }
        std::string elements;
        for (auto element : value.get_array())
          elements += (elements.empty() ? "" : ", ") + simdjson::minify(element);
        text += "[";
        for (int round = 0; round < times; ++round) text += (round > 0 ? ",\n" : "") + elements;
        text += "]";
      }
      text += "}";
    }
    text +=
        "},\n"
        R"("stageinfo": {)";
    bool firstStage = true;
    for (int round = 0; round < times; ++round) {
      for (auto [key, value] : document["stageinfo"].get_object()) {
        const std::int64_t id = std::stoll(std::string(key)) + std::int64_t{100000} * round;
        text += (firstStage ? "\n" : ",\n") + quoted(std::to_string(id)) + ": ";
        firstStage = false;
        simdjson::dom::element target;
        if (value["sameAs"].get(target) == simdjson::SUCCESS) {
          text += R"({"sameAs": )" +
                  std::to_string(std::int64_t(target) + std::int64_t{100000} * round) + "}";
        } else {
          text += simdjson::minify(value);
        }
      }
    }
    text += "}}\n";
    std::ofstream(root_ / "map" / "mapdata_101.json") << text;
  }
  ~ScaledMap() {
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }
  ScaledMap(const ScaledMap&) = delete;
  ScaledMap& operator=(const ScaledMap&) = delete;

  const fs::path& root() const { return root_; }

 private:
  fs::path root_;
};

// Map 101 scaled `state.range(0)` times: a load's cost beside the DOM load as a map grows.
void BM_FreshLoadScaledMap(benchmark::State& state) {
  ScaledMap map(static_cast<int>(state.range(0)));
  freshLoadBesideDom<lookbook::MapData>(state, ScaledMap::module, lookbook::parseMapData,
                                        map.root());
  state.SetLabel("map.mapdata_101 x" + std::to_string(state.range(0)));
}

void BM_FreshLoadLargestCharacter(benchmark::State& state) {
  freshLoadBesideDom<lookbook::NpcSheet>(state, "npc." + largestStem("npc", "npcdata_"),
                                         lookbook::parseNpcSheet);
}

void BM_FreshLoadOutingTables(benchmark::State& state) {
  freshLoadBesideDom<lookbook::OutdoorTables>(state, lookbook::outdoorTablesModule,
                                              lookbook::parseOutdoorTables);
}

// A story view object that takes every call and keeps nothing.
class NullView : public lookbook::StoryViewObject {
 public:
  explicit NullView(std::string id) : id_(std::move(id)) {}
  std::vector<std::string> getIDs() override { return {id_}; }
  void openSequence(std::int64_t) override {}
  void exeStoryCommand(std::int64_t id, lookbook::StoryCommandParam param) override {
    benchmark::DoNotOptimize(id);
    benchmark::DoNotOptimize(param);
  }
  void closeSequence(std::int64_t) override {}
  void finishStory() override { finished = true; }
  bool finished = false;

 private:
  std::string id_;
};

lookbook::LayerOptions quietLayer(const fs::path& root) {
  return lookbook::LayerOptions{root, [](std::string_view) {}};
}

const lookbook::LogArg anyNumber{std::int64_t{0}};

// One step of the largest story: StoryView_finishSequence playing its next sequence. At the
// story's end the story is entered anew, outside the timing.
void BM_StoryStep(benchmark::State& state) {
  const std::string storyId = largestStem("serif", "serifdata_").substr(10);
  lookbook::Layer layer(quietLayer(contentRoot));
  auto view = std::make_shared<NullView>(storyId);
  layer.story().enter(view);
  for (auto _ : state) {
    layer.story().finishSequence(anyNumber);
    if (view->finished) {
      state.PauseTiming();
      view = std::make_shared<NullView>(storyId);
      layer.story().enter(view);
      state.ResumeTiming();
    }
  }
  state.SetLabel(storyId);
}

// A content root holding one story: the largest story's sequences written `times` over,
// numbered on from 1, so every step of it finds a sequence. Removed with the object.
class RepeatedStory {
 public:
  static constexpr const char* storyId = "repeated";

  explicit RepeatedStory(int times) {
    std::string pattern = (fs::temp_directory_path() / "lookbook_bench_XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make " + pattern);
    root_ = pattern;
    fs::create_directories(root_ / "serif");
    const auto source = contentRoot / "serif" / (largestStem("serif", "serifdata_") + ".json");
    simdjson::dom::parser parser;
    simdjson::dom::element document;
    if (parser.load(source.string()).get(document) != simdjson::SUCCESS) {
      throw std::runtime_error("cannot read " + source.string());
    }
    std::string text = R"({"sequences": [)";
    std::int64_t number = 0;
    for (int round = 0; round < times; ++round) {
      for (auto sequence : document["sequences"].get_array()) {
        text += number > 0 ? ",\n" : "\n";
        ++number;
        text += R"({"seq": )" + std::to_string(number) +
                ", \"commands\": " + simdjson::minify(sequence["commands"]) + "}";
      }
    }
    text += "]}\n";
    std::ofstream(root_ / "serif" / (std::string("serifdata_") + storyId + ".json")) << text;
    sequences_ = number;
  }
  ~RepeatedStory() {
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }
  RepeatedStory(const RepeatedStory&) = delete;
  RepeatedStory& operator=(const RepeatedStory&) = delete;

  const fs::path& root() const { return root_; }
  std::int64_t sequences() const { return sequences_; }

 private:
  fs::path root_;
  std::int64_t sequences_ = 0;
};

// The full play of a story a hundred times the largest: the cost per step, and the cost of its
// first steps against its last (equal when a step costs the same wherever it stands).
void BM_FullPlayOfAStory100TimesTheLargest(benchmark::State& state) {
  RepeatedStory story(100);
  const std::int64_t edge = story.sequences() / 20;  // the first and the last 5 %
  lookbook::Layer layer(quietLayer(story.root()));
  double firstSeconds = 0;
  double lastSeconds = 0;
  double allSeconds = 0;
  for (auto _ : state) {
    auto view = std::make_shared<NullView>(RepeatedStory::storyId);
    auto start = Clock::now();
    layer.story().enter(view);
    auto played = Clock::now();
    allSeconds -= seconds(played - start);  // the load is no step
    for (std::int64_t step = 2; !view->finished; ++step) {
      auto before = Clock::now();
      layer.story().finishSequence(anyNumber);
      auto after = Clock::now();
      if (step <= edge + 1) firstSeconds += seconds(after - before);
      if (step > story.sequences() - edge && step <= story.sequences())
        lastSeconds += seconds(after - before);
    }
    allSeconds += seconds(Clock::now() - start);
  }
  const double plays = static_cast<double>(state.iterations());
  const double steps = static_cast<double>(story.sequences());
  state.counters["steps"] = steps;
  state.counters["ns_per_step"] = 1e9 * allSeconds / (plays * steps);
  state.counters["first_ns_per_step"] = 1e9 * firstSeconds / (plays * static_cast<double>(edge));
  state.counters["last_ns_per_step"] = 1e9 * lastSeconds / (plays * static_cast<double>(edge));
  state.counters["last_over_first"] = lastSeconds / firstSeconds;
}

BENCHMARK(BM_FreshLoadLargestStory)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FreshLoadTypicalStory)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FreshLoadMap101)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FreshLoadScaledMap)->Arg(10)->Arg(100)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FreshLoadLargestCharacter)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FreshLoadOutingTables)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StoryStep)->Unit(benchmark::kNanosecond);
BENCHMARK(BM_FullPlayOfAStory100TimesTheLargest)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
