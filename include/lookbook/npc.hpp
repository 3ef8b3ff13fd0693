// Character data: the bridge the host asks for a character's lines and portrait anchors.
//
// Each character id with data has one character data module, "npc.npcdata_<id>": its spoken
// lines by line group, each with its voice clip, and the anchor points of its portrait. NpcData
// loads a character's module the first time an entry point names the id and keeps it for the
// life of the layer.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "lookbook/enum.hpp"
#include "lookbook/export.hpp"
#include "lookbook/log.hpp"
#include "lookbook/point.hpp"
#include "lookbook/record_fields.hpp"

namespace lookbook {

// The two vocabularies of character lines, built once, before any character loads, and shared
// by every character data module. Every value is a text equal to its member's name, but for
// NPC_SERIFID.BAT_POWERDOW, whose value is "BAT_POWERDOWN".
struct NpcVocabulary {
  Enum NPC_SERIFGROUP;  // the line groups: NONE, GACHA, GACHA_2, ... PUZBOX (15 members)
  Enum NPC_SERIFID;     // the line ids, `<group>_<k>` for the k-th line of a group (37 members)
};

LOOKBOOK_API const NpcVocabulary& npcVocabulary();

// Balloon anchors of one set: one optional point per balloon kind. The kinds keep the names the
// host knows, `quetion` included.
struct BalloonOffsets {
  std::optional<Point> shock;
  std::optional<Point> heart;
  std::optional<Point> quetion;
  std::optional<Point> angry;
  std::optional<Point> happy;
  std::optional<Point> surprise;
  std::optional<Point> thinking;
  std::optional<Point> sweat;
  std::optional<Point> inspiration;
  std::optional<Point> impatience;
  std::optional<Point> grad;
  std::optional<Point> fume;
  bool operator==(const BalloonOffsets&) const = default;

  using Kind = std::pair<std::string_view, std::optional<Point> BalloonOffsets::*>;
  // The twelve kinds in their fixed order, each with its field.
  LOOKBOOK_API static const std::array<Kind, 12>& kinds();
};

// The anchor points of one character's portrait, shared by all its looks. The balloon sets are
// present for a few characters only, and then both.
struct NpcOffset {
  Point face;
  Point foot;
  std::optional<BalloonOffsets> balloon_left;
  std::optional<BalloonOffsets> balloon_right;
  bool operator==(const NpcOffset&) const = default;

  static constexpr auto fields() {
    return std::tuple{
        field("face", &NpcOffset::face),
        field("foot", &NpcOffset::foot),
        field("balloon_left", &NpcOffset::balloon_left),
        field("balloon_right", &NpcOffset::balloon_right),
    };
  }
};

// One line handed to the host: the text and voice clip of a module's line.
struct NpcSerifLine {
  std::string serif;
  std::optional<std::string> soundfile;  // absent when the line has no voice
  bool operator==(const NpcSerifLine&) const = default;

  static constexpr auto fields() {
    return std::tuple{
        field("serif", &NpcSerifLine::serif),
        field("soundfile", &NpcSerifLine::soundfile),
    };
  }
};

// The lines of one character for one line group, in the module's order.
struct NpcSerifList {
  std::vector<NpcSerifLine> seriflist;
  bool operator==(const NpcSerifList&) const = default;

  static constexpr auto fields() {
    return std::tuple{
        field("seriflist", &NpcSerifList::seriflist),
    };
  }
};

// The bridge. State: the modules loaded so far, by character id, kept for the layer's life and
// written only after a load has succeeded. Every call first enters the layer (layer.hpp).
class LOOKBOOK_API NpcData {
 public:
  struct State;  // the bridge's state, the library's own
  ~NpcData();
  NpcData(const NpcData&) = delete;
  NpcData& operator=(const NpcData&) = delete;

  // Makes sure the module of `npcid` is loaded; `serifID` is accepted and not read. Raises
  // ModuleNotFoundError for an id without a module (ContentError for bad content); a failed
  // load changes nothing and the next call tries again.
  void getSerifData(std::int64_t npcid, const std::optional<LogArg>& serifID = std::nullopt);
  // The character's lines whose group equals `groupID` as text: a new record on every call,
  // which no one else holds. No match, a text that is no line group, or no group at all give an
  // empty `seriflist`. Raises as getSerifData.
  std::shared_ptr<const NpcSerifList> getSerifDataWithGroup(
      std::int64_t npcid, const std::optional<std::string>& groupID);
  // The module's stored anchor record: the same record on every call for the id, valid for as
  // long as the host keeps it; the host must not change it. Raises as getSerifData.
  std::shared_ptr<const NpcOffset> getOffsetData(std::int64_t npcid);

  // True once the module of `npcid` has loaded.
  bool checkLoadedFile(std::int64_t npcid) const;
  // The module name recorded for a loaded id, or nothing.
  std::optional<std::string> loadedModule(std::int64_t npcid) const;

 private:
  friend class Layer;
  explicit NpcData(std::unique_ptr<State> state);

  std::unique_ptr<State> state_;
};

// Entry points over the process-wide layer (see layer.hpp).
LOOKBOOK_API void NpcData_getSerifData(std::int64_t npcid,
                                       const std::optional<LogArg>& serifID = std::nullopt);
LOOKBOOK_API std::shared_ptr<const NpcSerifList> NpcData_getSerifDataWithGroup(
    std::int64_t npcid, const std::optional<std::string>& groupID);
LOOKBOOK_API std::shared_ptr<const NpcOffset> NpcData_getOffsetData(std::int64_t npcid);

}  // namespace lookbook
