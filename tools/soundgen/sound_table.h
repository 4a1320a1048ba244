// Every sound file the game loads, with the length a player should hear. Shared by
// soundgen (which writes them) and the tests (which check what it wrote).
#pragma once

#include <array>
#include <string_view>

namespace soundgen {

// The kind picks the length range a file must meet and, through IsLoop, whether it loops.
enum class TSoundKind { Effect, Voice, Music, Atmosphere };

// Joining folder and name directly gives the file's path, because folder already ends in a slash.
struct TSoundFile {
    std::string_view folder;  // below the game root, with a trailing slash
    std::string_view name;
    TSoundKind kind;
};

// Lower and upper bounds on a sound's length; ExpectedDuration supplies one pair per kind.
struct TDurationRange {
    double min;
    double max;
};

// Effects answer a click and must be over quickly; loops must be long enough not to nag.
constexpr TDurationRange ExpectedDuration(TSoundKind kind) {
    // Voices may run a little longer than effects; atmosphere needs at least 15 against music's 8,
    // but its upper bound is far lower, 120 against 400.
    switch (kind) {
        case TSoundKind::Effect:
            return {0.02, 3.0};
        case TSoundKind::Voice:
            return {0.3, 3.5};
        case TSoundKind::Music:
            return {8.0, 400.0};
        case TSoundKind::Atmosphere:
            return {15.0, 120.0};
    }
    // Reached only for a value outside the four kinds, such as one cast from an integer, and then
    // gives an empty range.
    return {0.0, 0.0};
}

// Music and atmosphere loop, while effects and voices play once.
constexpr bool IsLoop(TSoundKind kind) {
    return kind == TSoundKind::Music || kind == TSoundKind::Atmosphere;
}

// Folder prefixes shared by the entries below, each with the trailing slash TSoundFile needs.
inline constexpr std::string_view FX_DIR = "sfx/fx/";
inline constexpr std::string_view ATMO_DIR = "sfx/atmo/";
inline constexpr std::string_view MUSIC_DIR = "sfx/music/";

// Holds 55 entries: 4 music, 1 atmosphere, 15 voices and 35 effects. Too many initializers fail to
// compile, while too few would leave trailing entries with an empty folder and name. monkeybeat
// lies in the effects folder yet is music, and the parrot sounds are effects, so the kind, not the
// folder or name, decides a file's length range and looping.
inline constexpr std::array<TSoundFile, 55> SOUND_FILES = {{
    {MUSIC_DIR, "title.ogg", TSoundKind::Music},
    {MUSIC_DIR, "map.ogg", TSoundKind::Music},
    {MUSIC_DIR, "ingame.ogg", TSoundKind::Music},
    {FX_DIR, "monkeybeat.ogg", TSoundKind::Music},
    {ATMO_DIR, "ontheship.ogg", TSoundKind::Atmosphere},
    {FX_DIR, "achievement1.ogg", TSoundKind::Effect},
    {FX_DIR, "achievement2.ogg", TSoundKind::Effect},
    {FX_DIR, "click1.ogg", TSoundKind::Effect},
    {FX_DIR, "click2.ogg", TSoundKind::Effect},
    {FX_DIR, "click3.ogg", TSoundKind::Effect},
    {FX_DIR, "explosion1.ogg", TSoundKind::Effect},
    {FX_DIR, "explosion2.ogg", TSoundKind::Effect},
    {FX_DIR, "explosion3.ogg", TSoundKind::Effect},
    {FX_DIR, "explosion4.ogg", TSoundKind::Effect},
    {FX_DIR, "explosion5.ogg", TSoundKind::Effect},
    {FX_DIR, "tick1.ogg", TSoundKind::Effect},
    {FX_DIR, "tick2.ogg", TSoundKind::Effect},
    {FX_DIR, "coins.ogg", TSoundKind::Effect},
    {FX_DIR, "coins2.ogg", TSoundKind::Effect},
    {FX_DIR, "hover.ogg", TSoundKind::Effect},
    {FX_DIR, "requester_open.ogg", TSoundKind::Effect},
    {FX_DIR, "requester_close.ogg", TSoundKind::Effect},
    {FX_DIR, "open_hintwindow.ogg", TSoundKind::Effect},
    {FX_DIR, "icebreak.ogg", TSoundKind::Effect},
    {FX_DIR, "banana_collect.ogg", TSoundKind::Effect},
    {FX_DIR, "rotate_arrow.ogg", TSoundKind::Effect},
    {FX_DIR, "beamer.ogg", TSoundKind::Effect},
    {FX_DIR, "swoosh1.ogg", TSoundKind::Effect},
    {FX_DIR, "swoosh2.ogg", TSoundKind::Effect},
    {FX_DIR, "swoosh3.ogg", TSoundKind::Effect},
    {FX_DIR, "checkbox.ogg", TSoundKind::Effect},
    {FX_DIR, "collision.ogg", TSoundKind::Effect},
    {FX_DIR, "hammer.ogg", TSoundKind::Effect},
    {FX_DIR, "hammer_destroy.ogg", TSoundKind::Effect},
    {FX_DIR, "recolour_brush.ogg", TSoundKind::Effect},
    {FX_DIR, "recolour_hit.ogg", TSoundKind::Effect},
    {FX_DIR, "flash.ogg", TSoundKind::Effect},
    {FX_DIR, "woodbang.ogg", TSoundKind::Effect},
    {FX_DIR, "vlandahoy.ogg", TSoundKind::Voice},
    {FX_DIR, "vplank.ogg", TSoundKind::Voice},
    {FX_DIR, "vjolly.ogg", TSoundKind::Voice},
    {FX_DIR, "vlaughter.ogg", TSoundKind::Voice},
    {FX_DIR, "vlaughter2.ogg", TSoundKind::Voice},
    {FX_DIR, "vlaughter3.ogg", TSoundKind::Voice},
    {FX_DIR, "vshipahoy.ogg", TSoundKind::Voice},
    {FX_DIR, "vmap.ogg", TSoundKind::Voice},
    {FX_DIR, "vyoho.ogg", TSoundKind::Voice},
    {FX_DIR, "varr.ogg", TSoundKind::Voice},
    {FX_DIR, "vhiscore.ogg", TSoundKind::Voice},
    {FX_DIR, "vlife.ogg", TSoundKind::Voice},
    {FX_DIR, "vtreasure.ogg", TSoundKind::Voice},
    {FX_DIR, "vtitle.ogg", TSoundKind::Voice},
    {FX_DIR, "vready.ogg", TSoundKind::Voice},
    {FX_DIR, "parrot1.ogg", TSoundKind::Effect},
    {FX_DIR, "parrot2.ogg", TSoundKind::Effect},
}};

}  // namespace soundgen
