/*
 * Hands the first argument's word to the level or profile command runner, with the remaining
 * arguments. With no arguments it prints usage and returns 2, and with --help or -h it prints
 * usage and returns 0. Any other first word also prints usage and returns 2. A std::exception that
 * escapes either runner is reported on stderr and gives exit code 1.
 */
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "commands.h"
#include "platform/stream.h"

namespace {
void Usage() {
    std::cout
        << "Usage: bilgewind-tool level info FILE [--json]\n"
           "       bilgewind-tool level show FILE INDEX\n"
           "       bilgewind-tool level play FILE INDEX MOVE...\n"
           "       bilgewind-tool level solve FILE [INDEX] [--json] [--nodes N] [--seconds S]\n"
           "       bilgewind-tool level compile SRC -o FILE\n"
           "       bilgewind-tool level decompile FILE [-o SRC]\n"
           "       bilgewind-tool level render FILE INDEX -o PNG [--root DIR] [--full]\n"
           "       bilgewind-tool level prune SRC INDEX [--seconds S] [--pieces] [--keep-frame] "
           "...\n"
           "       bilgewind-tool level generate [--seed N] [--count N] ... (see its usage)\n"
           "       bilgewind-tool profile dump FILE\n"
           "       bilgewind-tool profile check FILE\n";
}
}  // namespace

int main(int argc, char** argv) {
    FailWritesPastFileSizeLimit();
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty() || args[0] == "--help" || args[0] == "-h") {
        Usage();
        return args.empty() ? 2 : 0;
    }
    // Drops the group word, so each runner sees its own sub-command as args[0].
    const std::vector<std::string> rest(args.begin() + 1, args.end());
    try {
        if (args[0] == "level") {
            return RunLevelCommand(rest);
        }
        if (args[0] == "profile") {
            return RunProfileCommand(rest);
        }
    } catch (const std::exception& error) {
        std::cerr << "bilgewind-tool: " << error.what() << "\n";
        return 1;
    }
    Usage();
    return 2;
}
