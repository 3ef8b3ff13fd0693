// The layer's parts that the library's own tests and tools reach and a host does not.
#pragma once

#include "core/content_loader.hpp"
#include "lookbook/layer.hpp"

namespace lookbook {

struct LayerAccess {
  static core::ContentLoader& loader(Layer& layer);
};

}  // namespace lookbook
