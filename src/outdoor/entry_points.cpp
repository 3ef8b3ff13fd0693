// The outing result screen's named entry points, over the process-wide layer.
#include "lookbook/layer.hpp"
#include "lookbook/outdoor.hpp"

namespace lookbook {

std::shared_ptr<const OutdoorResultInfo> OutdoorData_getResultUiData(std::int64_t uiType) {
  return processLayer().outdoor().getResultUiData(uiType);
}

std::shared_ptr<const OutdoorResultInfo> OutdoorData_testGetResultUiData(std::int64_t uiType,
                                                                         std::int64_t index) {
  return processLayer().outdoor().testGetResultUiData(uiType, index);
}

}  // namespace lookbook
