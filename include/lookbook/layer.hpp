// The layer: one object that owns the content loader, the log and every host bridge.
//
// Tests and embedders build their own Layer; the named entry points (StoryView_enter, ...) are
// free functions over one process-wide layer. A layer given no content root reads the setting
// LOOKBOOK_CONTENT, else the root the library was configured with (LOOKBOOK_DEFAULT_CONTENT_ROOT,
// by default "content", relative to the working directory).
//
// Threads. All state lives in its Layer: two layers share nothing but the read-only
// vocabularies, and may run on any threads at the same time. One layer takes its calls (every
// call on its bridges, and the entry points for the process-wide layer) one at a time: a call
// from a second thread waits until the running one returns, so any thread may call, and the
// view objects and the log sink are called on the thread of the call that runs. The accessors
// that only read a bridge's state (StoryView::currentModule, MapView::keptModule, ...) are for
// the thread that makes the calls, between calls.
//
// Re-entry. The layer is not re-entered from its own callbacks: a call on a layer made while
// the same thread is inside a call on that layer (from a view object's method or the log
// sink) raises StateError before its first step and changes nothing; the running call goes on
// as if it had not been made. A callback must not wait for another thread that calls the same
// layer: that thread waits for the callback's call to end.
//
// A callback that throws. An exception thrown by a view object's method or the log sink leaves
// the call at once and reaches the host unchanged: the layer catches nothing and undoes nothing,
// and takes its next call as ever. Its state is what the call had made of it when the callback
// ran. A throwing getIDs leaves StoryView_enter without effect: the story played before stays
// current, with its view object. Once the story has loaded, it and its view object are
// current, and a sequence counts as played from its openSequence on: a callback that throws
// within it leaves the rest of it (its later commands, its closeSequence) unplayed, and the next
// StoryView_finishSequence plays the sequence after it. A throwing readyComplete leaves the
// module that MapView_ready loaded kept.
//
// Records. What the layer hands out by shared pointer stays valid for as long as the host holds
// it, after the layer is gone too. Records are read-only to the host unless their comment says
// otherwise; a StageInfo's `difficulty` is stamped by every MapView_getStageInfo for it.
// Any host thread may read a record it holds at any time, also while another thread is inside
// a call on the layer: the layer writes nothing of a record after building it but that stamp,
// and the stamp is atomic (DifficultyStamp), so a read sees no code or a whole stamped one.
#pragma once

#include <filesystem>
#include <memory>

#include "lookbook/export.hpp"
#include "lookbook/log.hpp"

namespace lookbook {

class StoryView;
class MapView;
class WorldMapView;
class NpcData;
class OutdoorData;

struct LayerOptions {
  std::filesystem::path contentRoot;  // empty: LOOKBOOK_CONTENT, else the configured default
  LogSink sink;                       // empty: standard output
};

class LOOKBOOK_API Layer {
 public:
  // Builds the layer; reads no content until a call needs it.
  explicit Layer(LayerOptions options = {});
  ~Layer();
  Layer(const Layer&) = delete;
  Layer& operator=(const Layer&) = delete;

  const std::filesystem::path& contentRoot() const;
  // The bridges, owned by the layer and valid for its life.
  StoryView& story();
  MapView& map();
  WorldMapView& worldMap();
  NpcData& npc();
  OutdoorData& outdoor();

 private:
  friend struct LayerAccess;
  struct Parts;
  std::unique_ptr<Parts> parts_;
};

// The content root a layer uses when none is given.
LOOKBOOK_API std::filesystem::path defaultContentRoot();

// The process-wide layer behind the named entry points, built on first use (once, whichever
// threads reach it first). The pointer keeps that layer alive for as long as it is held.
LOOKBOOK_API std::shared_ptr<Layer> processLayer();
// Puts a new process-wide layer in place (the console host does so for --content and its log
// sink) and returns it. The entry points use the new one from their next call on. The old one
// is not destroyed while anyone holds it: an earlier processLayer() pointer, or a call still
// running on it (even the call whose callback resets), goes on with the old layer.
LOOKBOOK_API std::shared_ptr<Layer> resetProcessLayer(LayerOptions options);

}  // namespace lookbook
