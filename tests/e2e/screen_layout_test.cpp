// Every screen of scripts/screens.txt in both languages, through the real game binary: no text
// leaves the screen or the box it belongs to (button, sign, dialog, tooltip, board), and no
// word of the other language shows (a text written in the code instead of the language files).
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "binary_runner.h"
#include "platform/stream.h"
#include "platform/text_encoding.h"
#include "test_support.h"

namespace {

// The words of a language file's texts (UTF-8), four letters or more (names such as "Old Olaf" may
// be in any language).
std::set<std::string> Words(const std::string& text) {
    std::set<std::string> words;
    std::string word;
    auto flush = [&] {
        if (word.size() >= 4) {
            words.insert(word);
        }
        word.clear();
    };
    for (unsigned char c : text) {
        if (std::isalpha(c) != 0 || c >= 0x80) {
            word.push_back(char(c));
        } else {
            flush();
        }
    }
    flush();
    return words;
}

std::set<std::string> LanguageWords(const std::string& file) {
    std::string bytes;
    EXPECT_TRUE(ReadFile(std::string(BILGEWIND_TEST_ROOT) + "/lang/" + file, bytes)) << file;
    std::string values;
    std::istringstream lines(Latin1ToUtf8(bytes));
    for (std::string line; std::getline(lines, line);) {
        const size_t equals = line.find('=');
        if (!line.empty() && line[0] != ';' && equals != std::string::npos) {
            values += line.substr(equals + 1) + "\n";
        }
    }
    return Words(values);
}

struct TBox {
    int x = 0, y = 0, w = 0, h = 0;
};

TEST(ScreenLayout, EveryTextStaysInItsBoxAndSpeaksTheScreensLanguage) {
    const std::string dir = MakeTempDir("screens");
    const TRun run =
        RunCommand("BILGEWIND_GAME=" + ShellQuote(BILGEWIND_GAME_BINARY) +
                   " BILGEWIND_ROOT_DIR=" + ShellQuote(BILGEWIND_TEST_ROOT) + " " +
                   ShellQuote(std::string(BILGEWIND_SOURCE_DIR) + "/scripts/screen-gallery.sh") +
                   " " + ShellQuote(dir) + " 2>&1");
    ASSERT_EQ(run.code, 0) << run.out;

    const std::set<std::string> english = LanguageWords("english.lang");
    const std::set<std::string> german = LanguageWords("deutsch.lang");
    constexpr int SLACK = 3;  // glyph outlines and shadows reach a little beyond the advance
    int shots = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        const std::string path = entry.path().string();
        if (entry.path().extension() != ".texts") {
            continue;
        }
        ++shots;
        const std::string shot = entry.path().filename().string();
        const bool isGerman = shot.rfind("deutsch-", 0) == 0;
        const std::set<std::string>& own = isGerman ? german : english;
        const std::set<std::string>& other = isGerman ? english : german;
        // The widget gallery is the developers' bench: its sample texts are no player's.
        const bool checkWords = shot.find("widget-gallery") == std::string::npos;
        std::ifstream in(path);
        for (std::string line; std::getline(in, line);) {
            TBox text, box;
            char boxText[64] = {};
            const size_t bar = line.find('|');
            const size_t bar2 = line.find('|', bar + 1);
            ASSERT_NE(bar2, std::string::npos) << shot << ": " << line;
            std::sscanf(line.c_str(), "%d %d %d %d", &text.x, &text.y, &text.w, &text.h);
            const std::string shown = line.substr(bar2 + 1);
            const std::string where = shot + ": \"" + shown + "\" at " + line.substr(0, bar);
            EXPECT_TRUE(text.x >= -SLACK && text.y >= -SLACK && text.x + text.w <= 800 + SLACK &&
                        text.y + text.h <= 600 + SLACK)
                << where << " leaves the screen";
            std::snprintf(boxText, sizeof boxText, "%s",
                          line.substr(bar + 1, bar2 - bar - 1).c_str());
            if (std::sscanf(boxText, "%d %d %d %d", &box.x, &box.y, &box.w, &box.h) == 4) {
                EXPECT_TRUE(text.x >= box.x - SLACK && text.x + text.w <= box.x + box.w + SLACK &&
                            text.y >= box.y - SLACK && text.y + text.h <= box.y + box.h + SLACK)
                    << where << " leaves its box " << boxText;
            }
            if (checkWords) {
                for (const std::string& word : Words(shown)) {
                    EXPECT_FALSE(other.count(word) != 0 && own.count(word) == 0)
                        << where << ": \"" << word << "\" is not in this language's file";
                }
            }
        }
    }
    EXPECT_GE(shots, 40);

    // Every shot the table names was taken in both languages (a script that no longer reaches
    // its screen, or a shot past the run's end, leaves a gap).
    std::ifstream table(std::string(BILGEWIND_SOURCE_DIR) + "/scripts/screens.txt");
    for (std::string line; std::getline(table, line);) {
        const size_t last = line.rfind('|');
        if (line.empty() || line[0] == '#' || last == std::string::npos) {
            continue;
        }
        std::istringstream names(line.substr(last + 1));
        for (std::string shot; names >> shot;) {
            const std::string name = shot.substr(0, shot.find(':'));
            for (const char* language : {"english-", "deutsch-"}) {
                EXPECT_TRUE(std::filesystem::exists(dir + "/" + language + name + ".png.texts"))
                    << language << name << " was not taken";
            }
        }
    }
}

}  // namespace
