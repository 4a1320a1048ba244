/*
 * Turns a PNG glyph sheet plus its metrics into a TChaosFont whose glyph slots are indexed by
 * character code minus 32, so slot 0 is the space. Load picks one of three readers from Flags.
 * Each reader fills slots from the records it reads, clips every cell to the sheet and clamps
 * metric numbers. Records that are out of range are skipped, and a record cut short ends the
 * reading. TChaosFontLoader joins the font loader chain and passes Load the shared pending
 * settings.
 */
#include "text/chaos_font.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iostream>

#include "platform/stream.h"

namespace {

// Four 32-bit header ints: frame count, cell size, font height and space width.
constexpr int kHeaderSizeSuc = 16;
// Three ints (code, width, height) and three floats (origin x, origin y, advance), four bytes
// each.
constexpr int kRecordSizeSuc = 24;
// Nine header ints. The loader uses only the mask colour, the last record index, the height and
// the space width.
constexpr int kHeaderSizeDat = 36;
constexpr int kRecordSizeDat = 16;
// Metrics numbers beyond this are damage, not design: clamping them keeps pen positions and
// text widths far from integer overflow.
constexpr float kMetricLimit = 65536.0f;

bool InCharRange(int64_t code) {
    return code >= TChaosFont::FIRST_CHAR && code <= TChaosFont::LAST_CHAR;
}

float SaneFloat(float value) {
    if (!std::isfinite(value)) {
        return 0;
    }
    return std::clamp(value, -kMetricLimit, kMetricLimit);
}

// Clamping first keeps the float-to-int conversion defined: 1e9f becomes 65536, 3.9f truncates to
// 3 and -3.9f to -3.
int TruncToInt(float value) {
    return int(SaneFloat(value));
}

int SaneInt(int32_t value) {
    const int limit = int(kMetricLimit);
    return std::clamp(value, -limit, limit);
}

// A copy of the part of (x, y, w, h) that lies on the sheet; null when nothing does.
std::shared_ptr<TPixmap> CopyRect(const TPixmap& sheet, int64_t x, int64_t y, int64_t w,
                                  int64_t h) {
    // Coordinates are int64_t so that x + w cannot overflow for 32-bit inputs. Example: on a
    // 100-wide sheet, x = 90 and w = 20 clip to columns 90..99, a copy 10 pixels wide; x = 120
    // gives x1 <= x0 and so null.
    const int64_t x0 = std::max<int64_t>(x, 0), y0 = std::max<int64_t>(y, 0);
    const int64_t x1 = std::min<int64_t>(x + w, sheet.width);
    const int64_t y1 = std::min<int64_t>(y + h, sheet.height);
    if (x1 <= x0 || y1 <= y0) {
        return nullptr;
    }
    auto copy = std::make_shared<TPixmap>(int(x1 - x0), int(y1 - y0));
    for (int64_t row = y0; row < y1; ++row) {
        std::memcpy(copy->At(0, int(row - y0)), sheet.At(int(x0), int(row)), size_t(x1 - x0) * 4);
    }
    return copy;
}

// An animation strip's frames on a sheet: cells left to right, then top to bottom.
struct TCellGrid {
    int cellWidth = 0, cellHeight = 0, frames = 0;

    // A cell that is empty or larger than the sheet, or a non-positive wanted count, leaves frames
    // at 0, so every later Frame call returns null.
    TCellGrid(const TPixmap& sheet, int64_t w, int64_t h, int64_t wanted) {
        if (w <= 0 || h <= 0 || w > sheet.width || h > sheet.height || wanted <= 0) {
            return;
        }
        cellWidth = int(w);
        cellHeight = int(h);
        // Only whole cells count: a 256 x 64 sheet of 32-pixel cells holds 8 x 2 = 16, so asking
        // for 95 frames gives 16.
        const int64_t cells = int64_t(sheet.width / cellWidth) * (sheet.height / cellHeight);
        frames = int(std::min(wanted, cells));
    }

    std::shared_ptr<TPixmap> Frame(const TPixmap& sheet, int frame) const {
        if (frame < 0 || frame >= frames) {
            return nullptr;
        }
        const int perRow = sheet.width / cellWidth;
        return CopyRect(sheet, int64_t(frame % perRow) * cellWidth,
                        int64_t(frame / perRow) * cellHeight, cellWidth, cellHeight);
    }
};

std::shared_ptr<TPixmap> LoadSheet(const std::string& path) {
    auto sheet = std::make_shared<TPixmap>();
    if (!LoadPng(path, *sheet) || sheet->width <= 0 || sheet->height <= 0) {
        TChaosFont::Error("File " + path + " is not a readable image...");
        return nullptr;
    }
    return sheet;
}

}  // namespace

// ---------------------------------------------------------------- font source

int TChaosFont::Style() const {
    // The checks run in this order, so Flags with both the SUC and DAT bits reports SUC, and fixed
    // width is reported only for sheets that are neither.
    if ((Flags & FLAG_SUC) != 0) {
        return FLAG_SUC;
    }
    if ((Flags & FLAG_DAT) != 0) {
        return FLAG_DAT;
    }
    if ((Flags & FLAG_FIXED_WIDTH) != 0) {
        return FLAG_AUTO_SIZED | FLAG_FIXED_WIDTH;
    }
    return FLAG_AUTO_SIZED;
}

int TChaosFont::CharToGlyph(unsigned char code) const {
    // Example: 'A' (65) maps to slot 33 and the space (32) to slot 0; codes below 32, and 255,
    // give -1.
    return InCharRange(code) ? code - FIRST_CHAR : -1;
}

const TChaosFontGlyph& TChaosFont::Glyph(int index) const {
    // An empty slot or any index out of range, including the -1 from CharToGlyph, yields the null
    // glyph: no pixmap and zero metrics.
    if (index < 0 || index >= GLYPH_COUNT || !Glyphs[size_t(index)]) {
        return NullGlyph;
    }
    return *Glyphs[size_t(index)];
}

TGlyphInfo TChaosFont::LoadGlyph(int index) const {
    const TChaosFontGlyph& glyph = Glyph(index);
    TGlyphInfo info;
    info.pixmap = glyph.G_Pixmap;
    info.x = float(glyph.G_X);
    info.y = float(glyph.G_Y);
    info.advance = glyph.G_Advance;
    return info;
}

// ---------------------------------------------------------------- loading

bool TChaosFont::FileExists(const std::string& path) {
    if (path.find("incbin::") != std::string::npos) {
        return true;
    }
    std::string normal = path;
    // Backslashes become slashes and trailing slashes are dropped, though a lone "/" is kept, so a
    // folder path ending in a separator is still found.
    std::replace(normal.begin(), normal.end(), '\\', '/');
    while (normal.size() > 1 && normal.back() == '/') {
        normal.pop_back();
    }
    return !normal.empty() && FileType(normal) != FILETYPE_NONE;
}

void TChaosFont::Error(const std::string& message) {
    const std::string clock = HasPlatform() ? std::to_string(Platform().Millisecs()) : "0";
    const std::string text = "ChaosFont @ " + clock + " > ERROR: " + message;
    if (HasPlatform()) {
        Platform().Notify(text, false);
    } else {
        std::cerr << text << "\n";
    }
}

// Width is clamped to 0..4096 so a damaged header cannot size a large pixmap; width 0 gives no
// pixmap and a zero advance. A record for code 32 read later replaces this glyph.
void TChaosFont::CreateSpace(TChaosFont& font, int width) {
    auto glyph = std::make_unique<TChaosFontGlyph>();
    width = std::clamp(width, 0, 4096);
    glyph->G_Advance = float(width);
    glyph->G_Width = width;
    glyph->G_Height = 1;
    if (width > 0) {
        glyph->G_Pixmap = std::make_shared<TPixmap>(width, 1);  // fully transparent
    }
    font.Glyphs[0] = std::move(glyph);
}

std::shared_ptr<TChaosFont> TChaosFont::Load(const std::string& source, int cellWidth,
                                             int cellHeight, int spaceWidth,
                                             const std::string& pathOrCharacters, int spacing,
                                             int imageFlags, int flags) {
    if (!FileExists(source)) {
        Error("File " + source + " Not found...");
        return nullptr;
    }
    auto font = std::make_shared<TChaosFont>();
    font->ImageFlags = imageFlags;
    font->Flags = flags;
    // The auto-sized bit is tested on its own, so it may be combined with FLAG_FIXED_WIDTH. The
    // metrics readers need Flags to equal their flag exactly, so FLAG_SUC | FLAG_FIXED_WIDTH falls
    // through to an empty font.
    if ((flags & FLAG_AUTO_SIZED) != 0) {
        return AutoSizedFontLoader(font, source, cellWidth, cellHeight, spaceWidth,
                                   pathOrCharacters, spacing);
    }
    if (flags == FLAG_SUC) {
        return SucoFontLoader(font, source, pathOrCharacters, spacing);
    }
    if (flags == FLAG_DAT) {
        return FontCandyLoader(font, source, pathOrCharacters, spacing);
    }
    return font;
}

std::shared_ptr<TChaosFont> TChaosFont::SucoFontLoader(std::shared_ptr<TChaosFont> font,
                                                       const std::string& sheetPath,
                                                       const std::string& metricsPath,
                                                       int spacing) {
    TStream stream;
    if (!stream.Open(metricsPath, "r")) {
        return nullptr;
    }
    if (stream.Remaining() < kHeaderSizeSuc) {
        Error("File " + metricsPath + " is damaged...");
        return nullptr;
    }
    const int32_t frameCount = stream.ReadInt();
    const int32_t cellSize = stream.ReadInt();
    font->FontHeight = SaneInt(stream.ReadInt());
    CreateSpace(*font, stream.ReadInt());
    const auto sheet = LoadSheet(sheetPath);
    if (!sheet) {
        return nullptr;
    }
    // Cells are square, cellSize on each side. A cell size out of range leaves the grid with no
    // frames, so glyphs keep their metrics but get no pixmap.
    const TCellGrid grid(*sheet, cellSize, cellSize, frameCount);
    int frame = 0;
    // A partial record at the end is damage and is left unread.
    while (stream.Remaining() >= kRecordSizeSuc) {
        const int64_t start = stream.Pos();
        const int32_t code = stream.ReadInt();
        const int32_t width = stream.ReadInt();
        const int32_t height = stream.ReadInt();
        const float originX = stream.ReadFloat();
        const float originY = stream.ReadFloat();
        const float advance = stream.ReadFloat();
        if (stream.Pos() != start + kRecordSizeSuc) {
            break;  // a read error: never spin on a stream that does not move
        }
        // Skipped records use up no frame, so frames go in order only to the glyphs that are kept.
        if (!InCharRange(code)) {
            continue;
        }
        auto glyph = std::make_unique<TChaosFontGlyph>();
        glyph->G_Width = SaneInt(width);
        glyph->G_Height = SaneInt(height);
        // The file's origin is negated to give the cell's top-left relative to the pen: origin (2,
        // 30) gives G_X = -2 and G_Y = -30.
        glyph->G_X = -TruncToInt(originX);
        glyph->G_Y = -TruncToInt(originY);
        glyph->G_Advance = SaneFloat(SaneFloat(advance) + float(spacing));
        // More records than frames on the sheet: the glyph keeps its metrics, draws nothing.
        glyph->G_Pixmap = grid.Frame(*sheet, frame++);
        font->Glyphs[size_t(code - FIRST_CHAR)] = std::move(glyph);
    }
    stream.Close();
    return font;
}

std::shared_ptr<TChaosFont> TChaosFont::FontCandyLoader(std::shared_ptr<TChaosFont> font,
                                                        const std::string& sheetPath,
                                                        const std::string& metricsPath,
                                                        int spacing) {
    TStream stream;
    if (!stream.Open(metricsPath, "r")) {
        return nullptr;
    }
    if (stream.Remaining() < kHeaderSizeDat) {
        Error("File " + metricsPath + " is damaged...");
        return nullptr;
    }
    stream.ReadInt();
    stream.ReadInt();
    const int32_t maskR = stream.ReadInt();
    const int32_t maskG = stream.ReadInt();
    const int32_t maskB = stream.ReadInt();
    // An index, not a count: the loop reads records 0 through lastRecord, so 94 allows 95 records,
    // or fewer when the file ends first.
    const int64_t lastRecord = stream.ReadInt();
    font->FontHeight = SaneInt(stream.ReadInt());
    CreateSpace(*font, stream.ReadInt());
    stream.ReadInt();
    auto sheet = LoadSheet(sheetPath);
    if (!sheet) {
        return nullptr;
    }
    // Only with IMAGE_MASKED does every pixel whose RGB equals the mask colour exactly become
    // fully transparent. A mask value outside 0..255 matches nothing.
    if ((font->ImageFlags & IMAGE_MASKED) != 0) {
        for (size_t i = 0; i + 3 < sheet->pixels.size(); i += 4) {
            uint8_t* px = &sheet->pixels[i];
            if (px[0] == maskR && px[1] == maskG && px[2] == maskB) {
                px[3] = 0;
            }
        }
    }
    for (int64_t record = 0; record <= lastRecord && stream.Remaining() >= kRecordSizeDat;
         ++record) {
        const int64_t start = stream.Pos();
        const int32_t code = stream.ReadInt();
        const int32_t x = stream.ReadInt();
        const int32_t y = stream.ReadInt();
        const int32_t width = stream.ReadInt();
        if (stream.Pos() != start + kRecordSizeDat) {
            break;
        }
        if (!InCharRange(code)) {
            continue;
        }
        auto glyph = std::make_unique<TChaosFontGlyph>();
        glyph->G_Width = SaneInt(width);
        glyph->G_Height = font->FontHeight;
        glyph->G_Advance = float(glyph->G_Width + spacing);
        // Raw x, y and width go to CopyRect, which keeps only the on-sheet part, while G_Width
        // keeps the clamped file width.
        glyph->G_Pixmap = CopyRect(*sheet, x, y, width, font->FontHeight);
        font->Glyphs[size_t(code - FIRST_CHAR)] = std::move(glyph);
    }
    stream.Close();
    return font;
}

std::shared_ptr<TChaosFont> TChaosFont::AutoSizedFontLoader(
    std::shared_ptr<TChaosFont> font, const std::string& sheetPath, int cellWidth, int cellHeight,
    int spaceWidth, const std::string& characters, int spacing) {
    const auto sheet = LoadSheet(sheetPath);
    if (!sheet) {
        return nullptr;
    }
    const TCellGrid grid(*sheet, cellWidth, cellHeight, int64_t(characters.size()));
    CreateSpace(*font, spaceWidth);
    const bool fixedWidth = (font->Flags & FLAG_FIXED_WIDTH) != 0;
    for (int i = 0; i < grid.frames; ++i) {
        // Character i always takes cell i, so a skipped character still uses up its cell. A
        // character listed twice keeps the later cell.
        const auto code = static_cast<unsigned char>(characters[size_t(i)]);
        if (!InCharRange(code)) {
            continue;
        }
        auto glyph = std::make_unique<TChaosFontGlyph>();
        glyph->G_Pixmap = grid.Frame(*sheet, i);
        glyph->G_Height = cellHeight;
        glyph->G_Y = -cellHeight;
        if (fixedWidth) {
            glyph->G_Width = cellWidth;
            glyph->G_Advance = float(cellWidth);
        } else {
            // left stays -1 until the first pixel with non-zero alpha, and right is the largest
            // such column. Example: opaque columns 3 to 10 give G_Width 7 and G_X -3.
            int left = -1, right = 0;
            const TPixmap& cell = *glyph->G_Pixmap;
            for (int y = 0; y < cell.height; ++y) {
                for (int x = 0; x < cell.width; ++x) {
                    if (cell.At(x, y)[3] > 0) {
                        left = left < 0 ? x : std::min(left, x);
                        right = std::max(right, x);
                    }
                }
            }
            // A fully transparent cell ends with left 0 and right 0, so its width is 0 and its
            // advance equals spacing.
            left = std::max(left, 0);
            glyph->G_Width = right - left;
            glyph->G_X = -left;
            glyph->G_Advance = float(glyph->G_Width + spacing);
        }
        font->Glyphs[size_t(code - FIRST_CHAR)] = std::move(glyph);
    }
    font->FontHeight = cellHeight;
    return font;
}

// ---------------------------------------------------------------- loader chain

TPendingFontSettings& PendingFontSettings() {
    static TPendingFontSettings settings;
    return settings;
}

std::shared_ptr<TFontSource> TChaosFontLoader::LoadFont(const std::string& source, int size, int) {
    if (source.empty()) {
        return nullptr;
    }
    // The last dot decides, and the comparison is case-sensitive. "a.PNG" and a name without a dot
    // both give null, which leaves the source to the next loader.
    const size_t dot = source.rfind('.');
    if (dot == std::string::npos) {
        return nullptr;
    }
    const std::string extension = source.substr(dot);
    if (extension != ".png" && extension != ".bmp" && extension != ".tga" && extension != ".jpg") {
        return nullptr;
    }
    const TPendingFontSettings& pending = PendingFontSettings();
    // The requested size becomes the cell width, and the style argument is unused.
    return TChaosFont::Load(source, size, pending.cellHeight, pending.spaceWidth,
                            pending.pathOrCharacters, pending.spacing, pending.imageFlags,
                            pending.loaderFlags);
}

void TChaosFontLoader::Install() {
    // A function-local static initialiser runs once, so repeated Install calls register a single
    // loader.
    static const bool installed = [] {
        TFontLoader::Register(std::make_unique<TChaosFontLoader>());
        return true;
    }();
    (void)installed;
}
