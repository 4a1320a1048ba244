// Skin images of the widgets, loaded from the GUI image folder and shared by every widget
// that draws them.
#pragma once

#include <string>

#include "platform/image.h"
#include "platform/platform.h"

class TGuiSkin {
  public:
    // A strip of `cells` cells of cellWidth x cellHeight; cellWidth 0 = image width / cells.
    // Null when the file is missing or damaged. Loaded once per path until Clear.
    static TImagePtr Strip(const std::string& path, int cells, int cellWidth = 0,
                           int cellHeight = 0);
    // A plain image, loaded once per path until Clear.
    static TImagePtr Image(const std::string& path);
    // Forgets every shared image (a new display, another image folder).
    static void Clear();
    // Folder of the skin images + name.
    static std::string Path(const std::string& name);
    // The font of requesters and their buttons: the game's text font.
    static TImageFontPtr RequesterFont();
    // Selects `font`, or leaves the current font when it is null.
    static void SelectFont(const TImageFontPtr& font);

    // How much larger dialogs and results draw their text: the player's comfort option.
    static float DialogTextScale();
};

// The keyboard's focus frame around (x, y, w, h): a band of treasure gold in a dark brown
// outline, drawn just outside the box so it never covers what it frames.
void DrawFocusFrame(int x, int y, int w, int h);

// Draws a button label centred in (x, y, w, h) moved by d; a label wider than w is scaled
// down to fit instead of running over the button's ends.
void DrawFittedLabel(const std::string& text, int x, int y, int w, int h, int d);

// Draws a line of text from x, centred on the height h; a line wider than w is scaled down
// to fit instead of running past the right end.
void DrawFittedLine(const std::string& text, int x, int y, int w, int h);

// The backing of tooltips and info boxes drawn over pictures: dark translucent wood with a
// brass rim and rounded corners, so the cream lettering reads over anything.
void DrawInfoBox(int x, int y, int w, int h);

// Ink of text written on parchment (name box, lists): the game's cream lettering tinted to a
// warm brown inside its dark outline, which reads at a glance on the paper.
constexpr int INK_R = 128, INK_G = 78, INK_B = 36;
void SetInkColor();

// The writing field of name boxes and lists: warm parchment in a thin brown rim with a soft
// shadow under its top edge. `lift` 0 at rest, 1 hovered, 2 while it takes the keyboard:
// the paper lightens so the player sees where typing goes.
void DrawParchmentField(int x, int y, int w, int h, int lift);

// The selection band of a list: treasure gold with a darker rim, or a faint gold under the
// pointer (hover).
void DrawSelectionBand(int x, int y, int w, int h, bool selected);
