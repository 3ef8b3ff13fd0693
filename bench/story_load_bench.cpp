// Fresh load, and fresh load plus full play, of the largest story in the content, against
// simdjson's bare parse of the same file.
#include <benchmark/benchmark.h>
#include <simdjson.h>

#include <filesystem>

#include "core/content_loader.hpp"
#include "lookbook/layer.hpp"
#include "lookbook/story.hpp"
#include "story/story_script.hpp"

namespace {

namespace fs = std::filesystem;

// The id is the file's stem without its `serifdata_` prefix; the benchmarks build the file path,
// the module name and the view's id from it.
struct Largest {
  std::string storyId;
  std::size_t bytes = 0;
};

// Scans the `serif` folder itself and not its subfolders. The comparison is strict, so of two
// files of equal size the first one met stays, and an empty file is never chosen. With no match it
// returns an empty id and 0 bytes rather than throwing.
Largest largestStory() {
  Largest largest;
  for (const auto& entry : fs::directory_iterator(fs::path(LOOKBOOK_BENCH_CONTENT) / "serif")) {
    auto name = entry.path().filename().string();
    if (!name.starts_with("serifdata_") || entry.path().extension() != ".json") continue;
    if (entry.file_size() > largest.bytes) {
      largest.bytes = entry.file_size();
      // Drops the 10 characters of `serifdata_`: `serifdata_0_1.json` has the stem `serifdata_0_1`
      // and gives `0_1`.
      largest.storyId = entry.path().stem().string().substr(10);
    }
  }
  return largest;
}

// Takes every story call and keeps only whether the story has ended. `finished` is never set back
// to false, so a view serves one play.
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

// Call this after the timing loop, when `iterations()` holds the full count: 1000 iterations over
// a 2000-byte file report 2000000 bytes processed.
void report(benchmark::State& state, std::size_t bytes) {
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
  state.counters["file_bytes"] = static_cast<double>(bytes);
}

void BM_BareSimdjsonParse(benchmark::State& state) {
  auto largest = largestStory();
  auto file =
      fs::path(LOOKBOOK_BENCH_CONTENT) / "serif" / ("serifdata_" + largest.storyId + ".json");
  // Made outside the loop so that its buffers are reused between iterations; the file is still
  // read anew in each one, so the time covers reading and parsing.
  simdjson::dom::parser parser;
  for (auto _ : state) {
    simdjson::padded_string text;
    if (simdjson::padded_string::load(file.string()).get(text)) state.SkipWithError("read");
    simdjson::dom::element root;
    if (parser.parse(text).get(root)) state.SkipWithError("parse");
    benchmark::DoNotOptimize(root);
  }
  report(state, largest.bytes);
}

void BM_StoryFreshLoad(benchmark::State& state) {
  auto largest = largestStory();
  lookbook::core::ContentLoader loader(LOOKBOOK_BENCH_CONTENT);
  std::string module = "serif.serifdata_" + largest.storyId;
  for (auto _ : state) {
    auto script = loader.freshLoad<lookbook::StoryScriptData>(module, lookbook::parseStoryScript);
    benchmark::DoNotOptimize(script);
  }
  state.SetLabel(largest.storyId);
  report(state, largest.bytes);
}

void BM_StoryFreshLoadAndPlay(benchmark::State& state) {
  auto largest = largestStory();
  lookbook::Layer layer({LOOKBOOK_BENCH_CONTENT, [](std::string_view) {}});
  for (auto _ : state) {
    // A view left from the last iteration would already be finished, and the loop below would play
    // no step.
    auto view = std::make_shared<NullView>(largest.storyId);
    layer.story().enter(view);
    while (!view->finished) layer.story().finishSequence(lookbook::LogArg{std::int64_t{0}});
  }
  state.SetLabel(largest.storyId);
  report(state, largest.bytes);
}

BENCHMARK(BM_BareSimdjsonParse)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StoryFreshLoad)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StoryFreshLoadAndPlay)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
