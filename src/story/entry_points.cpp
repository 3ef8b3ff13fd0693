// The story screen's named entry points, over the process-wide layer.
#include "lookbook/layer.hpp"
#include "lookbook/story.hpp"

namespace lookbook {

void StoryView_enter(std::shared_ptr<StoryViewObject> cobj) {
  processLayer().story().enter(std::move(cobj));
}

void StoryView_finishSequence(const LogArg& seqid) { processLayer().story().finishSequence(seqid); }

void StoryView_exit() { processLayer().story().exit(); }

}  // namespace lookbook
