#include "core/call_guard.hpp"

#include <string>

#include "lookbook/errors.hpp"

namespace lookbook::core {

CallGuard::Hold CallGuard::hold(std::string_view call) {
  // Only this thread ever stores its own id, so the relaxed read sees it exactly when this
  // thread is inside the layer.
  if (owner_.load(std::memory_order_relaxed) == std::this_thread::get_id()) {
    throw StateError(std::string(call) +
                         " was called while the layer was running a call on the same thread "
                         "(from a view object's callback or the log sink); the layer is not "
                         "re-entered",
                     std::string(call));
  }
  mutex_.lock();
  owner_.store(std::this_thread::get_id(), std::memory_order_relaxed);
  return Hold(*this);
}

void CallGuard::release() noexcept {
  owner_.store(std::thread::id(), std::memory_order_relaxed);
  mutex_.unlock();
}

}  // namespace lookbook::core
