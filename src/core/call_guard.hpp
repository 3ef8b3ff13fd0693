// The guard every call into one layer holds for its length: calls from several threads are
// taken one at a time, and a call made while the same thread is already inside the layer (from
// a view object's callback or the log sink) raises StateError before it does anything.
#pragma once

#include <atomic>
#include <mutex>
#include <string_view>
#include <thread>

namespace lookbook::core {

class CallGuard {
 public:
  // Held from a call's first step to its end.
  class Hold {
   public:
    explicit Hold(CallGuard& guard) : guard_(guard) {}
    ~Hold() { guard_.release(); }
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;

   private:
    CallGuard& guard_;
  };

  // Enters the layer for the call named `call` ("StoryView_enter"): waits while another thread
  // is inside it; raises StateError, changing nothing, if this thread is.
  [[nodiscard]] Hold hold(std::string_view call);

 private:
  void release() noexcept;

  std::mutex mutex_;
  std::atomic<std::thread::id> owner_{};
};

}  // namespace lookbook::core
