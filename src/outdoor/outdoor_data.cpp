#include <chrono>

#include "core/content_loader.hpp"
#include "lookbook/errors.hpp"
#include "lookbook/outdoor.hpp"

namespace lookbook {
namespace {

using core::JsonNode;
using Table = std::vector<std::shared_ptr<const OutdoorResultInfo>>;

OutdoorResultInfo parseRecord(const JsonNode& node) {
  node.expectKeys({"serif", "soundfile", "npcid", "npctype", "npcemotion", "bgfile"});
  OutdoorResultInfo record;
  record.serif = node.require("serif").asString();
  if (auto clip = node.field("soundfile")) record.soundfile = clip->asString();
  record.npcid = node.require("npcid").asInt();
  record.npctype = node.require("npctype").asInt();
  record.npcemotion = node.require("npcemotion").asInt();
  record.bgfile = node.require("bgfile").asString();
  return record;
}

Table parseTable(const JsonNode& node) {
  Table table;
  node.forEachElement([&](const JsonNode& record) {
    table.push_back(std::make_shared<const OutdoorResultInfo>(parseRecord(record)));
  });
  if (table.empty()) node.fail("a table of outing results needs at least one record");
  return table;
}

// An index drawn uniformly from 0 to count - 1, by rejection so that no index is favoured.
std::size_t uniformBelow(std::mt19937_64& generator, std::size_t count) {
  const std::uint64_t bound = count;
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
      Enum::fromNamed({{"NORMAL", 1}, {"SRARE", 2}, {"LIMIT", 3}})};
  return vocabulary;
}

OutdoorTables parseOutdoorTables(const JsonNode& root) {
  root.expectKeys({"normalUiInfo", "srareUiInfo", "limitUiInfo"});
  OutdoorTables tables;
  tables.normalUiInfo = parseTable(root.require("normalUiInfo"));
  tables.srareUiInfo = parseTable(root.require("srareUiInfo"));
  tables.limitUiInfo = parseTable(root.require("limitUiInfo"));
  return tables;
}

WallClock systemWallClock() {
  return [] {
    auto now = std::chrono::system_clock::now().time_since_epoch();
    return static_cast<std::int64_t>(std::chrono::floor<std::chrono::seconds>(now).count());
  };
}

OutdoorData::OutdoorData(core::ContentLoader& loader, const ScriptLog& log)
    : loader_(&loader), log_(&log), clock_(systemWallClock()) {
  outdoorVocabulary();
}

void OutdoorData::setClock(WallClock clock) {
  clock_ = clock ? std::move(clock) : systemWallClock();
}

std::int64_t OutdoorData::drawIndex(std::int64_t seconds, std::size_t count) {
  std::mt19937_64 generator(static_cast<std::uint64_t>(seconds));
  return static_cast<std::int64_t>(uniformBelow(generator, count)) + 1;
}

const Table* OutdoorData::tableFor(std::int64_t uiType) {
  const Enum& kinds = outdoorVocabulary().OUTDOOR_RESULT_UITYPE;
  Table OutdoorTables::*table = nullptr;
  if (uiType == kinds.number("NORMAL"))
    table = &OutdoorTables::normalUiInfo;
  else if (uiType == kinds.number("SRARE"))
    table = &OutdoorTables::srareUiInfo;
  else if (uiType == kinds.number("LIMIT"))
    table = &OutdoorTables::limitUiInfo;
  if (!table) return nullptr;
  if (!tables_) {
    tables_ = loader_->load<OutdoorTables>(outdoorTablesModule, parseOutdoorTables);
  }
  return &((*tables_).*table);
}

std::shared_ptr<const OutdoorResultInfo> OutdoorData::getResultUiData(std::int64_t uiType) {
  const Table* table = tableFor(uiType);
  if (!table) return emptyRecord();
  const std::size_t count = table->size();
  generator_.seed(static_cast<std::uint64_t>(clock_()));
  const std::int64_t index = static_cast<std::int64_t>(uniformBelow(generator_, count)) + 1;
  const auto& record = (*table)[static_cast<std::size_t>(index - 1)];
  (*log_)("OutdoorData_getResultUiData num:%d index:%d", {static_cast<std::int64_t>(count), index});
  return record;
}

std::shared_ptr<const OutdoorResultInfo> OutdoorData::testGetResultUiData(std::int64_t uiType,
                                                                          std::int64_t index) {
  const ScriptLog& log = *log_;
  log("1");
  const Enum& kinds = outdoorVocabulary().OUTDOOR_RESULT_UITYPE;
  if (uiType == kinds.number("NORMAL")) log("2");
  const Table* table = tableFor(uiType);
  if (!table) {
    log("3");
    return emptyRecord();
  }
  if (index > static_cast<std::int64_t>(table->size())) {
    log("4");
    return emptyRecord();
  }
  log("5");
  if (index < 1) return emptyRecord();
  return (*table)[static_cast<std::size_t>(index - 1)];
}

}  // namespace lookbook
