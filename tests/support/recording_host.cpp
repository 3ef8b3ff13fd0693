/*
 * Plays a story by driving the layer as a host would, then sorts the recorded events into logs and
 * sequences. After the view has entered, finishSequence is called until the view counts a finish
 * or the limit is reached. Stories from the shipped root are cached by id.
 */
#include "support/recording_host.hpp"

#include <map>

namespace lookbook::testing {

std::size_t PlayedStory::commandCount() const {
  std::size_t count = 0;
  for (const auto& sequence : sequences) count += sequence.size();
  return count;
}

std::size_t PlayedStory::lineCount() const {
  std::size_t count = 0;
  for (const auto& sequence : sequences) {
    // The value 1 is PLAYSERIF; sequences hold command events only, so an openSequence numbered 1
    // is not counted.
    for (const auto& event : sequence) count += event.number == 1 ? 1 : 0;
  }
  return count;
}

PlayedStory playStory(const std::filesystem::path& root, const std::string& storyId, int limit) {
  RecordingLayer host(root);
  auto view = std::make_shared<RecordingView>(std::vector<std::string>{storyId}, &host.events);
  host.layer.story().enter(view);
  for (int played = 0; view->finished == 0 && played < limit; ++played) {
    host.layer.story().finishSequence(LogArg{host.layer.story().currentSequence()});
  }
  PlayedStory story;
  story.events = host.events;
  for (const auto& event : host.events) {
    if (event.kind == "log") story.logs.push_back(event.text);
    if (event.kind == "openSequence") story.sequences.emplace_back();
    // A command belongs to the sequence opened last, so an openSequence must come before the first
    // command.
    if (event.kind == "command") story.sequences.back().push_back(event);
  }
  return story;
}

const PlayedStory& playedShipped(const std::string& storyId) {
  // Map entries do not move when others are added, so returned references stay valid.
  static std::map<std::string, PlayedStory> played;
  auto found = played.find(storyId);
  if (found == played.end())
    found = played.emplace(storyId, playStory(contentRoot(), storyId)).first;
  return found->second;
}

std::int64_t commandId(std::string_view name) {
  return storyVocabulary().STORY_COMMANDID.number(name);
}

std::filesystem::path contentRoot() { return LOOKBOOK_TEST_CONTENT; }
std::filesystem::path fixtureRoot() { return LOOKBOOK_TEST_FIXTURES; }

}  // namespace lookbook::testing
