// A story view object that records every call the layer makes on it, and a helper that plays
// a story to its end through the sequence protocol, as the host does.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "lookbook/layer.hpp"
#include "lookbook/story.hpp"

namespace lookbook::testing {

// One call on the view object, or one log line (kind "log").
struct HostEvent {
  std::string kind;  // "log", "getIDs", "openSequence", "command", "closeSequence", "finishStory"
  std::int64_t number = 0;  // the sequence number, or the command id
  StoryCommandParam param;  // for "command"
  std::string text;         // for "log"
};

inline HostEvent event(std::string kind, std::int64_t number = 0, StoryCommandParam param = {},
                       std::string text = {}) {
  return HostEvent{std::move(kind), number, std::move(param), std::move(text)};
}

class RecordingView : public StoryViewObject {
 public:
  explicit RecordingView(std::vector<std::string> ids, std::vector<HostEvent>* events = nullptr)
      : ids_(std::move(ids)), events_(events ? events : &own_) {}

  std::vector<std::string> getIDs() override {
    events_->push_back(event("getIDs"));
    return ids_;
  }
  void openSequence(std::int64_t seq) override { events_->push_back(event("openSequence", seq)); }
  void exeStoryCommand(std::int64_t id, StoryCommandParam param) override {
    events_->push_back(event("command", id, std::move(param)));
  }
  void closeSequence(std::int64_t seq) override { events_->push_back(event("closeSequence", seq)); }
  void finishStory() override {
    events_->push_back(event("finishStory"));
    ++finished;
  }

  std::vector<HostEvent>& events() { return *events_; }
  int finished = 0;

 private:
  std::vector<std::string> ids_;
  std::vector<HostEvent> own_;
  std::vector<HostEvent>* events_;
};

// A layer whose log lines are recorded into the same event list as the view's calls.
struct RecordingLayer {
  explicit RecordingLayer(std::filesystem::path root)
      : layer(LayerOptions{std::move(root), [this](std::string_view line) {
                             events.push_back(event("log", 0, {}, std::string(line)));
                           }}) {}
  std::vector<HostEvent> events;
  Layer layer;
};

// What one story played to its end gave the host.
struct PlayedStory {
  std::vector<HostEvent> events;
  std::vector<std::vector<HostEvent>> sequences;  // the commands of each sequence, in order
  std::vector<std::string> logs;
  std::size_t commandCount() const;
  std::size_t lineCount() const;  // PLAYSERIF commands
};

// Plays `storyId` from `root` through StoryView_enter and StoryView_finishSequence until the
// story finishes (at most `limit` sequences).
PlayedStory playStory(const std::filesystem::path& root, const std::string& storyId,
                      int limit = 10000);

// A shipped story played to its end, played once per test program and kept.
const PlayedStory& playedShipped(const std::string& storyId);

// The value of a STORY_COMMANDID member.
std::int64_t commandId(std::string_view name);

// The shipped content root and the test fixtures.
std::filesystem::path contentRoot();
std::filesystem::path fixtureRoot();

}  // namespace lookbook::testing
