// The layer wires the bridges to one content loader, one log and one call guard. It stands above
// core and every subsystem; none of them includes it.
#include "lookbook/layer.hpp"

#include <cstdlib>
#include <mutex>

#include "layer/layer_access.hpp"
#include "map/map_view_state.hpp"
#include "npc/npc_data_state.hpp"
#include "outdoor/outdoor_tables.hpp"
#include "story/story_view_state.hpp"

#ifndef LOOKBOOK_DEFAULT_CONTENT_ROOT
// Stands in only when the build does not define the macro itself.
#define LOOKBOOK_DEFAULT_CONTENT_ROOT "content"
#endif

namespace lookbook {

// Members are built in declaration order, whatever the initializer list says, and destroyed in
// reverse. The log, loader and guard must stay above the five bridges, whose states are
// constructed from them.
struct Layer::Parts {
  explicit Parts(LayerOptions options)
      : log(options.sink ? std::move(options.sink) : standardOutputSink()),
        loader(options.contentRoot.empty() ? defaultContentRoot() : options.contentRoot),
        story(std::make_unique<StoryView::State>(loader, log, guard)),
        map(std::make_unique<MapView::State>(loader, log, guard)),
        worldMap(std::make_unique<WorldMapView::State>(loader, log, guard)),
        npc(std::make_unique<NpcData::State>(loader, log, guard)),
        outdoor(std::make_unique<OutdoorData::State>(loader, log, guard)) {}

  ScriptLog log;
  core::ContentLoader loader;
  // Default-built, since the initializer list leaves it out; all five bridges are handed this same
  // guard.
  core::CallGuard guard;
  StoryView story;
  MapView map;
  WorldMapView worldMap;
  NpcData npc;
  OutdoorData outdoor;
};

Layer::Layer(LayerOptions options) : parts_(std::make_unique<Parts>(std::move(options))) {}
// Defaulted here because destroying the parts needs the complete Parts type, which only this file
// defines.
Layer::~Layer() = default;

const std::filesystem::path& Layer::contentRoot() const { return parts_->loader.root(); }
// The reference points into the layer, so a caller must hold the layer's pointer while using it.
StoryView& Layer::story() { return parts_->story; }
MapView& Layer::map() { return parts_->map; }
WorldMapView& Layer::worldMap() { return parts_->worldMap; }
NpcData& Layer::npc() { return parts_->npc; }
OutdoorData& Layer::outdoor() { return parts_->outdoor; }

core::ContentLoader& LayerAccess::loader(Layer& layer) { return layer.parts_->loader; }

const std::shared_ptr<const MapData>& LayerAccess::keptData(const MapView& map) {
  return map.state_->mMapDataInstance;
}

void LayerAccess::setClock(OutdoorData& outdoor, WallClock clock) {
  outdoor.state_->setClock(std::move(clock));
}

std::filesystem::path defaultContentRoot() {
  // A variable that is set but empty counts as unset: LOOKBOOK_CONTENT="" falls through to the
  // built-in default.
  if (const char* setting = std::getenv("LOOKBOOK_CONTENT"); setting && *setting) return setting;
  return LOOKBOOK_DEFAULT_CONTENT_ROOT;
}

namespace {

struct ProcessSlot {
  std::mutex mutex;
  std::shared_ptr<Layer> layer;
};

ProcessSlot& processSlot() {
  static ProcessSlot slot;
  return slot;
}

}  // namespace

std::shared_ptr<Layer> processLayer() {
  auto& slot = processSlot();
  // The lock covers both the test and the creation, so two threads making the first call get one
  // layer.
  std::lock_guard lock(slot.mutex);
  // Layer's constructor runs under the lock and so must not call processLayer. If it throws, the
  // slot stays empty and the next call tries again.
  if (!slot.layer) slot.layer = std::make_shared<Layer>();
  return slot.layer;
}

std::shared_ptr<Layer> resetProcessLayer(LayerOptions options) {
  // Built before the slot is touched, so a constructor that throws leaves the current layer in
  // place.
  auto fresh = std::make_shared<Layer>(std::move(options));
  std::shared_ptr<Layer> old;
  {
    auto& slot = processSlot();
    std::lock_guard lock(slot.mutex);
    old = std::exchange(slot.layer, fresh);
  }
  return fresh;  // `old` goes here, outside the lock, unless someone still holds it
}

}  // namespace lookbook
