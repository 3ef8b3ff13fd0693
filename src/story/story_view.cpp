#include <span>

#include "core/content_loader.hpp"
#include "lookbook/errors.hpp"
#include "lookbook/story.hpp"

namespace lookbook {

StoryView::StoryView(core::ContentLoader& loader, const ScriptLog& log)
    : loader_(&loader), log_(&log) {}

void StoryView::enter(std::shared_ptr<StoryViewObject> cobj) {
  (*log_)("StoryView_enter()");
  if (!cobj) throw StateError("StoryView_enter() needs a story view object", "StoryView_enter");
  auto ids = cobj->getIDs();
  if (ids.empty()) throw StateError("the story view object gave no story id", "StoryView_enter");
  std::string module = "serif.serifdata_" + ids.front();
  auto data = loader_->freshLoad<StoryScriptData>(module, parseStoryScript);
  // The load succeeded: only now does the new story become the current one.
  auto script = std::make_unique<StoryScript>(std::move(data), *log_);
  mStoryViewObject = std::move(cobj);
  mSerifFile = std::move(module);
  mSerifDataInstance = std::move(script);
  mSeqID = 0;
  mSerifDataInstance->initSerifScript(mStoryViewObject);
  execSeq();
}

void StoryView::finishSequence(const std::optional<LogArg>& seqid) {
  // The number is only logged; a missing or non-numeric one raises here, before anything else.
  (*log_)("StoryView_finishSequence() %d",
          seqid ? std::span<const LogArg>(&*seqid, 1) : std::span<const LogArg>());
  if (!mSerifDataInstance) {
    throw StateError("no story has been entered", "StoryView_finishSequence");
  }
  execSeq();
}

void StoryView::exit() {}

void StoryView::execSeq() {
  ++mSeqID;
  auto sequence = mSerifDataInstance->getSeqFunc(static_cast<double>(mSeqID));
  if (!sequence) {
    mStoryViewObject->finishStory();
    return;
  }
  mStoryViewObject->openSequence(mSeqID);
  sequence();
  mStoryViewObject->closeSequence(mSeqID);
}

}  // namespace lookbook
