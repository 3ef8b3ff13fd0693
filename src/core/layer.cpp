/*
 * Builds one object that owns the script log, the content loader and the views that read through
 * both, and hands out references to them. It also keeps a single process-wide layer, made on first
 * use or replaced on request. The content root comes from the options, else the environment, else
 * a compiled-in default.
 */
#include "lookbook/layer.hpp"

#include <cstdlib>

#include "core/content_loader.hpp"
#include "lookbook/map.hpp"
#include "lookbook/npc.hpp"
#include "lookbook/outdoor.hpp"
#include "lookbook/story.hpp"
#include "lookbook/world_map.hpp"

#ifndef LOOKBOOK_DEFAULT_CONTENT_ROOT
#define LOOKBOOK_DEFAULT_CONTENT_ROOT "content"
#endif

namespace lookbook {

struct Layer::Parts {
  explicit Parts(LayerOptions options)
      : log(options.sink ? std::move(options.sink) : standardOutputSink()),
        loader(options.contentRoot.empty() ? defaultContentRoot() : options.contentRoot),
        story(loader, log),
        map(loader, log),
        worldMap(loader, log),
        npc(loader, log),
        outdoor(loader, log) {}

  // Declaration order matters: the log and loader are built first because each view's constructor
  // takes them, and they are destroyed last.
  ScriptLog log;
  core::ContentLoader loader;
  StoryView story;
  MapView map;
  WorldMapView worldMap;
  NpcData npc;
  OutdoorData outdoor;
};

Layer::Layer(LayerOptions options) : parts_(std::make_unique<Parts>(std::move(options))) {}
Layer::~Layer() = default;

const std::filesystem::path& Layer::contentRoot() const { return parts_->loader.root(); }
core::ContentLoader& Layer::loader() { return parts_->loader; }
ScriptLog& Layer::log() { return parts_->log; }
StoryView& Layer::story() { return parts_->story; }
MapView& Layer::map() { return parts_->map; }
WorldMapView& Layer::worldMap() { return parts_->worldMap; }
NpcData& Layer::npc() { return parts_->npc; }
OutdoorData& Layer::outdoor() { return parts_->outdoor; }

std::filesystem::path defaultContentRoot() {
  // A variable set to an empty string counts as unset.
  if (const char* setting = std::getenv("LOOKBOOK_CONTENT"); setting && *setting) return setting;
  return LOOKBOOK_DEFAULT_CONTENT_ROOT;
}

namespace {
std::unique_ptr<Layer>& processLayerSlot() {
  static std::unique_ptr<Layer> layer;
  return layer;
}
}  // namespace

Layer& processLayer() {
  auto& slot = processLayerSlot();
  if (!slot) slot = std::make_unique<Layer>();
  return *slot;
}

Layer& resetProcessLayer(LayerOptions options) {
  auto& slot = processLayerSlot();
  // The new layer is built before the old one is destroyed, so a throwing constructor leaves the
  // old in place. References taken from the old layer dangle afterwards.
  slot = std::make_unique<Layer>(std::move(options));
  return *slot;
}

}  // namespace lookbook
