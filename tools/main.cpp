// lookbook: the console host. It plays the host's side of every entry point with real view
// objects and prints what the host would receive.
#include <cerrno>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "cli.hpp"
#include "lookbook/errors.hpp"

namespace {

using lookbook::cli::Arguments;
using lookbook::cli::Format;

struct Command {
  const char* name;
  const char* usage;
  int (*run)(const Arguments&);
  Format otherFormat;  // the format beside text that the command prints
  bool takesInteractive;
  bool takesIndex;
};

const Command commands[] = {
    {"play", "play STORY_ID [--format text|jsonl] [--interactive]", lookbook::cli::runPlay,
     Format::Jsonl, true, false},
    {"world", "world [--format text|json]", lookbook::cli::runWorld, Format::Json, false, false},
    {"map", "map CHAPTER DIFFICULTY [--format text|json]", lookbook::cli::runMap, Format::Json,
     false, false},
    {"stage", "stage CHAPTER STAGE DIFFICULTY [--format text|json]", lookbook::cli::runStage,
     Format::Json, false, false},
    {"npc", "npc lines ID GROUP | npc anchors ID [--format text|json]", lookbook::cli::runNpc,
     Format::Json, false, false},
    {"outing", "outing KIND [--index N] [--format text|json]", lookbook::cli::runOuting,
     Format::Json, false, true},
};

// A command is given only the options it reads: any other is bad usage, never ignored.
void checkOptions(const Command& command, const Arguments& arguments) {
  std::string name = command.name;
  if (arguments.format != Format::Text && arguments.format != command.otherFormat) {
    throw lookbook::cli::UsageError(name + " prints text or " +
                                    (command.otherFormat == Format::Json ? "json" : "jsonl"));
  }
  if (arguments.interactive && !command.takesInteractive) {
    throw lookbook::cli::UsageError(name + " takes no --interactive");
  }
  if (arguments.index && !command.takesIndex) {
    throw lookbook::cli::UsageError(name + " takes no --index");
  }
}

void printUsage(std::ostream& out) {
  out << "usage: lookbook COMMAND [ARGS] [--content DIR]\n";
  for (const auto& command : commands) out << "  lookbook " << command.usage << '\n';
}

// Output that cannot be written (a full device, say) fails the command: what it printed did
// not arrive. One line on standard error and exit status 1, whatever the command returned.
int checkedOutput(int status) {
  errno = 0;
  std::cout.flush();
  if (std::cout) return status;
  const int error = errno;
  std::cerr << "lookbook: cannot write to standard output"
            << (error != 0 ? std::string(": ") + std::strerror(error) : std::string()) << '\n';
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> words(argv + 1, argv + argc);
  if (words.empty() || words.front() == "--help" || words.front() == "help") {
    printUsage(words.empty() ? std::cerr : std::cout);
    return checkedOutput(words.empty() ? 2 : 0);
  }
  const Command* chosen = nullptr;
  for (const auto& command : commands) {
    if (words.front() == command.name) chosen = &command;
  }
  try {
    if (!chosen) throw lookbook::cli::UsageError("unknown command '" + words.front() + "'");
    auto arguments = lookbook::cli::parseArguments({words.begin() + 1, words.end()});
    checkOptions(*chosen, arguments);
    return checkedOutput(chosen->run(arguments));
  } catch (const lookbook::cli::UsageError& error) {
    std::cerr << "lookbook: " << error.what() << '\n';
    printUsage(std::cerr);
    return 2;
  } catch (const lookbook::cli::CommandError& error) {
    std::cerr << "lookbook: " << error.what() << '\n';
  } catch (const lookbook::Error& error) {
    std::cerr << "lookbook: " << error.what() << '\n';
  }
  // A refusal: what was printed before it must still reach its reader, or be said not to.
  checkedOutput(1);
  return 1;
}
