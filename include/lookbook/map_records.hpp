// The map records.
//
// A map data module ("map.mapdata_<chapterid>") holds one MapInfo per difficulty and one
// StageInfo per stage id. Each record is built once per load, on its first request, and handed
// out by shared pointer, never copied: two keys that share a record (the prologue's two
// difficulties, a HARD stage id and its EASY twin) hand out the very same object, and a record the
// host keeps stays valid after the module that built it is dropped. Optional keys are
// std::optional: absent, empty and present stay three different things.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "lookbook/export.hpp"
#include "lookbook/point.hpp"
#include "lookbook/record_fields.hpp"

namespace lookbook {

// One point of a map record.
struct EventPoint {
  std::int64_t id = 0;                // the stage id of the point, the key of its stage record
  Point pos;                          // its place on the map image
  std::vector<std::int64_t> nextIDs;  // the linked points, all of the same map record
  std::optional<bool> eventfirst;     // where present, true: the first point of an event line

  static constexpr auto fields() {
    return std::tuple{
        field("id", &EventPoint::id),
        field("pos", &EventPoint::pos),
        field("nextIDs", &EventPoint::nextIDs),
        field("eventfirst", &EventPoint::eventfirst),
    };
  }
};

// The dotted path between two linked points.
struct WayPath {
  std::int64_t eid1 = 0;      // the end that stands first in eventPoints
  std::int64_t eid2 = 0;      // the other end
  std::vector<Point> points;  // 0 to 7 dots, from the eid1 end, the ends not included
  std::int64_t type = 0;      // DOT_TYPE value

  static constexpr auto fields() {
    return std::tuple{
        field("eid1", &WayPath::eid1),
        field("eid2", &WayPath::eid2),
        field("points", &WayPath::points),
        field("type", &WayPath::type),
    };
  }
};

// The map record of one map and one difficulty.
struct MapInfo {
  std::int64_t chapterID = 0;
  std::string file;  // the map's background image
  std::string title;
  std::string bgm;                                      // music id of the map screen
  std::optional<std::vector<std::string>> open_serifs;  // voice clips; event maps only
  std::optional<std::vector<std::string>> fixedTopNpc;  // "<character id>_<look>"; event maps only
  std::vector<EventPoint> eventPoints;
  std::vector<WayPath> wayPoints;

  static constexpr auto fields() {
    return std::tuple{
        field("chapterID", &MapInfo::chapterID),
        field("file", &MapInfo::file),
        field("title", &MapInfo::title),
        field("bgm", &MapInfo::bgm),
        field("open_serifs", &MapInfo::open_serifs),
        field("fixedTopNpc", &MapInfo::fixedTopNpc),
        field("eventPoints", &MapInfo::eventPoints),
        field("wayPoints", &MapInfo::wayPoints),
    };
  }
};

// The texts of a stage.
struct DisplayPrm {
  std::string title;                     // the title of the map the stage belongs to
  std::string subtitle;                  // stage number and episode title
  std::optional<std::string> stagename;  // a short stage label; absent in the prologue

  static constexpr auto fields() {
    return std::tuple{
        field("title", &DisplayPrm::title),
        field("subtitle", &DisplayPrm::subtitle),
        field("stagename", &DisplayPrm::stagename),
    };
  }
};

// The story a story step plays.
struct StoryInfo {
  std::string fid;  // story id

  static constexpr auto fields() { return std::tuple{field("fid", &StoryInfo::fid)}; }
};

// The battle of a stage.
struct BattleInfo {
  std::string bgfile;  // the battle background image
  std::int64_t rivalID = 0;
  std::int64_t rivalType = 0;  // the rival's look
  std::string rivalName;       // the name shown for the rival in this stage
  std::string hintserif;       // the battle hint, with one colour tag span

  static constexpr auto fields() {
    return std::tuple{
        field("bgfile", &BattleInfo::bgfile),       field("rivalID", &BattleInfo::rivalID),
        field("rivalType", &BattleInfo::rivalType), field("rivalName", &BattleInfo::rivalName),
        field("hintserif", &BattleInfo::hintserif),
    };
  }
};

// A condition under which a step is played.
struct SeqCondition {
  std::int64_t type = 0;  // SQ_COND_TYPE value
  std::int64_t prm = 0;   // for BATTLE_RESULT: 1 the battle was won, 0 it was lost

  static constexpr auto fields() {
    return std::tuple{
        field("type", &SeqCondition::type),
        field("prm", &SeqCondition::prm),
    };
  }
};

// One step of a stage.
struct StageSeq {
  std::int64_t id = 0;                   // step number
  std::int64_t seqtype = 0;              // SQ_TYPE value
  std::optional<StoryInfo> storyInfo;    // story steps only
  std::optional<BattleInfo> battleInfo;  // battle steps only
  std::optional<std::vector<SeqCondition>> condition;

  static constexpr auto fields() {
    return std::tuple{
        field("id", &StageSeq::id),
        field("seqtype", &StageSeq::seqtype),
        field("storyInfo", &StageSeq::storyInfo),
        field("battleInfo", &StageSeq::battleInfo),
        field("condition", &StageSeq::condition),
    };
  }
};

// The versus mode's hint of a stage.
struct PvpPrm {
  std::string hintserif;  // a plain theme hint, without mark-up

  static constexpr auto fields() { return std::tuple{field("hintserif", &PvpPrm::hintserif)}; }
};

// The difficulty code that MapView_getStageInfo stamps into the stage record it hands out.
// A host thread may read it while a call on another thread stamps the same record: each read
// sees nothing (never stamped) or a whole code that was stamped, the latest once the stamping
// call has returned to the reading thread's knowledge (a call it waited for, say).
class DifficultyStamp {
 public:
  DifficultyStamp() = default;
  DifficultyStamp(const DifficultyStamp& other) noexcept { *this = other; }
  DifficultyStamp& operator=(const DifficultyStamp& other) noexcept {
    if (auto code = other.load()) store(*code);
    return *this;
  }
  DifficultyStamp& operator=(std::int64_t code) noexcept {
    store(code);
    return *this;
  }

  // The code stamped last, or nothing.
  std::optional<std::int64_t> load() const noexcept {
    if (!stamped_.load(std::memory_order_acquire)) return std::nullopt;
    return code_.load(std::memory_order_acquire);
  }
  void store(std::int64_t code) noexcept {
    code_.store(code, std::memory_order_release);
    stamped_.store(true, std::memory_order_release);
  }
  operator std::optional<std::int64_t>() const noexcept { return load(); }
  explicit operator bool() const noexcept { return stamped_.load(std::memory_order_acquire); }
  // The code stamped last; std::bad_optional_access if none was.
  std::int64_t operator*() const { return load().value(); }

  friend bool operator==(const DifficultyStamp& stamp,
                         const std::optional<std::int64_t>& code) noexcept {
    return stamp.load() == code;
  }

 private:
  // Stamps only ever add a code, so the flag is set after the code and never cleared.
  std::atomic<std::int64_t> code_{0};
  std::atomic<bool> stamped_{false};
};

// The stage record of one event point.
struct StageInfo {
  DisplayPrm displayprm;
  std::vector<StageSeq> seqs;  // the steps in the order the host plays them
  std::optional<PvpPrm> pvpprm;
  // Not in the data: the map screen writes the difficulty code of each request here before it
  // hands the record out. It is the one field ever written after the build, through a record
  // that is otherwise read-only; an EASY id and its HARD twin share it. A host thread may read
  // it while another thread's call stamps it (see DifficultyStamp).
  mutable DifficultyStamp difficulty;

  static constexpr auto fields() {
    return std::tuple{
        field("displayprm", &StageInfo::displayprm),
        field("seqs", &StageInfo::seqs),
        field("pvpprm", &StageInfo::pvpprm),
        field("difficulty", &StageInfo::difficulty),
    };
  }
};

// The module constants of the stage id scheme, as the module writes them (each may be absent).
struct MapOffsets {
  std::optional<std::int64_t> E_OFFSET_N;
  std::optional<std::int64_t> E_OFFSET_S;
  std::optional<std::int64_t> H_OFFSET_N;

  static constexpr auto fields() {
    return std::tuple{
        field("E_OFFSET_N", &MapOffsets::E_OFFSET_N),
        field("E_OFFSET_S", &MapOffsets::E_OFFSET_S),
        field("H_OFFSET_N", &MapOffsets::H_OFFSET_N),
    };
  }
};

}  // namespace lookbook
