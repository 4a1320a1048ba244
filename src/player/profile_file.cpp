/*
 * Reads and writes the whole profile file. It holds a little-endian 32-bit version, current
 * profile id and profile count, then one length-prefixed XML record per profile, then the settings
 * as a byte, two ints and two bytes. ReadProfileFile checks each count against the bytes left
 * before trusting it and wraps a record's error with its position. WriteProfileFile emits the same
 * layout.
 */
#include "player/profile_file.h"

void ReadProfileFile(const std::string& bytes, TProfileFileContents& out) {
    TByteReader reader(bytes);
    out.version = reader.ReadInt("the version number");
    if (out.version != TUserProfile::REVISION) {
        throw TProfileDataError("the file has version " + std::to_string(out.version) +
                                "; this game reads version " +
                                std::to_string(TUserProfile::REVISION));
    }
    out.currentId = reader.ReadInt("the current profile id");
    const int64_t countPos = reader.Pos();
    const int32_t count = reader.ReadInt("the number of profiles");
    // Every record needs at least its four length bytes.
    if (count < 0 || count > reader.Remaining() / 4) {
        throw TProfileDataError("the number of profiles at byte " + std::to_string(countPos) +
                                " is " + std::to_string(count) + ", which the file cannot hold");
    }
    if (count > TUserProfile::MAX_PROFILES) {
        throw TProfileDataError("the number of profiles at byte " + std::to_string(countPos) +
                                " is " + std::to_string(count) + ", more than the " +
                                std::to_string(TUserProfile::MAX_PROFILES) + " a game keeps");
    }
    // On a throw, out keeps the version, the id and any profiles read before the damaged one.
    out.profiles.clear();
    for (int32_t i = 0; i < count; ++i) {
        const int64_t start = reader.Pos();
        try {
            std::unique_ptr<TSavedGame> object = TSavedGame::Deserialize(reader);
            // The cast holds because Deserialize returns only a TUserProfile.
            out.profiles.emplace_back(static_cast<TUserProfile*>(object.release()));
        } catch (const TProfileDataError& error) {
            throw TProfileDataError("profile " + std::to_string(i + 1) + " of " +
                                    std::to_string(count) + " (record at byte " +
                                    std::to_string(start) + "): " + error.what());
        }
    }
    TProfileSettings& settings = out.settings;
    settings.fullscreen = reader.ReadByte("the full-screen setting");
    settings.musicVolume = reader.ReadInt("the music volume setting");
    settings.sfxVolume = reader.ReadInt("the effects volume setting");
    settings.highQuality = reader.ReadByte("the graphics quality setting");
    settings.customPointer = reader.ReadByte("the custom pointer setting");
}

std::string WriteProfileFile(int32_t currentId,
                             const std::vector<std::unique_ptr<TUserProfile>>& profiles,
                             const TProfileSettings& settings) {
    std::string out;
    // Values are written little-endian, low byte first: 0x01020304 becomes 04 03 02 01.
    auto putInt = [&out](int32_t value) {
        for (int i = 0; i < 4; ++i) {
            out.push_back(char(uint8_t(uint32_t(value) >> (8 * i))));
        }
    };
    putInt(TUserProfile::REVISION);
    putInt(currentId);
    putInt(int32_t(profiles.size()));
    for (const auto& profile : profiles) {
        profile->Serialize(out);
    }
    // Each byte setting is narrowed to a single char.
    out.push_back(char(settings.fullscreen));
    putInt(settings.musicVolume);
    putInt(settings.sfxVolume);
    out.push_back(char(settings.highQuality));
    out.push_back(char(settings.customPointer));
    return out;
}
