// The layer's threading and re-entry contract (layer.hpp) and the host mistakes that must raise
// one of the layer's errors instead of crashing the host.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>

#include "core/enum_build.hpp"
#include "lookbook/enum.hpp"
#include "lookbook/errors.hpp"
#include "lookbook/layer.hpp"
#include "lookbook/map.hpp"
#include "lookbook/npc.hpp"
#include "lookbook/outdoor.hpp"
#include "lookbook/story.hpp"
#include "outdoor/outdoor_tables.hpp"
#include "support/recording_host.hpp"

namespace lookbook {
namespace {

using testing::HostEvent;
using testing::RecordingLayer;
using testing::RecordingView;

// A story view object that makes one call back into the layer from one of its callbacks, the
// first time that callback runs, and keeps what the call raised.
class ReenteringView : public RecordingView {
 public:
  // The callback from which the one call back is made.
  enum class From { GetIDs, OpenSequence, Command, CloseSequence, FinishStory };
  // The view writes into the host's own event list, so log lines and callbacks end up in one
  // sequence that can be compared with another run's.
  ReenteringView(std::vector<HostEvent>* events, From from, std::function<void()> call)
      : RecordingView({"three"}, events), from_(from), call_(std::move(call)) {}

  std::vector<std::string> getIDs() override {
    // The call is made before the ids are handed over, while enter does not yet know what to load.
    // The callbacks below that return nothing record their event first and call back afterwards.
    reenter(From::GetIDs);
    return RecordingView::getIDs();
  }
  void openSequence(std::int64_t seq) override {
    RecordingView::openSequence(seq);
    reenter(From::OpenSequence);
  }
  void exeStoryCommand(std::int64_t id, StoryCommandParam param) override {
    RecordingView::exeStoryCommand(id, std::move(param));
    reenter(From::Command);
  }
  void closeSequence(std::int64_t seq) override {
    RecordingView::closeSequence(seq);
    reenter(From::CloseSequence);
  }
  void finishStory() override {
    RecordingView::finishStory();
    reenter(From::FinishStory);
  }

  // One of these two counters goes up when the call is made: this one if the layer refused it, the
  // other if it returned normally. Both stay 0 if the chosen callback never ran.
  int raisedStateErrors = 0;
  int calledThrough = 0;

 private:
  void reenter(From from) {
    if (from != from_ || done_) return;
    // Set before the call, so that a call which got through and led back to the same callback
    // would not recurse.
    done_ = true;
    try {
      call_();
      // Reached only if the call raised nothing. Exceptions other than StateError leave through
      // the callback and surface in the test.
      ++calledThrough;
    } catch (const StateError&) {
      ++raisedStateErrors;
    }
  }

  From from_;
  std::function<void()> call_;
  bool done_ = false;
};

class NullMapView : public MapViewObject {
 public:
  void readyComplete(std::shared_ptr<const MapInfo>) override {}
};

// Plays "three" to its end on `host`; the view re-enters once from `from` with `call`.
std::shared_ptr<ReenteringView> playReentering(RecordingLayer& host, ReenteringView::From from,
                                               std::function<void()> call) {
  auto view = std::make_shared<ReenteringView>(&host.events, from, std::move(call));
  auto& story = host.layer.story();
  story.enter(view);
  // The bound of 10 ends the loop if a story never finishes, so a fault shows as a failed check on
  // `finished` and not as a hang.
  for (int i = 0; i < 10 && view->finished == 0; ++i) {
    story.finishSequence(LogArg{story.currentSequence()});
  }
  return view;
}

TEST(LayerContract, ACallFromAViewObjectsCallbackRaisesStateErrorAndChangesNothing) {
  using From = ReenteringView::From;
  struct Case {
    const char* name;
    From from;
    std::function<void(Layer&)> call;
  };
  // Enters a different module from the one being played, so a call that wrongly got through would
  // change currentModule().
  auto enterAnother = [](Layer& layer) {
    layer.story().enter(std::make_shared<RecordingView>(std::vector<std::string>{"plain_numbers"}));
  };
  auto finish = [](Layer& layer) { layer.story().finishSequence(LogArg{std::int64_t{1}}); };
  const Case cases[] = {
      {"finishStory -> finishSequence", From::FinishStory, finish},
      {"finishStory -> enter", From::FinishStory, enterAnother},
      {"exeStoryCommand -> enter", From::Command, enterAnother},
      {"exeStoryCommand -> finishSequence", From::Command, finish},
      {"openSequence -> exit", From::OpenSequence, [](Layer& layer) { layer.story().exit(); }},
      {"getIDs -> enter", From::GetIDs, enterAnother},
      {"closeSequence -> map", From::CloseSequence,
       [](Layer& layer) {
         layer.map().getMapInfo(LogArg{std::int64_t{900}}, LogArg{std::int64_t{10}});
       }},
      {"exeStoryCommand -> npc", From::Command, [](Layer& layer) { layer.npc().getOffsetData(5); }},
      {"finishStory -> outing", From::FinishStory,
       [](Layer& layer) { layer.outdoor().testGetResultUiData(1, 1); }},
  };
  // The events of a story played without any re-entry, to compare with.
  RecordingLayer plain(testing::fixtureRoot());
  // The empty call touches no layer, so this run gives the undisturbed sequence of events.
  playReentering(plain, From::FinishStory, [] {});
  for (const auto& c : cases) {
    RecordingLayer host(testing::fixtureRoot());
    auto view = playReentering(host, c.from, [&] { c.call(host.layer); });
    // Exactly one refusal and no call that went through; the story must still reach its end
    // afterwards.
    EXPECT_EQ(view->raisedStateErrors, 1) << c.name;
    EXPECT_EQ(view->calledThrough, 0) << c.name;
    EXPECT_EQ(view->finished, 1) << c.name;
    // These three look for traces of a refused call: another story entered, a map module kept, or
    // an NPC file loaded.
    EXPECT_EQ(host.layer.story().currentModule(), "serif.serifdata_three") << c.name;
    EXPECT_TRUE(host.layer.map().keptModule().empty()) << c.name;
    EXPECT_FALSE(host.layer.npc().checkLoadedFile(5)) << c.name;
    // The loop below indexes both lists by one counter, so unequal lengths have to stop the test
    // here.
    ASSERT_EQ(host.events.size(), plain.events.size())
        << c.name << ": the re-entering call wrote a log line or called the view";
    for (std::size_t i = 0; i < plain.events.size(); ++i) {
      EXPECT_EQ(host.events[i].kind, plain.events[i].kind) << c.name << " event " << i;
      EXPECT_EQ(host.events[i].text, plain.events[i].text) << c.name << " event " << i;
    }
  }
}

// A story view object that throws from one of its callbacks, the first time that callback runs
// for sequence `at` (0: getIDs).
class ThrowingView : public RecordingView {
 public:
  // finishStory is left out: the cases cover the callbacks up to the close of a sequence.
  enum class From { GetIDs, OpenSequence, Command, CloseSequence };
  ThrowingView(std::vector<HostEvent>* events, From from, std::int64_t at)
      : RecordingView({"three"}, events), from_(from), at_(at) {}

  std::vector<std::string> getIDs() override {
    maybeThrow(From::GetIDs, 0);
    return RecordingView::getIDs();
  }
  void openSequence(std::int64_t seq) override {
    // The base class records the event before the throw, so the list also shows the callback that
    // failed.
    RecordingView::openSequence(seq);
    // exeStoryCommand is not told its sequence, so the number is remembered here for the check
    // there. With `at` 2, the commands of sequence 1 see 1 and pass, and the first command of
    // sequence 2 throws.
    current_ = seq;
    maybeThrow(From::OpenSequence, seq);
  }
  void exeStoryCommand(std::int64_t id, StoryCommandParam param) override {
    RecordingView::exeStoryCommand(id, std::move(param));
    maybeThrow(From::Command, current_);
  }
  void closeSequence(std::int64_t seq) override {
    RecordingView::closeSequence(seq);
    maybeThrow(From::CloseSequence, seq);
  }

 private:
  void maybeThrow(From from, std::int64_t seq) {
    // Throwing only once lets the same view object play on, which the test needs for its next
    // finishSequence.
    if (from != from_ || seq != at_ || thrown_) return;
    thrown_ = true;
    throw std::runtime_error("the host's own failure");
  }
  From from_;
  std::int64_t at_;
  std::int64_t current_ = 0;
  bool thrown_ = false;
};

// layer.hpp: a callback's exception reaches the host unchanged; the story stays as the call had
// made it, and the next call plays on from there.
TEST(LayerContract, AViewObjectsExceptionLeavesTheStoryWhereItStood) {
  using From = ThrowingView::From;
  struct Case {
    const char* name;
    From from;
    std::int64_t at;          // the sequence whose callback throws (0: getIDs, in enter)
    std::int64_t sequence;    // currentSequence() after the throw
    const char* module;       // currentModule() after the throw
    std::int64_t nextOpened;  // the sequence the next finishSequence opens
  };
  // enter opens sequence 1, runs its commands and closes it before it returns, so a throw from any
  // of these comes out of enter. getIDs runs before the new story replaces the old one, which is
  // why that row still expects the earlier module.
  const Case cases[] = {
      {"getIDs in enter", From::GetIDs, 0, 1, "serif.serifdata_plain_numbers", 2},
      {"openSequence in enter", From::OpenSequence, 1, 1, "serif.serifdata_three", 2},
      {"a command in enter", From::Command, 1, 1, "serif.serifdata_three", 2},
      {"closeSequence in enter", From::CloseSequence, 1, 1, "serif.serifdata_three", 2},
      {"a command in finishSequence", From::Command, 2, 2, "serif.serifdata_three", 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingLayer host(testing::fixtureRoot());
    auto& story = host.layer.story();
    std::vector<HostEvent> before;
    // The earlier view records into a list of its own, so that a sequence opened on it can be told
    // from one opened on the throwing view.
    auto earlier =
        std::make_shared<RecordingView>(std::vector<std::string>{"plain_numbers"}, &before);
    story.enter(earlier);
    auto view = std::make_shared<ThrowingView>(&host.events, c.from, c.at);
    // For 0 and 1 the throw happens inside enter; a later sequence has to be reached through
    // finishSequence first.
    if (c.at == 0 || c.at == 1) {
      EXPECT_THROW(story.enter(view), std::runtime_error);
    } else {
      story.enter(view);
      // Plays up to the sequence before the throwing one. With `at` 2 the loop does not run, and
      // finishSequence(1) below opens sequence 2, whose command throws.
      for (std::int64_t seq = 2; seq < c.at; ++seq) story.finishSequence(LogArg{seq});
      EXPECT_THROW(story.finishSequence(LogArg{c.at - 1}), std::runtime_error);
    }
    EXPECT_EQ(story.currentModule(), c.module);
    EXPECT_EQ(story.currentSequence(), c.sequence);
    // Gives the number of the last sequence opened in a list, or 0 if none was.
    const auto opened = [](const std::vector<HostEvent>& events) {
      std::int64_t last = 0;
      for (const auto& e : events) {
        if (e.kind == "openSequence") last = e.number;
      }
      return last;
    };
    // Taken before the next call, so that the view which must not be called can be shown to have
    // opened nothing more.
    const auto openedBefore = opened(before);
    const auto openedByView = opened(view->events());
    story.finishSequence(LogArg{c.sequence});  // the guard was released: no StateError
    if (c.at == 0) {
      // The earlier story stood at sequence 1, so finishing it opens 2 on the earlier view, while
      // the new one stays as it was.
      EXPECT_EQ(opened(before), c.nextOpened) << "the earlier view object stayed current";
      EXPECT_EQ(opened(view->events()), openedByView);
    } else {
      EXPECT_EQ(opened(view->events()), c.nextOpened);
      EXPECT_EQ(opened(before), openedBefore) << "the earlier view object was let go";
    }
  }
}

// The module is loaded before readyComplete is called, so an exception from the view object comes
// too late to undo the load.
TEST(LayerContract, AThrowingReadyCompleteLeavesTheLoadedModuleKept) {
  class Throwing : public MapViewObject {
   public:
    void readyComplete(std::shared_ptr<const MapInfo>) override {
      throw std::runtime_error("the host's own failure");
    }
  };
  RecordingLayer host(testing::fixtureRoot());
  EXPECT_THROW(host.layer.map().ready(std::make_shared<Throwing>(), LogArg{std::int64_t{900}},
                                      LogArg{std::int64_t{10}}),
               std::runtime_error);
  EXPECT_EQ(host.layer.map().keptModule(), "map.mapdata_900");
  // A second call has to work as well: the exception must have released the layer on its way out.
  EXPECT_NE(host.layer.map().getMapInfo(LogArg{std::int64_t{900}}, LogArg{std::int64_t{10}}),
            nullptr);
}

TEST(LayerContract, AMapViewObjectThatCallsTheLayerBackRaisesStateError) {
  class Reentering : public MapViewObject {
   public:
    explicit Reentering(Layer& layer) : layer_(layer) {}
    void readyComplete(std::shared_ptr<const MapInfo>) override {
      // Caught inside the callback, so ready() itself returns normally and only the counter tells
      // that exit was refused.
      try {
        layer_.map().exit();
      } catch (const StateError&) {
        ++raised;
      }
    }
    int raised = 0;

   private:
    Layer& layer_;
  };
  RecordingLayer host(testing::fixtureRoot());
  auto view = std::make_shared<Reentering>(host.layer);
  host.layer.map().ready(view, LogArg{std::int64_t{900}}, LogArg{std::int64_t{10}});
  EXPECT_EQ(view->raised, 1);
  EXPECT_EQ(host.layer.map().keptModule(), "map.mapdata_900") << "the exit changed nothing";
}

// The story "no_first" ends within enter, so finishStory runs while StoryView_enter is still
// active. If the inner call were let through, it could end the story again and call finishStory
// once more, without end.
TEST(LayerContract, AFinishStoryThatCallsTheEntryPointBackEndsInsteadOfRecursing) {
  class FinishingAgain : public RecordingView {
   public:
    using RecordingView::RecordingView;
    void finishStory() override {
      RecordingView::finishStory();
      try {
        StoryView_finishSequence(std::int64_t{0});
      } catch (const StateError&) {
        ++raised;
      }
    }
    int raised = 0;
  };
  // The entry points without a layer argument work on the process layer, so it is first pointed at
  // the fixtures, with a sink that drops the lines.
  resetProcessLayer(LayerOptions{testing::fixtureRoot(), [](std::string_view) {}});
  auto view = std::make_shared<FinishingAgain>(std::vector<std::string>{"no_first"});
  StoryView_enter(view);
  EXPECT_EQ(view->finished, 1);
  EXPECT_EQ(view->raised, 1);
  // Puts a layer with default options back, so that later tests do not read the fixtures.
  resetProcessLayer({});
}

TEST(LayerContract, AnEarlierProcessLayerPointerOutlivesAReset) {
  // The returned shared pointer keeps this layer alive after the next reset has replaced it as the
  // process layer.
  auto before = resetProcessLayer(LayerOptions{testing::fixtureRoot(), [](std::string_view) {}});
  auto after = resetProcessLayer(LayerOptions{testing::contentRoot(), [](std::string_view) {}});
  EXPECT_NE(before.get(), after.get());
  EXPECT_EQ(processLayer().get(), after.get());
  auto view = std::make_shared<RecordingView>(std::vector<std::string>{"three"});
  // The old layer must still load from its own root, the fixtures, although the process layer now
  // reads another one.
  before->story().enter(view);
  EXPECT_EQ(before->story().currentModule(), "serif.serifdata_three");
  EXPECT_EQ(before->contentRoot(), testing::fixtureRoot());
  resetProcessLayer({});
}

TEST(LayerContract, AResetFromWithinACallbackLeavesTheRunningCallItsLayer) {
  class Resetting : public RecordingView {
   public:
    using RecordingView::RecordingView;
    void exeStoryCommand(std::int64_t id, StoryCommandParam param) override {
      RecordingView::exeStoryCommand(id, std::move(param));
      // Only the first command resets; the second must still arrive, although the process layer
      // has been replaced by then.
      if (commands++ == 0) {
        resetProcessLayer(LayerOptions{testing::fixtureRoot(), [](std::string_view) {}});
      }
    }
    int commands = 0;
  };
  auto first = resetProcessLayer(LayerOptions{testing::fixtureRoot(), [](std::string_view) {}});
  // A weak pointer watches the layer without keeping it alive. Once `first` is let go, only the
  // process layer's own reference and a running call can hold it.
  std::weak_ptr<Layer> watch = first;
  first.reset();
  auto view = std::make_shared<Resetting>(std::vector<std::string>{"three"});
  StoryView_enter(view);
  EXPECT_EQ(view->commands, 2) << "the sequence ran on to its end on the old layer";
  // The reset dropped the process reference in the middle of the call, so the call's own reference
  // was the last one.
  EXPECT_TRUE(watch.expired()) << "the old layer went when its last call returned";
  EXPECT_THROW(StoryView_finishSequence(std::int64_t{1}), StateError)
      << "the new layer has entered no story";
  resetProcessLayer({});
}

TEST(LayerContract, ThreadsThatReachTheProcessLayerFirstShareOne) {
  // Sized before the threads start: each thread holds a reference to its own slot, and growing the
  // vector would move the slots.
  std::vector<std::shared_ptr<Layer>> seen(8);
  std::vector<std::thread> threads;
  for (auto& slot : seen) threads.emplace_back([&slot] { slot = processLayer(); });
  // The slots are read only after the joins, so no thread is still writing one.
  for (auto& thread : threads) thread.join();
  for (const auto& layer : seen) EXPECT_EQ(layer.get(), seen.front().get());
}

// What two threads' calls gave the host, in the order it got it: each log line and view object
// call with the thread it came on.
class SharedTrace {
 public:
  void add(std::string text) {
    // The lock guards the list itself, so that interleaved calls would show up as entries in mixed
    // order and not as a data race in the test.
    std::lock_guard lock(mutex_);
    entries_.push_back({std::this_thread::get_id(), std::move(text)});
  }
  // The entries where the thread changes although no call begins there: a call that ran while
  // another was running.
  std::vector<std::string> overlaps() const {
    // The first line each call of the test writes.
    auto beginsACall = [](const std::string& text) {
      // Each pattern matches the opening line of one of the four entry points that the test calls.
      return text.starts_with("NpcData_getSerifDataWithGroup npcid:") ||
             text.starts_with("MapView_ready()") || text == "StoryView_enter()" ||
             text.starts_with("OutdoorData_getResultUiData ");
    };
    std::vector<std::string> out;
    // Compares each entry with the one before it. A "getIDs" from one thread followed by a
    // "readyComplete" from the other is reported, while a switch that lands on "StoryView_enter()"
    // is a normal change of turns.
    for (std::size_t i = 1; i < entries_.size(); ++i) {
      if (entries_[i].thread != entries_[i - 1].thread && !beginsACall(entries_[i].text)) {
        out.push_back(std::to_string(i) + ": " + entries_[i].text);
      }
    }
    return out;
  }
  // Reads without taking the mutex, as the other readers here do, so the threads that write must
  // have been joined first.
  std::size_t size() const { return entries_.size(); }
  std::set<std::thread::id> threads() const {
    std::set<std::thread::id> out;
    for (const auto& entry : entries_) out.insert(entry.thread);
    return out;
  }

 private:
  struct Entry {
    std::thread::id thread;
    std::string text;
  };
  mutable std::mutex mutex_;
  std::vector<Entry> entries_;
};

// Two threads run the same mix of calls on the one process layer, and their log lines and
// callbacks go into a shared trace. Since a call's entries must be contiguous, the thread may
// change only where a new call begins.
TEST(LayerContract, TwoThreadsOnTheProcessLayerTakeTheirCallsInTurn) {
  SharedTrace trace;
  class TracingView : public StoryViewObject {
   public:
    explicit TracingView(SharedTrace& trace) : trace_(trace) {}
    std::vector<std::string> getIDs() override {
      trace_.add("getIDs");
      // One id is enough: enter then plays a sequence and gives callbacks between its log lines,
      // where another thread could cut in.
      return {"0_1"};
    }
    void openSequence(std::int64_t) override { trace_.add("openSequence"); }
    void exeStoryCommand(std::int64_t, StoryCommandParam) override { trace_.add("command"); }
    void closeSequence(std::int64_t) override { trace_.add("closeSequence"); }
    void finishStory() override { trace_.add("finishStory"); }

   private:
    SharedTrace& trace_;
  };
  class TracingMapView : public MapViewObject {
   public:
    explicit TracingMapView(SharedTrace& trace) : trace_(trace) {}
    void readyComplete(std::shared_ptr<const MapInfo>) override { trace_.add("readyComplete"); }

   private:
    SharedTrace& trace_;
  };
  resetProcessLayer(LayerOptions{testing::contentRoot(),
                                 [&](std::string_view line) { trace.add(std::string(line)); }});
  auto work = [&] {
    for (int i = 0; i < 300; ++i) {
      // The arguments alternate between rounds (NPC 5 and 6, map 100 and 101, outing 1 to 3), so
      // the calls do not keep asking for the same data.
      NpcData_getSerifDataWithGroup(5 + i % 2, std::string("EVENT_TOP"));
      MapView_ready(std::make_shared<TracingMapView>(trace), std::int64_t{100 + i % 2},
                    std::int64_t{10});
      StoryView_enter(std::make_shared<TracingView>(trace));
      OutdoorData_getResultUiData(1 + i % 3);
    }
  };
  std::thread other(work);
  // The test's own thread is the second worker, which is why two thread ids are expected below.
  work();
  other.join();
  // The layer's sink refers to the local trace, so the layer is replaced before the trace goes out
  // of scope.
  resetProcessLayer({});
  EXPECT_EQ(trace.threads().size(), 2u);
  // Two threads times 300 rounds times 4 calls make 2400 calls, each writing at least its opening
  // line; the callbacks take the total above that.
  EXPECT_GT(trace.size(), 2400u);
  EXPECT_EQ(trace.overlaps(), std::vector<std::string>{})
      << "a call's lines and callbacks were interleaved with another thread's";
}

// A call waiting on another thread must not hide the running thread's own re-entry: the
// re-entering call still raises StateError (instead of waiting for itself).
TEST(LayerContract, ACallWaitingOnAnotherThreadLeavesReentryDetected) {
  Layer layer({testing::fixtureRoot(), [](std::string_view) {}});
  std::atomic<bool> waiting = false;
  std::thread other;
  int raised = 0;
  class View : public RecordingView {
   public:
    // Passes no event list: this test looks only at the refusal and at the kept map module.
    explicit View(std::function<void()> onOpen)
        : RecordingView({"three"}), onOpen_(std::move(onOpen)) {}
    void openSequence(std::int64_t seq) override {
      RecordingView::openSequence(seq);
      // Limited to the first sequence, because the callback assigns the thread variable, and
      // assigning over a thread not yet joined would terminate the program.
      if (seq == 1) onOpen_();
    }

   private:
    std::function<void()> onOpen_;
  };
  auto view = std::make_shared<View>([&] {
    // The thread is started inside the callback, so its call meets a layer that is busy. It can't
    // be joined here: it waits for the running call, which would then be waiting for it.
    other = std::thread([&] {
      // Set just before the call, so it says only that the thread is about to reach the layer.
      waiting = true;
      layer.map().getMapInfo(LogArg{std::int64_t{900}}, LogArg{std::int64_t{10}});
    });
    while (!waiting) std::this_thread::yield();
    // Gives the other thread the time to reach the layer's lock (no assertion depends on it).
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    try {
      // Made on the thread that is inside enter. If the waiting thread were taken for the current
      // caller, this would block on a lock its own thread holds.
      layer.story().exit();
    } catch (const StateError&) {
      ++raised;
    }
  });
  layer.story().enter(view);
  // Joined only after enter has returned and let the layer go, so the waiting call can finish.
  other.join();
  EXPECT_EQ(raised, 1);
  // The call from the other thread was delayed, not refused: its map module is there in the end.
  EXPECT_EQ(layer.map().keptModule(), "map.mapdata_900") << "the waiting call ran after";
}

// A layer given no content root reads LOOKBOOK_CONTENT, else the configured default.
TEST(LayerContract, ALayerGivenNoRootReadsTheContentSetting) {
  const char* saved = std::getenv("LOOKBOOK_CONTENT");
  // Copied into a string of its own, because the pointer from getenv may no longer be valid after
  // the setenv calls below.
  const std::optional<std::string> before =
      saved ? std::optional<std::string>(saved) : std::nullopt;
  ::setenv("LOOKBOOK_CONTENT", testing::fixtureRoot().c_str(), 1);
  {
    // An empty root in the options makes the layer fall back to the environment setting.
    Layer layer({{}, [](std::string_view) {}});
    EXPECT_EQ(layer.contentRoot(), testing::fixtureRoot());
    auto view = std::make_shared<RecordingView>(std::vector<std::string>{"three"});
    layer.story().enter(view);
    EXPECT_EQ(layer.story().currentModule(), "serif.serifdata_three") << "read from the setting";
  }
  ::setenv("LOOKBOOK_CONTENT", "", 1);
  EXPECT_EQ(Layer({{}, [](std::string_view) {}}).contentRoot(),
            std::filesystem::path(LOOKBOOK_DEFAULT_CONTENT_ROOT))
      << "an empty setting is no setting";
  ::unsetenv("LOOKBOOK_CONTENT");
  // With the variable removed altogether, the result is the same as for the empty setting above.
  EXPECT_EQ(defaultContentRoot(), std::filesystem::path(LOOKBOOK_DEFAULT_CONTENT_ROOT));
  EXPECT_EQ(Layer(LayerOptions{testing::contentRoot(), {}}).contentRoot(), testing::contentRoot())
      << "a root given wins";
  // Restores the setting for later tests; if there was none before, the variable has already been
  // removed.
  if (before) ::setenv("LOOKBOOK_CONTENT", before->c_str(), 1);
}

TEST(LayerContract, HostMistakesRaiseTheLayersErrors) {
  // A second argument of 0 must raise the layer's own error, while 1 is accepted and gives 1.
  EXPECT_THROW(drawIndex(1'600'000'000, 0), ArgumentError);
  EXPECT_EQ(drawIndex(1'600'000'000, 1), 1);

  auto members = core::enumFromList({"NONE", "LEFT"});
  Enum taken = std::move(members);
  EXPECT_EQ(taken.len(), 2u);
  // The cast discards the result on purpose: only the raised error matters. Unlike iteration,
  // which finds an empty range, asking a moved-from Enum for its length or for a member raises.
  EXPECT_THROW(static_cast<void>(members.len()), EnumError);
  EXPECT_THROW(members.get("NONE"), EnumError);

  RecordingLayer host(testing::fixtureRoot());
  // A null view object is refused with an error by the call that receives it, before a callback
  // could be made through it.
  EXPECT_THROW(host.layer.story().enter(nullptr), StateError);
  EXPECT_THROW(host.layer.map().ready(nullptr, LogArg{std::int64_t{900}}, LogArg{std::int64_t{10}}),
               StateError);
}

}  // namespace
}  // namespace lookbook
