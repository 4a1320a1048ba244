// The INI reader over arbitrary bytes: it either reads the text or stops with one of its
// messages, and lookups and placeholder filling on whatever it read stay safe.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

#include "app/ini_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::unique_ptr<TUtilIniReader> reader;
    try {
        reader = TUtilIniReader::Parse(text);
    } catch (const std::runtime_error&) {
        return 0;
    }
    for (const auto& section : reader->sections) {
        for (const auto& key : section->keys) {
            if (reader->GetSection(section->name) == nullptr) {
                __builtin_trap();
            }
            reader->GetValue(section->name, key->name);
            key->Assign(key->name, key->value).Assign("amount", 12);
            key->str();
        }
    }
    try {
        reader->getKey("no such", "key");
    } catch (const std::runtime_error&) {
    }
    return 0;
}
