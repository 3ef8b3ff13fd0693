// The story bridge's state, built by the layer.
#pragma once

#include <memory>
#include <string>

#include "core/call_guard.hpp"
#include "core/content_loader.hpp"
#include "core/script_log.hpp"
#include "lookbook/story.hpp"
#include "story/story_script.hpp"

namespace lookbook {

struct LOOKBOOK_LOCAL StoryView::State {
  State(core::ContentLoader& loader, const ScriptLog& log, core::CallGuard& guard)
      : loader(&loader), log(&log), guard(&guard) {}

  void enter(std::shared_ptr<StoryViewObject> cobj);
  void finishSequence(const std::optional<LogArg>& seqid);
  void execSeq();

  // The loader, log and guard are borrowed: the state neither owns nor frees them, so they must
  // outlive it.
  core::ContentLoader* loader;
  const ScriptLog* log;
  core::CallGuard* guard;
  std::shared_ptr<StoryViewObject> mStoryViewObject;
  std::string mSerifFile;
  // Null until a first enter has loaded its story, which is how finishSequence knows there is
  // nothing to go on with.
  std::unique_ptr<StoryScript> mSerifDataInstance;
  std::int64_t mSeqID = 0;
};

}  // namespace lookbook
