#include <iostream>

#include "commands.h"

int RunProfileCommand(const std::vector<std::string>&) {
    std::cerr << "bilgewind-tool: profile commands are not available yet\n";
    return 2;
}
