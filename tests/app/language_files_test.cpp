// The shipped language files: every text the game looks up exists in both, with the
// placeholders its caller fills in, stored as ISO 8859-1.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/ini_reader.h"
#include "app/localization.h"

namespace {

using TKeyName = std::pair<std::string, std::string>;

// BILGEWIND_SOURCE_DIR must expand to the source tree root; every file read here is relative to
// it.
const std::string kSourceDir = BILGEWIND_SOURCE_DIR;

// Splits a space-separated list into words; an empty list gives no keys.
std::vector<std::string> Keys(const std::string& list) {
    std::vector<std::string> keys;
    std::istringstream in(list);
    for (std::string key; in >> key;) {
        keys.push_back(key);
    }
    return keys;
}

// The texts the screens, the board and the dialogs look up.
std::set<TKeyName> KnownKeys() {
    // The source scan only finds calls with two string literals, so keys built at run time must be
    // listed here by hand.
    const std::map<std::string, std::string> bySection = {
        {"application", "title defaultUserName"},
        {"progressMap", "play leaveGame adventureStarts chooseDestination level"},
        {"dialogs",
         "unlockLevelFor notEnoughToUnlockLevel scurvy new remove edit playerProfiles enterName "
         "titlePicClick loading ok highscoreTitle undo restartLevel promptEndGame deleteUser yes "
         "no options music sfx highQualityGfx fullscreen customPointer nextLevel replay map "
         "wellDone required record bestRecord moves collected missed coins timeFormat time "
         "bestTime bestTimeRecord timeHeadline bananas levelScore bestScore highscore newScore "
         "matchOnGoldenPlatesToCompleteLevel score parMoves"},
        {"achievements",
         "okButton collected unlocked playerUnlockedAchievement playerCongratulation justUnlocked"},
        {"mainMenu",
         "reallyQuit play options achievements highscore quit changeUser welcome credits"},
        {"levelEditor",
         "promptChangeLevels play clear load save exit tileSelector stateEverythingsFine level "
         "islandName levels moveLevel parrot"},
        {"ingameMessages",
         "gameOver getReady getReadySubText allCoinsDiscovered collectAllBananas monkeyIsOut "
         "combo bananasCollected bananasCollectedSubText"},
        {"levelHints", "smashHint bananaDontClick"},
        {"profileFile",
         "keptDamaged cannotRead lockBusy lockCannotOpen cannotWrite cannotKeepAside "
         "reasonNoPermission reasonReadOnly reasonNoFolder reasonDiskFull reasonTooLarge "
         "reasonNotAFile reasonOther"},
    };
    // A std::set merges pairs that appear both here and in the sources.
    std::set<TKeyName> keys;
    for (const auto& [section, list] : bySection) {
        for (const std::string& key : Keys(list)) {
            keys.insert({section, key});
        }
    }
    // Each achievement needs three texts. For example, firstMatch adds firstMatch,
    // firstMatchDescription and firstMatchAchieved.
    for (const std::string& name : Keys("firstMatch quadMatch fewMatches manyMatches coinsFound "
                                        "tripleCombo bananasFound allLevelsCompleted")) {
        keys.insert({"achievements", name});
        keys.insert({"achievements", name + "Description"});
        keys.insert({"achievements", name + "Achieved"});
    }
    return keys;
}

// Every literal GetLocalizedKey("section", "key") in the sources.
std::set<TKeyName> KeysInSources() {
    // Captures the section and the key only when both arguments are plain string literals without
    // escaped quotes; whitespace around the arguments is allowed.
    const std::regex call(R"re(GetLocalizedKey\(\s*"([^"]*)"\s*,\s*"([^"]*)"\s*\))re");
    std::set<TKeyName> keys;
    // Walks the whole src tree and throws if the folder does not exist. Folders and other
    // non-regular entries are skipped.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(kSourceDir + "/src")) {
        if (!entry.is_regular_file()) {
            continue;
        }
        std::ifstream in(entry.path());
        const std::string text((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
        // Every match in the file's text adds its pair; pairs found in several files collapse to
        // one.
        for (std::sregex_iterator it(text.begin(), text.end(), call), end; it != end; ++it) {
            keys.insert({(*it)[1], (*it)[2]});
        }
    }
    return keys;
}

// Uses EXPECT because ASSERT cannot appear in a function that returns a value; callers ASSERT on
// the result again before using it.
std::unique_ptr<TUtilIniReader> LoadLanguage(const std::string& name) {
    auto reader = TUtilIniReader::Load(kSourceDir + "/content/lang/" + name);
    EXPECT_NE(reader, nullptr) << name;
    return reader;
}

TEST(LanguageFiles, EveryLookedUpKeyExistsInBothLanguages) {
    std::set<TKeyName> keys = KnownKeys();
    const std::set<TKeyName> fromSources = KeysInSources();
    // Guards the scan itself: if the path or the regex stopped matching, the test would otherwise
    // pass on the hand-written list alone.
    EXPECT_TRUE(fromSources.count({"application", "title"}) != 0) << "the scan found nothing";
    keys.insert(fromSources.begin(), fromSources.end());
    // Both shipped languages must have every key.
    for (const char* file : {"english.lang", "deutsch.lang"}) {
        const auto reader = LoadLanguage(file);
        ASSERT_NE(reader, nullptr);
        for (const auto& [section, key] : keys) {
            const TUtilIniSection* found = reader->GetSection(section);
            const TUtilIniKey* item = found != nullptr ? found->FindKey(key) : nullptr;
            // A section that does not exist gives null, so the key counts as absent; an empty text
            // fails the check just as an absent key does.
            EXPECT_TRUE(item != nullptr && !item->value.empty())
                << file << ": " << section << "/" << key;
        }
    }
}

TEST(LanguageFiles, TextsCarryThePlaceholdersTheirCallersFill) {
    // Maps each text to the placeholders its caller assigns; every one must appear as {name} in
    // both languages.
    const std::map<TKeyName, std::vector<std::string>> placeholders = {
        {{"dialogs", "score"}, {"score"}},
        {{"dialogs", "parMoves"}, {"par", "moves"}},
        {{"dialogs", "timeFormat"}, {"minutes", "seconds"}},
        {{"progressMap", "level"}, {"currentLevel", "levelCount"}},
        {{"ingameMessages", "combo"}, {"multiplier"}},
        {{"ingameMessages", "bananasCollected"}, {"amount"}},
        {{"mainMenu", "welcome"}, {"playerName"}},
        {{"mainMenu", "credits"}, {"version"}},
        {{"achievements", "collected"}, {"collected", "sum"}},
        {{"achievements", "playerUnlockedAchievement"}, {"playerName"}},
        {{"achievements", "playerCongratulation"}, {"collected", "sum"}},
        {{"achievements", "justUnlocked"}, {"achievementName"}},
        {{"achievements", "fewMatchesDescription"}, {"amount"}},
        {{"achievements", "manyMatchesDescription"}, {"amount"}},
        {{"achievements", "coinsFoundDescription"}, {"amount"}},
        {{"achievements", "bananasFoundDescription"}, {"amount"}},
        {{"achievements", "firstMatchAchieved"}, {"playerName"}},
        {{"achievements", "fewMatchesAchieved"}, {"playerName", "amount"}},
        {{"achievements", "bananasFoundAchieved"}, {"playerName", "amount"}},
        {{"profileFile", "keptDamaged"}, {"file"}},
        {{"profileFile", "cannotRead"}, {"file", "reason"}},
        {{"profileFile", "lockBusy"}, {"folder"}},
        {{"profileFile", "lockCannotOpen"}, {"folder", "reason"}},
        {{"profileFile", "cannotWrite"}, {"file", "reason"}},
        {{"profileFile", "cannotKeepAside"}, {"file"}},
        {{"profileFile", "reasonOther"}, {"error"}},
    };
    for (const char* file : {"english.lang", "deutsch.lang"}) {
        const auto reader = LoadLanguage(file);
        ASSERT_NE(reader, nullptr);
        for (const auto& [key, names] : placeholders) {
            // GetValue returns "" for an absent key, so an absent text fails every placeholder
            // check too.
            const std::string value = reader->GetValue(key.first, key.second);
            for (const std::string& name : names) {
                EXPECT_NE(value.find("{" + name + "}"), std::string::npos)
                    << file << ": " << key.first << "/" << key.second << " lacks {" << name << "}";
            }
        }
        // The credits ticker shows one line per "|".
        EXPECT_NE(reader->GetValue("mainMenu", "credits").find('|'), std::string::npos) << file;
    }
}

// TLocalization is a singleton shared with other tests, so it is reset before and after.
TEST(LanguageFiles, ShippedLanguagesPassTheStartUpCheck) {
    TLocalization::Reset();
    TLocalization& localization = TLocalization::GetInstance();
    // English is added as the default, and each other language is checked against its keys.
    localization.addLanguage(kSourceDir + "/content/lang/deutsch.lang", false);
    localization.addLanguage(kSourceDir + "/content/lang/english.lang", true);
    EXPECT_EQ(localization.FindMissingKeys(), std::vector<std::string>{});
    TLocalization::Reset();
}

TEST(LanguageFiles, GermanUmlautsAreSingleLatin1Bytes) {
    // Opened in binary mode so the bytes are compared exactly as stored.
    std::ifstream in(kSourceDir + "/content/lang/deutsch.lang", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (const char umlaut : {'\xE4', '\xF6', '\xFC', '\xDF'}) {  // ä ö ü ß
        // The cast through unsigned char prints the byte as 0 to 255 in the failure message
        // instead of a negative number.
        EXPECT_NE(bytes.find(umlaut), std::string::npos) << int(static_cast<unsigned char>(umlaut));
    }
    // UTF-8 would put 0xC3 in front of each of them.
    EXPECT_EQ(bytes.find('\xC3'), std::string::npos);
}

}  // namespace
