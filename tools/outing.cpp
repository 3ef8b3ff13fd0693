// `lookbook outing KIND [--index N]`: the line OutdoorData hands the outing result screen.
#include <iostream>

#include "cli.hpp"
#include "lookbook/outdoor.hpp"

namespace lookbook::cli {
namespace {

void printRecord(long long kind, std::optional<long long> index, const OutdoorResultInfo& record) {
  std::cout << "outing result, kind " << kind;
  if (index) std::cout << ", record " << *index;
  // Compares against a record with nothing filled in. The opening line is still unfinished at this
  // point, so the note completes it, as in "outing result, kind 3: empty record".
  if (record == OutdoorResultInfo{}) {
    std::cout << ": empty record\n";
    return;
  }
  std::cout << '\n';
  // Character, look and emotion share one line and each shows only if present; the line break
  // after them is written in any case.
  if (record.npcid) std::cout << "  character " << *record.npcid;
  if (record.npctype) std::cout << ", look " << *record.npctype;
  if (record.npcemotion) std::cout << ", emotion " << *record.npcemotion;
  std::cout << '\n';
  if (record.bgfile) std::cout << "  background " << *record.bgfile << '\n';
  std::cout << "  " << (record.soundfile ? "voice " + *record.soundfile : std::string("no voice"))
            << '\n';
  if (record.serif) {
    // The first row's indent is printed here and indentText adds the same four blanks to the rows
    // after it.
    std::cout << "    " << indentText(*record.serif, "    ") << '\n';
  }
}

}  // namespace

int runOuting(const Arguments& arguments) {
  if (arguments.positional.size() != 1) throw UsageError("outing takes one result kind");
  long long kind = wholeNumber(arguments.positional.front(), "the result kind");
  bool json = arguments.format == Format::Json;
  // Log lines go to standard output beside the text, to standard error beside a JSON document.
  startLayer(arguments, json ? standardErrorSink() : standardOutputSink());
  // Tests whether an index was given, not its value, so "--index 0" asks for record 0. Without the
  // option the layer is asked by kind alone, and printRecord then names no record number.
  auto record = arguments.index ? OutdoorData_testGetResultUiData(kind, *arguments.index)
                                : OutdoorData_getResultUiData(kind);
  if (arguments.format == Format::Json)
    std::cout << toJson(*record).dump(2) << '\n';
  else
    printRecord(kind, arguments.index, *record);
  return 0;
}

}  // namespace lookbook::cli
