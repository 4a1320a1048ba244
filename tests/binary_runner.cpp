/*
 * Runs shell command lines through popen and returns their exit code and merged output, building
 * the game's and the tool's command lines from single-quoted words. RunGame gives every run its
 * own data folder unless the options name one. DistinctColours and ShotColours count the colours
 * of a frame on a sparse grid.
 */
#include "binary_runner.h"

#include <sys/wait.h>

#include <cstdint>
#include <cstdio>
#include <set>

#include "test_support.h"

std::string ShellQuote(const std::string& word) {
    std::string quoted = "'";
    for (const char c : word) {
        // A quote cannot be escaped inside single quotes, so each one closes the quote, adds an
        // escaped quote and reopens it: it's becomes 'it'\''s'.
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return quoted + "'";
}

TRun RunCommand(const std::string& command) {
    TRun run;
    // The subshell makes 2>&1 cover the whole command, pipes and lists included, not just its last
    // program.
    FILE* pipe = popen(("( " + command + " ) 2>&1").c_str(), "r");
    if (pipe == nullptr) {
        return run;
    }
    char buffer[4096];
    size_t got = 0;
    while ((got = fread(buffer, 1, sizeof buffer, pipe)) > 0) {
        run.out.append(buffer, got);
    }
    const int status = pclose(pipe);
    // A failed pclose or an end by signal gives -1, as TRun promises for a program that did not
    // end by itself.
    run.code = status != -1 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

TRun RunGame(const std::string& arguments, const TGameOptions& options) {
    std::string command = options.environment.empty() ? "" : options.environment + " ";
    command += ShellQuote(options.binary);
    if (!options.root.empty()) {
        command += " --root " + ShellQuote(options.root);
    }
    // Profiles of a run stay in the test's folders, never in the tester's home.
    const std::string dataDir =
        options.dataDir.empty() ? MakeTempDir("game-data") : options.dataDir;
    command += " --data-dir " + ShellQuote(dataDir) + " " + arguments;
    return RunCommand(command);
}

TRun RunTool(const std::string& arguments) {
    return RunCommand(ShellQuote(BILGEWIND_TOOL_BINARY) + " " + arguments);
}

size_t DistinctColours(const TPixmap& frame, int step) {
    std::set<uint32_t> colours;
    for (int y = 0; y < frame.height; y += step) {
        for (int x = 0; x < frame.width; x += step) {
            const uint8_t* p = frame.At(x, y);
            // Only the first three bytes of a pixel count, packed as 0xRRGGBB.
            colours.insert(uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2]);
        }
    }
    return colours.size();
}

size_t ShotColours(const std::string& file, int step) {
    TPixmap frame;
    // An unreadable file counts as 0 colours, below the one of a blank frame.
    return LoadPng(file, frame) ? DistinctColours(frame, step) : 0;
}
