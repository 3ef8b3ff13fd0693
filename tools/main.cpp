// lookbook: the console host. It plays the host's side of every entry point with real view
// objects and prints what the host would receive.
#include <iostream>
#include <string>
#include <vector>

#include "cli.hpp"
#include "lookbook/errors.hpp"

namespace {

using lookbook::cli::Arguments;

struct Command {
  const char* name;
  const char* usage;
  int (*run)(const Arguments&);
};

const Command commands[] = {
    {"play", "play STORY_ID [--format text|jsonl] [--interactive]", lookbook::cli::runPlay},
    {"world", "world [--format text|json]", lookbook::cli::runWorld},
    {"map", "map CHAPTER DIFFICULTY [--format text|json]", lookbook::cli::runMap},
    {"stage", "stage CHAPTER STAGE DIFFICULTY [--format text|json]", lookbook::cli::runStage},
    {"npc", "npc lines ID GROUP | npc anchors ID [--format text|json]", lookbook::cli::runNpc},
    {"outing", "outing KIND [--index N] [--format text|json]", lookbook::cli::runOuting},
};

void printUsage(std::ostream& out) {
  out << "usage: lookbook COMMAND [ARGS] [--content DIR]\n";
  for (const auto& command : commands) out << "  lookbook " << command.usage << '\n';
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> words(argv + 1, argv + argc);
  if (words.empty() || words.front() == "--help" || words.front() == "help") {
    printUsage(words.empty() ? std::cerr : std::cout);
    return words.empty() ? 2 : 0;
  }
  const Command* chosen = nullptr;
  for (const auto& command : commands) {
    if (words.front() == command.name) chosen = &command;
  }
  try {
    if (!chosen) throw lookbook::cli::UsageError("unknown command '" + words.front() + "'");
    auto arguments = lookbook::cli::parseArguments({words.begin() + 1, words.end()});
    return chosen->run(arguments);
  } catch (const lookbook::cli::UsageError& error) {
    std::cerr << "lookbook: " << error.what() << '\n';
    printUsage(std::cerr);
    return 2;
  } catch (const lookbook::cli::CommandError& error) {
    std::cerr << "lookbook: " << error.what() << '\n';
    return 1;
  } catch (const lookbook::Error& error) {
    std::cerr << "lookbook: " << error.what() << '\n';
    return 1;
  }
}
