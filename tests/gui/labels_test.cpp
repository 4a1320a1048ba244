// Button labels in both languages, measured with the real fonts: the dialogs' labels fit their
// buttons as written, and a label that does not fit is scaled inside its button, never cut
// or spilling.
#include <gtest/gtest.h>

#include "app/localization.h"
#include "gui/gui_button.h"
#include "gui/gui_skin.h"
#include "gui_fixture.h"

namespace {

class LabelsTest : public GuiTest {};

TEST_F(LabelsTest, DialogLabelsFitTheirButtonsInBothLanguages) {
    struct Case {
        const char* section;
        const char* key;
        int buttonWidth;
    };
    const Case cases[] = {
        {"dialogs", "ok", 100},  {"dialogs", "yes", 200},    {"dialogs", "no", 200},
        {"dialogs", "new", 134}, {"dialogs", "remove", 134}, {"dialogs", "edit", 134},
    };
    TPlatform& gfx = Platform();
    gfx.SetImageFont(TGuiSkin::RequesterFont());
    for (const char* language : {TLocalization::ENGLISH_FILE, TLocalization::GERMAN_FILE}) {
        TLocalization::GetInstance().setLanguage(language);
        for (const Case& c : cases) {
            const std::string text = GetLocalizedKey(c.section, c.key).str();
            // The skinned button keeps 12 pixels at each end for its caps.
            EXPECT_LE(gfx.TextWidth(text), c.buttonWidth - 24)
                << language << " " << c.section << "/" << c.key << ": \"" << text << "\"";
        }
    }
    // Shortened where German had a long wording ("Zur\xfcck in den Hafen").
    TLocalization::GetInstance().setLanguage(TLocalization::GERMAN_FILE);
    EXPECT_LE(gfx.TextWidth(GetLocalizedKey("progressMap", "leaveGame").str()), 150 - 24);
    TLocalization::GetInstance().setLanguage(TLocalization::ENGLISH_FILE);
}

TEST_F(LabelsTest, ALabelWiderThanItsButtonIsScaledInside) {
    platform->SetClsColor(0, 0, 0);
    for (const bool image : {false, true}) {
        TGuiSystem::ClearWidgets();
        TGuiWidgetButton* button = image ? new TGuiWidgetButtonImage() : new TGuiWidgetButton();
        button->font = TGuiSkin::RequesterFont();
        button->text =
            "Zur\xfc"
            "ck in den Hafen und noch viel weiter";
        button->rect = TRect(300, 300, 150, image ? 43 : 30);
        platform->Cls();
        TGuiSystem::RenderAll(true);
        const TPixmap shot = platform->GrabFrame();
        int lit = 0;
        for (int y = 250; y < 400; ++y) {
            for (int x = 150; x < 650; ++x) {
                const uint8_t* p = shot.At(x, y);
                const bool inside = button->rect.IsInRect(x, y);
                if (p[0] + p[1] + p[2] > 0) {
                    EXPECT_TRUE(inside) << "label spills at " << x << "," << y;
                    if (!inside) {
                        return;
                    }
                    ++lit;
                }
            }
        }
        EXPECT_GT(lit, 100);
    }
}

}  // namespace
