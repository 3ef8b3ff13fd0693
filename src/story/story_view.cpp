/*
 * Carries a story from its first sequence to its end. Entry, finish and exit each hold the call
 * guard under their entry point's name; the first two then hand over to State. Entering loads the
 * script and runs sequence 1, and each finished sequence runs the next number, until the script
 * has none and the view is told the story is over. State's own count decides what runs; the number
 * a caller passes is only logged.
 */
#include <span>

#include "lookbook/errors.hpp"
#include "story/story_view_state.hpp"

namespace lookbook {

StoryView::StoryView(std::unique_ptr<State> state) : state_(std::move(state)) {}
StoryView::~StoryView() = default;

void StoryView::enter(std::shared_ptr<StoryViewObject> cobj) {
  auto held = state_->guard->hold("StoryView_enter");
  state_->enter(std::move(cobj));
}

void StoryView::finishSequence(const std::optional<LogArg>& seqid) {
  auto held = state_->guard->hold("StoryView_finishSequence");
  state_->finishSequence(seqid);
}

void StoryView::exit() { auto held = state_->guard->hold("StoryView_exit"); }

const std::string& StoryView::currentModule() const noexcept { return state_->mSerifFile; }
std::int64_t StoryView::currentSequence() const noexcept { return state_->mSeqID; }

void StoryView::State::enter(std::shared_ptr<StoryViewObject> cobj) {
  (*log)("StoryView_enter()");
  if (!cobj) throw StateError("StoryView_enter() needs a story view object", "StoryView_enter");
  auto ids = cobj->getIDs();
  if (ids.empty()) throw StateError("the story view object gave no story id", "StoryView_enter");
  // The first id alone picks the story: "0_1" gives the module serif.serifdata_0_1.
  std::string module = "serif.serifdata_" + ids.front();
  auto data = loader->freshLoad<StoryScriptData>(module, parseStoryScript);
  // The load succeeded: only now does the new story become the current one.
  auto script = std::make_unique<StoryScript>(module, loader->fileFor(module).string(),
                                              std::move(data), *log);
  mStoryViewObject = std::move(cobj);
  mSerifFile = std::move(module);
  mSerifDataInstance = std::move(script);
  // Zero, because execSeq adds one before it looks a sequence up: the first to run is 1.
  mSeqID = 0;
  mSerifDataInstance->initSerifScript(mStoryViewObject);
  execSeq();
}

void StoryView::State::finishSequence(const std::optional<LogArg>& seqid) {
  // The number is only logged; a missing or non-numeric one raises here, before anything else.
  (*log)("StoryView_finishSequence() %d",
         seqid ? std::span<const LogArg>(&*seqid, 1) : std::span<const LogArg>());
  if (!mSerifDataInstance) {
    throw StateError("no story has been entered", "StoryView_finishSequence");
  }
  execSeq();
}

void StoryView::State::execSeq() {
  ++mSeqID;
  // The view object stays alive for the whole sequence, whatever its callbacks do.
  std::shared_ptr<StoryViewObject> view = mStoryViewObject;
  auto sequence = mSerifDataInstance->getSeqFunc(static_cast<double>(mSeqID));
  if (!sequence) {
    view->finishStory();
    return;
  }
  view->openSequence(mSeqID);
  sequence();
  view->closeSequence(mSeqID);
}

}  // namespace lookbook
