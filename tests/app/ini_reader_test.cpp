/*
 * Tests TUtilIniReader. A table of single texts pins the line grammar and the exact error
 * messages. Further tests cover lookups that ignore case, placeholders filled on a key and shared
 * by later lookups, loading from a path or an open stream, and the file:line report printed to
 * stderr. Parse throws std::runtime_error carrying only the message, while Load also prints where
 * the error is.
 */
#include "app/ini_reader.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "platform/stream.h"
#include "test_support.h"

namespace {

// Either the message the reader stops with, or what the last key read looks like.
struct IniCase {
    std::string text;
    // An empty error means the text must parse, and the last three fields are then checked.
    std::string error;
    std::string section;
    std::string name;
    std::string value;
};

TEST(IniReader, LineGrammar) {
    // Several cases share this message, so it is named once.
    const std::string keyWs = "Keynames can't contain white spaces.";
    // Exactly one space or tab may separate a key from '=', so "key =" parses and "key  =" fails.
    // A ';' starts a comment only after whitespace, "~n" becomes a newline, and everything after
    // the first '=' is the value. A NUL byte ends a line like '\n'; the explicit length 19 keeps
    // the bytes after it in the string.
    const IniCase cases[] = {
        {"[s]\nkey=value", "", "s", "key", "value"},
        {"[s]\nkey =   value  ", "", "s", "key", "value"},
        {"[s]\nkey\t=\tvalue\t", "", "s", "key", "value"},
        {"[s]\n\t  key = value", "", "s", "key", "value"},
        {"[s]\nkey  = value", keyWs, "", "", ""},
        {"[s]\nkey\t\t= value", keyWs, "", "", ""},
        {"[s]\nmy key = value", keyWs, "", "", ""},
        {"[s]\nkey = some text ;a comment", "", "s", "key", "some text"},
        {"[s]\nkey = some;text", "Expected spacing character before ';'.", "", "", ""},
        {"[s]\nkey = line one~nline two", "", "s", "key", "line one\nline two"},
        {"[s]\nkey = a=b = c", "", "s", "key", "a=b = c"},
        {"[s]\nkey =", "", "s", "key", ""},
        {"[s]\nabc", "", "s", "", "bc"},  // no "=": empty name, the rest as value
        {"[s]\n ", "", "s", "", ""},
        {"[s]\n \t", "", "s", "", ""},
        {"[s]\n   ", keyWs, "", "", ""},
        {"  ", "Expected '[Section]' before.", "", "", ""},
        {"key = value", "Expected '[Section]' before.", "", "", ""},
        {"[s]\n= value", "Expected '='.", "", "", ""},
        {"  [s]", "Sections can't begin with white spaces.", "", "", ""},
        {"[my s]", "Sectionnames can't contain white spaces.", "", "", ""},
        {"[s", "Expected ']'.", "", "", ""},
        {"[s]trailing text\nk=v", "", "s", "k", "v"},
        {"[]\nk=v", "", "", "k", "v"},
        {"; a comment\n\n   ; another\n[s]\nk=v", "", "s", "k", "v"},
        {"[s]\r\nk = v\r\n", "", "s", "k", "v"},
        {std::string("[s]\nk = v\0[t]\nx = y", 19), "", "t", "x", "y"},
        {"[s]\nk = \xE4rger \xDF", "", "s", "k", "\xE4rger \xDF"},
    };
    // SCOPED_TRACE adds the input text to any failure in this iteration, so a table row can be
    // found from the failure message.
    for (const IniCase& c : cases) {
        SCOPED_TRACE(c.text);
        // Error rows must throw runtime_error with exactly this message. Parsing without an error
        // is reported, and continue skips the checks for valid texts.
        if (!c.error.empty()) {
            try {
                TUtilIniReader::Parse(c.text);
                ADD_FAILURE() << "no error";
            } catch (const std::runtime_error& error) {
                EXPECT_EQ(error.what(), c.error);
            }
            continue;
        }
        const auto reader = TUtilIniReader::Parse(c.text);
        ASSERT_FALSE(reader->sections.empty());
        // Only the last section and its last key are compared; with "[t]" after the NUL that
        // section is t.
        const TUtilIniSection& section = *reader->sections.back();
        EXPECT_EQ(section.name, c.section);
        ASSERT_FALSE(section.keys.empty());
        EXPECT_EQ(section.keys.back()->name, c.name);
        EXPECT_EQ(section.keys.back()->value, c.value);
    }
}

// Section and key names are matched ignoring case. The first of two equal keys wins, and a
// repeated section header opens a second section instead of merging into the first.
TEST(IniReader, LookupsIgnoreCaseAndFindTheFirstOfDuplicates) {
    const auto reader =
        TUtilIniReader::Parse("[Main]\nTitle = one\ntitle = two\n[MAIN]\nextra = 3\n");
    ASSERT_EQ(reader->sections.size(), 2u);
    EXPECT_EQ(reader->GetValue("main", "TITLE"), "one");
    // getKey returns a reference to the stored key, not a copy, which is why its address matches
    // the first key of the first section.
    EXPECT_EQ(&reader->getKey("mAiN", "title"), reader->sections[0]->keys[0].get());
    // The second [MAIN] is never consulted.
    EXPECT_EQ(reader->GetValue("main", "extra"), "");
    // GetValue gives an empty string for an unknown section or key, GetSection gives null, and
    // getKey throws with both names in the message.
    EXPECT_EQ(reader->GetValue("nowhere", "title"), "");
    EXPECT_EQ(reader->GetSection("nowhere"), nullptr);
    try {
        reader->getKey("Main", "extra");
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "Key Main -> extra not found!");
    }
}

// Assign fills placeholders on the stored key and returns it, so calls chain. A placeholder with
// no assignment, like {c}, stays as written.
TEST(IniReader, PlaceholdersStayOnTheKey) {
    const auto reader = TUtilIniReader::Parse("[s]\nt = {a} and {b}, {a} but {c}\n");
    TUtilIniKey& key = reader->getKey("s", "t");
    EXPECT_EQ(key.Assign("a", "x").Assign("b", 7).str(), "x and 7, x but {c}");
    // A later caller that assigns nothing gets the earlier filling.
    EXPECT_EQ(reader->getKey("S", "T").str(), "x and 7, x but {c}");
    // Assigning "a" again replaces the earlier filling at both places where {a} appears.
    key.Assign("a", "y");
    EXPECT_EQ(key.str(), "y and 7, y but {c}");
    // The raw value is never rewritten; the filling lives beside it.
    EXPECT_EQ(key.value, "{a} and {b}, {a} but {c}");
}

// Load(path) returns null only when the file cannot be opened, a folder included. A file that
// opens but fails to parse throws instead.
TEST(IniReader, FilesThatCannotBeOpenedGiveNullAndStreamsAreAlwaysClosed) {
    const std::string dir = MakeTempDir("ini");
    EXPECT_EQ(TUtilIniReader::Load(dir + "/missing.ini"), nullptr);
    EXPECT_EQ(TUtilIniReader::Load(dir), nullptr);  // a folder

    ASSERT_TRUE(WriteFileAtomic(dir + "/good.ini", "[s]\nk = v\n"));
    TStream good;
    ASSERT_TRUE(good.Open(dir + "/good.ini", "r"));
    const auto reader = TUtilIniReader::Load(good);
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(reader->GetValue("s", "k"), "v");
    // Load(stream) closes the stream it was given, after success and also after a throw.
    EXPECT_FALSE(good.IsOpen());

    ASSERT_TRUE(WriteFileAtomic(dir + "/bad.ini", "[s]\nk = v\n[t u]\n"));
    TStream bad;
    ASSERT_TRUE(bad.Open(dir + "/bad.ini", "r"));
    EXPECT_THROW(TUtilIniReader::Load(bad), std::runtime_error);
    EXPECT_FALSE(bad.IsOpen());
    EXPECT_THROW(TUtilIniReader::Load(dir + "/bad.ini"), std::runtime_error);
}

TEST(IniReader, SyntaxErrorsKeepTheirTextAndNameFileAndLineOnStderr) {
    const std::string dir = MakeTempDir("ini");
    const struct {
        std::string text;
        std::string message;
        int line;
    } cases[] = {
        {"; words\nkey = value\n", "Expected '[Section]' before.", 2},
        {"[s]\r\nk = v\r\n\r\nkey name = v\r\n", "Keynames can't contain white spaces.", 4},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(WriteFileAtomic(dir + "/bad.ini", c.text));
        // Capture starts before each Load and GetCapturedStderr ends it, so each iteration sees
        // only its own output.
        testing::internal::CaptureStderr();
        try {
            TUtilIniReader::Load(dir + "/bad.ini");
            ADD_FAILURE() << "accepted: " << c.message;
        } catch (const std::runtime_error& error) {
            EXPECT_EQ(std::string(error.what()), c.message);
        }
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  dir + "/bad.ini:" + std::to_string(c.line) + ": " + c.message + "\n");
    }
}

}  // namespace
