// The subcommand families of bilgewind-tool. Each takes the arguments after its own name
// and returns the process exit code.
#pragma once

#include <string>
#include <vector>

class TLevelPlay;
struct TLevelSource;

int RunLevelCommand(const std::vector<std::string>& args);
int RunLevelGenerate(const std::vector<std::string>& args);
int RunLevelRender(const std::vector<std::string>& args);
int RunProfileCommand(const std::vector<std::string>& args);
int RunLevelPars(const std::vector<std::string>& args);
int RunLevelProve(const std::vector<std::string>& args);
int RunLevelRecord(const std::vector<std::string>& args);
int RunLevelHint(const std::vector<std::string>& args);
// Plays args[from...] on the board; -1 when all were played, else the exit code after saying
// why (2 for a refused move or one that is not a move).
int PlayMoveList(TLevelPlay& play, const std::vector<std::string>& args, size_t from);
// Reads and parses a level source; on failure says why and gives the exit code in `code`.
bool ReadSource(const std::string& path, TLevelSource& source, int& code);
