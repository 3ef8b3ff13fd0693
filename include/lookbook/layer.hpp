// The layer: one object that owns the content loader, the log and every host bridge.
//
// Tests and embedders build their own Layer; the named entry points (StoryView_enter, ...) are
// free functions over one process-wide layer, whose content root is the setting
// LOOKBOOK_CONTENT or else the content folder the library was built with.
#pragma once

#include <filesystem>
#include <memory>

#include "lookbook/log.hpp"

namespace lookbook {

namespace core {
class ContentLoader;
}
class StoryView;
class MapView;
class WorldMapView;
class NpcData;
class OutdoorData;

struct LayerOptions {
  std::filesystem::path contentRoot;  // empty: LOOKBOOK_CONTENT, else the built-in content
  LogSink sink;                       // empty: standard output
};

class Layer {
 public:
  explicit Layer(LayerOptions options = {});
  ~Layer();
  Layer(const Layer&) = delete;
  Layer& operator=(const Layer&) = delete;

  const std::filesystem::path& contentRoot() const;
  core::ContentLoader& loader();
  ScriptLog& log();
  StoryView& story();
  MapView& map();
  WorldMapView& worldMap();
  NpcData& npc();
  OutdoorData& outdoor();

 private:
  struct Parts;
  std::unique_ptr<Parts> parts_;
};

// The content root a layer uses when none is given.
std::filesystem::path defaultContentRoot();

// The process-wide layer behind the named entry points, built on first use.
Layer& processLayer();
// Replaces the process-wide layer (the console host does so for --content and its log sink).
Layer& resetProcessLayer(LayerOptions options);

}  // namespace lookbook
