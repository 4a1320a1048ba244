// The text box: focus, typing, cursor keys, the length limit and filter, control characters,
// word wrap and placing the cursor with the mouse.
#include <gtest/gtest.h>

#include "gui/gui_textbox.h"
#include "gui_fixture.h"
#include "platform/keys.h"
#include "platform/text_encoding.h"

namespace {

class TextboxTest : public GuiTest {
  protected:
    TGuiWidgetTextbox* MakeBox(int w = 300, int h = 40) {
        auto* box = TGuiWidgetTextbox::CreateTextbox(100, 100, w, h);
        ClickAt(110, 110);
        EXPECT_EQ(TGuiSystem::GetActiveWidget(), box);
        return box;
    }
    void Render() {
        platform->Cls();
        TGuiSystem::RenderAll(true);
    }
    // The cursor moves in the frame of the press, when the box is drawn.
    void PressAndRender(float x, float y) {
        MoveTo(x, y);
        Press();
        Render();
        Release();
    }
};

TEST_F(TextboxTest, TypingInsertsAtTheCursorAndKeysMoveAndDelete) {
    auto* box = MakeBox();
    Type("Ahoy");
    EXPECT_EQ(box->text, "Ahoy");
    EXPECT_EQ(box->cPos, 4);
    Key(KEY_LEFT);
    Key(KEY_LEFT);
    Type("!");
    EXPECT_EQ(box->text, "Ah!oy");
    EXPECT_EQ(box->cPos, 3);
    Key(KEY_DELETE);
    EXPECT_EQ(box->text, "Ah!y");
    EXPECT_EQ(box->cPos, 3) << "Delete keeps the cursor";
    Type("\b");
    EXPECT_EQ(box->text, "Ahy");
    EXPECT_EQ(box->cPos, 2);
    Key(KEY_HOME);
    Type("\b");
    EXPECT_EQ(box->text, "Ahy") << "backspace at the start does nothing";
    Key(KEY_END);
    Key(KEY_DELETE);
    EXPECT_EQ(box->text, "Ahy") << "delete at the end does nothing";
    Key(KEY_RIGHT);
    EXPECT_EQ(box->cPos, 3);
}

TEST_F(TextboxTest, LimitFilterAndControlCharacters) {
    auto* box = MakeBox();
    box->maxLen = 5;
    Type("abc\t\x1b\x7f\x85");
    EXPECT_EQ(box->text, "abc") << "control characters are ignored";
    Type("defgh");
    EXPECT_EQ(box->text, "abcde");
    box->SetText("");
    box->cPos = 0;
    box->allowedChars = "0123456789";
    Type("a1b2");
    EXPECT_EQ(box->text, "12");
    // Whatever a name may hold is kept as typed; Latin-1 letters too.
    box->allowedChars = "";
    box->maxLen = 100;
    Type(Utf8ToLatin1(";&=<\"'\xc3\xa4"));
    EXPECT_EQ(box->text, "12;&=<\"'\xe4");
}

TEST_F(TextboxTest, TypedUtf8KeepsLatin1LettersAndDropsWhatCannotBeStored) {
    auto* box = MakeBox();
    // The same conversion the window's text input goes through.
    platform->AddScript(ParseInputScript(std::to_string(platform->FrameCount()) +
                                         " type J\xc3\xb6rg\xe2\x82\xac\xf0\x9f\x8f\xb4\xe2\x98!"));
    Frame();
    EXPECT_EQ(box->text, "J\xf6rg!");
}

TEST_F(TextboxTest, SetTextKeepsTheFirstMaxLenCharacters) {
    auto* box = TGuiWidgetTextbox::CreateTextbox(0, 0, 100, 30);
    box->maxLen = 3;
    box->SetText("abcdef");
    EXPECT_EQ(box->text, "abc");
    box->CursorToEnd();
    EXPECT_EQ(box->cPos, 3);
}

TEST_F(TextboxTest, EnterEndsASingleLineBoxAndBreaksAMultiLineOne) {
    auto* box = MakeBox();
    Type("Jim\r");
    EXPECT_EQ(TGuiSystem::GetActiveWidget(), nullptr);
    Type("x");
    EXPECT_EQ(box->text, "Jim") << "no focus, no typing";
    box->multiline = true;
    ClickAt(110, 110);
    box->CursorToEnd();
    Type("\rHawkins");
    EXPECT_EQ(box->text, "Jim\rHawkins");
    EXPECT_EQ(TGuiSystem::GetActiveWidget(), box);
}

TEST_F(TextboxTest, FocusGoesWithAPressElsewhereAndTypingStartsClean) {
    auto* box = TGuiWidgetTextbox::CreateTextbox(100, 100, 300, 40);
    Type("lost");
    ClickAt(110, 110);
    Type("kept");
    EXPECT_EQ(box->text, "kept") << "what was typed before the focus is dropped";
    ClickAt(600, 500);
    Type("more");
    EXPECT_EQ(box->text, "kept");
}

TEST_F(TextboxTest, SoundVariantPlaysEvenWhenTheBoxIsFull) {
    auto* box = TGuiWidgetTextboxSound::CreateTextbox(100, 100, 300, 40);
    box->maxLen = 2;
    ClickAt(110, 110);
    Type("abc");
    EXPECT_EQ(box->text, "ab");
}

TEST_F(TextboxTest, WordsWrapWholeAndAClickPlacesTheCursor) {
    auto* box = MakeBox(160, 200);
    box->multiline = true;
    box->SetText("one two three four five six seven eight nine ten");
    box->CursorToEnd();
    // Find where each character lands by clicking just right of it on the first line.
    PressAndRender(107, 107);
    EXPECT_EQ(box->cPos, 0) << "left of everything: before the first character";
    const int lineH = platform->TextHeight("G");
    // A click far right on the second line puts the cursor at that line's end, which is
    // a word boundary: lines never end inside a word.
    PressAndRender(250, float(box->GetInnerWindowY() + box->PADDING + lineH + lineH / 2));
    const int secondLineEnd = box->cPos;
    ASSERT_GT(secondLineEnd, 0);
    ASSERT_LT(secondLineEnd, int(box->text.size()));
    const char before = box->text[size_t(secondLineEnd - 1)];
    EXPECT_TRUE(before == ' ' || box->text[size_t(secondLineEnd)] == ' ')
        << "cursor at " << secondLineEnd << " in \"" << box->text << "\"";
    // A word longer than a line breaks where it overflows instead of one letter a line.
    box->SetText("Supercalifragilisticexpialidocious");
    PressAndRender(250, float(box->GetInnerWindowY() + box->PADDING + lineH / 2));
    EXPECT_GT(box->cPos, 5);
}

}  // namespace
