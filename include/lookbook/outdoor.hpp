// Outing results: the bridge of the outing result screen.
//
// When an outing ends the host asks for one line of the result's kind; OutdoorData picks one
// record at random from that kind's table and hands it over: the text, the voice clip, the
// character with its look and emotion, and the background. The three tables are the content
// module "outdoor.outdoordata", read on the first call that needs them and kept for the life of
// the layer.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "lookbook/enum.hpp"
#include "lookbook/export.hpp"
#include "lookbook/log.hpp"
#include "lookbook/record_fields.hpp"

namespace lookbook {

// The outing result kinds, built once: NORMAL 1, SRARE 2, LIMIT 3.
struct OutdoorVocabulary {
  Enum OUTDOOR_RESULT_UITYPE;
};

LOOKBOOK_API const OutdoorVocabulary& outdoorVocabulary();

// One outing result line. A table's record has every field but, on unvoiced lines, `soundfile`;
// the empty record handed over for a kind or number that names no record has none.
struct OutdoorResultInfo {
  std::optional<std::string> serif;        // "\n" breaks it into two lines on screen
  std::optional<std::string> soundfile;    // voice clip "<npcid>_<n>_other"
  std::optional<std::int64_t> npcid;       // the speaking character
  std::optional<std::int64_t> npctype;     // its look (1 the default look)
  std::optional<std::int64_t> npcemotion;  // a STORY_EMOTION number
  std::optional<std::string> bgfile;       // background image, named without ".png"
  bool operator==(const OutdoorResultInfo&) const = default;

  static constexpr auto fields() {
    return std::tuple{
        requiredField("serif", &OutdoorResultInfo::serif),
        field("soundfile", &OutdoorResultInfo::soundfile),
        requiredField("npcid", &OutdoorResultInfo::npcid),
        requiredField("npctype", &OutdoorResultInfo::npctype),
        requiredField("npcemotion", &OutdoorResultInfo::npcemotion),
        requiredField("bgfile", &OutdoorResultInfo::bgfile),
    };
  }
};

// The bridge. State: the three tables once read, the wall clock and the generator. Every call
// first enters the layer (layer.hpp).
class LOOKBOOK_API OutdoorData {
 public:
  struct State;  // the bridge's state, the library's own
  ~OutdoorData();
  OutdoorData(const OutdoorData&) = delete;
  OutdoorData& operator=(const OutdoorData&) = delete;

  // A record of the table of kind `uiType`, picked at random: the generator is seeded from the
  // wall clock in whole seconds on every call and draws once, so calls within one second give
  // the same record. The record is the table's own, kept for the layer's life; the host must
  // not change it. Any other kind gives a new empty record at once, nothing logged. Raises
  // ModuleNotFoundError or ContentError if the tables cannot be read.
  std::shared_ptr<const OutdoorResultInfo> getResultUiData(std::int64_t uiType);
  // Record `index` (counted from 1) of the table of kind `uiType`, the table's own; a new empty
  // record for any other kind or an index that names no record. Raises as getResultUiData.
  std::shared_ptr<const OutdoorResultInfo> testGetResultUiData(std::int64_t uiType,
                                                               std::int64_t index);

 private:
  friend class Layer;
  friend struct LayerAccess;
  explicit OutdoorData(std::unique_ptr<State> state);

  std::unique_ptr<State> state_;
};

// Entry points over the process-wide layer (see layer.hpp).
LOOKBOOK_API std::shared_ptr<const OutdoorResultInfo> OutdoorData_getResultUiData(
    std::int64_t uiType);
LOOKBOOK_API std::shared_ptr<const OutdoorResultInfo> OutdoorData_testGetResultUiData(
    std::int64_t uiType, std::int64_t index);

}  // namespace lookbook
