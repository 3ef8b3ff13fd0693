/*
 * Reads three tables of outing results and hands out one record by kind, at a position either
 * drawn from the wall-clock second or named by the caller. A quick reading is tried first, with a
 * fuller one behind it that can name the place of a fault. The tables load on the first request
 * for a known kind and stay in the state, beside the clock and the generator. Both lookups take
 * the guard before they touch that state, and a request that finds no record gets a new empty one,
 * not null.
 */
#include <array>
#include <chrono>

#include "core/enum_build.hpp"
#include "core/flatten.hpp"
#include "core/record_check.hpp"
#include "core/record_reader.hpp"
#include "lookbook/errors.hpp"
#include "outdoor/outdoor_tables.hpp"

namespace lookbook {
namespace {

using core::JsonNode;
using Table = std::vector<std::shared_ptr<const OutdoorResultInfo>>;

Table parseTable(const JsonNode& node) {
  Table table;
  table.reserve(node.arraySize());
  node.forEachElement([&](const JsonNode& record) {
    // Each record is its own shared const object, so one handed out stays valid for as long as the
    // caller holds it.
    table.push_back(std::make_shared<const OutdoorResultInfo>(
        core::readRecord<OutdoorResultInfo>(record, core::PlainValues{})));
  });
  if (table.empty()) node.fail("a table of outing results needs at least one record");
  return table;
}

// The quick reading of the tables: straight from the parsed document, with no place kept. A
// document it refuses (core::Refused) is read again by the reading that names places.
LOOKBOOK_FLATTEN OutdoorTables quickTables(core::Element root) {
  static constexpr std::array<std::string_view, 3> keys = {"normalUiInfo", "srareUiInfo",
                                                           "limitUiInfo"};
  // Runs parallel to keys: position 1 pairs "srareUiInfo" with its table, so a change of order in
  // one list must be made in the other.
  static constexpr std::array<Table OutdoorTables::*, 3> tablesByKey = {
      &OutdoorTables::normalUiInfo, &OutdoorTables::srareUiInfo, &OutdoorTables::limitUiInfo};
  simdjson::dom::object object;
  if (root.get_object().get(object) != simdjson::SUCCESS) core::refuse();
  OutdoorTables tables;
  std::uint64_t seen = 0;
  for (auto [key, value] : object) {
    const std::size_t index = core::keyIndex(keys, key);
    // Refuses an unknown key or one written twice. The size test comes first, so the shift is only
    // made for an index within the list.
    if (index >= keys.size() || (seen & (std::uint64_t{1} << index)) != 0) core::refuse();
    seen |= std::uint64_t{1} << index;
    simdjson::dom::array records;
    if (value.get_array().get(records) != simdjson::SUCCESS || records.size() == 0) {
      core::refuse();
    }
    Table& table = tables.*tablesByKey[index];
    table.reserve(records.size());
    for (core::Element record : records) {
      auto info = std::make_shared<OutdoorResultInfo>();
      core::quickFields(record, *info, core::PlainQuick{});
      table.push_back(std::move(info));
    }
  }
  // Every table must be present: a document with only normalUiInfo and limitUiInfo ends at 0b101
  // and is refused.
  if (seen != 0b111) core::refuse();
  return tables;
}

// An index drawn uniformly from 0 to count - 1, by rejection so that no index is favoured.
std::size_t uniformBelow(std::mt19937_64& generator, std::size_t count) {
  const std::uint64_t bound = count;
  // Draws below this are thrown away, leaving a number of values that bound divides evenly. For a
  // bound of 3 the threshold is 1, so only a draw of 0 is repeated. The bound must be at least 1,
  // or the remainder divides by zero.
  const std::uint64_t threshold = (0 - bound) % bound;  // 2^64 mod bound
  while (true) {
    std::uint64_t draw = generator();
    if (draw >= threshold) return static_cast<std::size_t>(draw % bound);
  }
}

std::shared_ptr<const OutdoorResultInfo> emptyRecord() {
  return std::make_shared<const OutdoorResultInfo>();
}

}  // namespace

const OutdoorVocabulary& outdoorVocabulary() {
  static const OutdoorVocabulary vocabulary{
      core::enumFromNamed({{"NORMAL", 1}, {"SRARE", 2}, {"LIMIT", 3}})};
  return vocabulary;
}

OutdoorTables parseOutdoorTables(const JsonNode& root) {
  if (root.document() != nullptr) {
    try {
      return quickTables(root.element());
    } catch (const core::Refused&) {
      // Read again below, so that a fault names its place.
    }
  }
  static constexpr std::array<std::string_view, 3> keys = {"normalUiInfo", "srareUiInfo",
                                                           "limitUiInfo"};
  static constexpr std::array<Table OutdoorTables::*, 3> tablesByKey = {
      &OutdoorTables::normalUiInfo, &OutdoorTables::srareUiInfo, &OutdoorTables::limitUiInfo};
  OutdoorTables tables;
  const std::uint64_t seen = root.visitMembers(keys, [&](std::size_t index, const JsonNode& node) {
    tables.*tablesByKey[index] = parseTable(node);
  });
  root.requireKeys(keys, seen, 0b111);
  return tables;
}

WallClock systemWallClock() {
  return [] {
    auto now = std::chrono::system_clock::now().time_since_epoch();
    // Floor rounds towards the past: half a second before the epoch gives -1, where a truncating
    // cast would give 0.
    return static_cast<std::int64_t>(std::chrono::floor<std::chrono::seconds>(now).count());
  };
}

OutdoorData::State::State(core::ContentLoader& loader, const ScriptLog& log, core::CallGuard& guard)
    : loader(&loader), log(&log), guard(&guard), clock(systemWallClock()) {
  outdoorVocabulary();
}

OutdoorData::OutdoorData(std::unique_ptr<State> state) : state_(std::move(state)) {}
// Defined here, where State is a complete type, as the unique_ptr needs in order to delete it.
OutdoorData::~OutdoorData() = default;

void OutdoorData::State::setClock(WallClock replacement) {
  auto held = guard->hold("OutdoorData.setClock");
  clock = replacement ? std::move(replacement) : systemWallClock();
}

std::int64_t drawIndex(std::int64_t seconds, std::size_t count) {
  if (count == 0) {
    throw ArgumentError("a draw needs at least one record to draw from", "drawIndex");
  }
  // Seeds and draws just as getResultUiData does, so the same second and count give the same index
  // in both; a change to one must be made to the other.
  std::mt19937_64 generator(static_cast<std::uint64_t>(seconds));
  return static_cast<std::int64_t>(uniformBelow(generator, count)) + 1;
}

const Table* OutdoorData::State::tableFor(std::int64_t uiType) {
  const Enum& kinds = outdoorVocabulary().OUTDOOR_RESULT_UITYPE;
  Table OutdoorTables::*table = nullptr;
  if (uiType == kinds.number("NORMAL"))
    table = &OutdoorTables::normalUiInfo;
  else if (uiType == kinds.number("SRARE"))
    table = &OutdoorTables::srareUiInfo;
  else if (uiType == kinds.number("LIMIT"))
    table = &OutdoorTables::limitUiInfo;
  // An unknown kind leaves before the load, so it never causes the tables to be read.
  if (!table) return nullptr;
  // If the load throws, tables stays null and the next request tries again.
  if (!tables) tables = loader->load<OutdoorTables>(outdoorTablesModule, parseOutdoorTables);
  return &((*tables).*table);
}

std::shared_ptr<const OutdoorResultInfo> OutdoorData::getResultUiData(std::int64_t uiType) {
  auto held = state_->guard->hold("OutdoorData_getResultUiData");
  const Table* table = state_->tableFor(uiType);
  if (!table) return emptyRecord();
  // A table is never empty: parseTable refuses one without records.
  const std::size_t count = table->size();
  // Seeding anew on each pick makes the index depend only on the second and the record count, so
  // two picks of one kind within the same second give the same record.
  state_->generator.seed(static_cast<std::uint64_t>(state_->clock()));
  const std::int64_t index = static_cast<std::int64_t>(uniformBelow(state_->generator, count)) + 1;
  const auto& record = (*table)[static_cast<std::size_t>(index - 1)];
  (*state_->log)("OutdoorData_getResultUiData num:%d index:%d",
                 {static_cast<std::int64_t>(count), index});
  return record;
}

std::shared_ptr<const OutdoorResultInfo> OutdoorData::testGetResultUiData(std::int64_t uiType,
                                                                          std::int64_t index) {
  auto held = state_->guard->hold("OutdoorData_testGetResultUiData");
  const ScriptLog& log = *state_->log;
  // The numbers trace the path taken: with five NORMAL records, index 5 logs 1, 2, 5 and index 6
  // logs 1, 2, 4, while an unknown kind logs 1, 3.
  log("1");
  const Enum& kinds = outdoorVocabulary().OUTDOOR_RESULT_UITYPE;
  if (uiType == kinds.number("NORMAL")) log("2");
  const Table* table = state_->tableFor(uiType);
  if (!table) {
    log("3");
    return emptyRecord();
  }
  if (index > static_cast<std::int64_t>(table->size())) {
    log("4");
    return emptyRecord();
  }
  log("5");
  // An index of 0 or less logs "5" as a hit does, yet gives an empty record. Without this check,
  // index 0 would become a huge unsigned position in the line below.
  if (index < 1) return emptyRecord();
  return (*table)[static_cast<std::size_t>(index - 1)];
}

}  // namespace lookbook
