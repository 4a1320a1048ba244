#include <iostream>

#include "commands.h"

int RunLevelCommand(const std::vector<std::string>&) {
    std::cerr << "bilgewind-tool: level commands are not available yet\n";
    return 2;
}
