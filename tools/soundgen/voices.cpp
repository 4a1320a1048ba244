#include <stdexcept>
#include <string>
#include "generators.h"
namespace soundgen {
TWave MakeVoice(std::string_view name, const TGenContext&) { throw std::runtime_error("todo " + std::string(name)); }
}
