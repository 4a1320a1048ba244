#include "mockups.h"

#include <iostream>

bool WriteMockups(const std::string&, const std::string&) {
    std::cerr << "artgen: mock-ups come next\n";
    return false;
}
