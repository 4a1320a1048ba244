/*
 * Keeps one shared table of a start action and a started flag per subsystem. SetStartAction fills
 * the table, Requires runs each action at most once, and IsStarted reads the flag.
 */
#include "app/util_application.h"

#include <array>
#include <cstdint>

namespace {

struct TStartTable {
    std::array<std::function<void()>, TUtilApplication::SYS_COUNT> actions;
    std::array<uint8_t, TUtilApplication::SYS_COUNT> started{};
};

TStartTable& Table() {
    static TStartTable table;
    return table;
}

// Numbers outside 0 to SYS_COUNT − 1 are ignored by every call.
bool Valid(int system) {
    return system >= 0 && system < TUtilApplication::SYS_COUNT;
}

}  // namespace

int TUtilApplication::Requires(int system) {
    if (!Valid(system)) {
        return 0;
    }
    TStartTable& table = Table();
    if (table.started[system] != 0 || !table.actions[system]) {
        return 0;
    }
    // Marked before it runs, so an action that needs its own subsystem does not recurse.
    table.started[system] = 1;
    table.actions[system]();
    return 0;
}

void TUtilApplication::SetStartAction(int system, std::function<void()> action) {
    if (Valid(system)) {
        Table().actions[system] = std::move(action);
    }
}

bool TUtilApplication::IsStarted(int system) {
    return Valid(system) && Table().started[system] != 0;
}

void TUtilApplication::Reset() {
    // A fresh table drops both the actions and the flags.
    Table() = TStartTable{};
}
