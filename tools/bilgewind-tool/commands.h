// The subcommand families of bilgewind-tool. Each takes the arguments after its own name
// and returns the process exit code.
#pragma once

#include <string>
#include <vector>

int RunLevelCommand(const std::vector<std::string>& args);
int RunLevelGenerate(const std::vector<std::string>& args);
int RunLevelRender(const std::vector<std::string>& args);
int RunProfileCommand(const std::vector<std::string>& args);
