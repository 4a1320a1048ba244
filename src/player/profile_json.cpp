/*
 * Renders a read profile file as one line of JSON: version, current id and settings first, then
 * each profile with its achievements and its levelsets nested by island and level. Text goes out
 * as UTF-8 through Quote and numbers through Number, and map entries follow their ascending key
 * order.
 */
#include "player/profile_json.h"

#include <cstdio>

#include "platform/text_encoding.h"

namespace {
std::string Quote(const std::string& latin1) {
    std::string out = "\"";
    for (unsigned char c : Latin1ToUtf8(latin1)) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += char(c);
        } else if (c < 0x20) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", c);
            out += escape;
        } else {
            out += char(c);
        }
    }
    return out + "\"";
}

// The int32 and byte fields all widen to long long, so one helper prints them all, and a byte
// shows as its number rather than as a character.
std::string Number(long long value) {
    return std::to_string(value);
}

std::string Level(const TLevelData& d) {
    return "{\"highScore\": " + Number(d.highScore) + ", \"bestTime\": " + Number(d.bestTime) +
           ", \"moves\": " + Number(d.moves) + ", \"coins\": " + Number(d.coins) +
           ", \"bananas\": " + Number(d.bananas) + ", \"payedCoins\": " + Number(d.payedCoins) +
           ", \"payedBananas\": " + Number(d.payedBananas) + "}";
}

std::string Profile(const TUserProfile& p) {
    std::string out = "{\"id\": " + Number(p.id) + ", \"name\": " + Quote(p.name) +
                      ", \"lanId\": " + Number(p.lanId) +
                      ", \"tutorialSmashHint\": " + Number(p.tutorialSmashHint) +
                      ", \"achievements\": [";
    for (size_t i = 0; i < p.achievements.size(); ++i) {
        const TAchievement& a = p.achievements[i];
        out += (i > 0 ? ", " : "") + std::string("{\"id\": ") + Number(a.id) +
               ", \"reached\": " + Number(a.reached) + ", \"data\": " + Number(a.data) + "}";
    }
    out += "], \"levelsets\": {";
    bool firstIsland = true;
    for (const auto& [island, levels] : p.levelsets) {
        out += (firstIsland ? "" : ", ") + Quote(island) + ": {";
        firstIsland = false;
        bool firstLevel = true;
        for (const auto& [level, record] : levels) {
            out += (firstLevel ? "" : ", ") + Quote(level) + ": " + Level(record);
            firstLevel = false;
        }
        out += "}";
    }
    return out + "}}";
}
}  // namespace

std::string ProfileFileToJson(const TProfileFileContents& contents) {
    const TProfileSettings& s = contents.settings;
    std::string out = "{\"version\": " + Number(contents.version) +
                      ", \"current\": " + Number(contents.currentId) +
                      ", \"settings\": {\"fullscreen\": " + Number(s.fullscreen) +
                      ", \"music\": " + Number(s.musicVolume) +
                      ", \"sfx\": " + Number(s.sfxVolume) +
                      ", \"highQuality\": " + Number(s.highQuality) +
                      ", \"customPointer\": " + Number(s.customPointer) + "}, \"profiles\": [";
    for (size_t i = 0; i < contents.profiles.size(); ++i) {
        out += (i > 0 ? ", " : "") + Profile(*contents.profiles[i]);
    }
    return out + "]}\n";
}
