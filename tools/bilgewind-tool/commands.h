// The subcommand families of bilgewind-tool. Each takes the arguments after its own name
// and returns the process exit code.
#pragma once

#include <string>
#include <vector>

class TLevelPlay;
struct TLevelSource;
struct TLevelSourceLevel;

// Proofs longer than this are marked deep: the tests then replay the level instead.
constexpr double kDeepProofSeconds = 30.0;

int RunLevelCommand(const std::vector<std::string>& args);
int RunLevelGenerate(const std::vector<std::string>& args);
int RunLevelRender(const std::vector<std::string>& args);
int RunProfileCommand(const std::vector<std::string>& args);
int RunLevelPars(const std::vector<std::string>& args);
int RunLevelProve(const std::vector<std::string>& args);
int RunLevelRecord(const std::vector<std::string>& args);
int RunLevelHint(const std::vector<std::string>& args);
int RunLevelPrune(const std::vector<std::string>& args);
// Plays args[from...] on the board; -1 when all were played, else the exit code after saying
// why (2 for a refused move or one that is not a move).
int PlayMoveList(TLevelPlay& play, const std::vector<std::string>& args, size_t from);
// Reads and parses a level source; on failure says why and gives the exit code in `code`.
bool ReadSource(const std::string& path, TLevelSource& source, int& code);
// A source as lines, and back (atomically).
bool ReadSourceLines(const std::string& path, std::vector<std::string>& lines);
bool WriteSourceLines(const std::string& path, const std::vector<std::string>& lines);
// Writes level n of the parsed source anew into its lines: par, solution and deep, and with
// `grids` also parrot, keys and grids. Comments and blank lines of the level stay.
void RewriteSourceLevel(std::vector<std::string>& lines, const TLevelSource& source, size_t n,
                        const TLevelSourceLevel& level, bool grids);
