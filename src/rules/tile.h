// One occupied cell of the board: what kind of thing it is and where it stands.
#pragma once

#include <memory>
#include <string>
#include <vector>

class TBoardServices;
class THintArrow;

class TTile {
  public:
    static constexpr int PLAYFIELD_OFFSET_X = 47;
    static constexpr int PLAYFIELD_OFFSET_Y = 122;
    static constexpr int CELL_WIDTH = 38;
    static constexpr int CELL_HEIGHT = 38;
    // Where a cell of the board is on the screen: its top left corner and its centre.
    static constexpr int CellLeft(int x) { return x * CELL_WIDTH + PLAYFIELD_OFFSET_X; }
    static constexpr int CellTop(int y) { return y * CELL_HEIGHT + PLAYFIELD_OFFSET_Y; }
    static constexpr int CellCentreX(int x) { return CellLeft(x) + CELL_WIDTH / 2; }
    static constexpr int CellCentreY(int y) { return CellTop(y) + CELL_HEIGHT / 2; }
    static constexpr int NO_TILES = 49;

    // Tile kinds; 0..23 are the pieces (2k and 2k+1 are the two colours of shape k).
    static constexpr int MOVABLE_BLOCK = 24;
    static constexpr int MONKEY_TILE = 25;
    static constexpr int HINT_TILE = 26;
    static constexpr int WALL = 27;  // 27..31 are walls of five looks
    static constexpr int WALL_LAST = 31;
    static constexpr int SKULL = 32;
    static constexpr int RIGHT_ARROW = 33;
    static constexpr int UP_ARROW = 34;
    static constexpr int DOWN_ARROW = 35;
    static constexpr int LEFT_ARROW = 36;
    static constexpr int TELEPORTER = 37;
    static constexpr int DYNAMITE = 38;
    static constexpr int COIN = 39;
    static constexpr int PAINT_POT = 40;
    static constexpr int ICE = 41;
    static constexpr int HAMMER = 42;
    static constexpr int STOPPER = 43;
    static constexpr int BRUSH = 44;
    static constexpr int ROTATOR = 45;
    static constexpr int GOLDEN_FIELD = 46;
    static constexpr int SPIKE_BASE = 47;
    static constexpr int SPIKE_ACTIVATED = 48;

    TTile() = default;
    virtual ~TTile() = default;

    void Ink();
    // Plays its sound through the board's services.
    void Rotate(TBoardServices& services);
    bool IsInkable() const;
    static std::unique_ptr<TTile> Create(int id, int posX, int posY);
    static bool IsIdOfType(int id, const std::vector<int>& ids);
    int GetScreenX() const;
    // The centre of the tile where it is drawn.
    int CentreX() const { return GetScreenX() + CELL_WIDTH / 2; }
    int CentreY() const { return GetScreenY() + CELL_HEIGHT / 2; }
    int GetScreenY() const;
    bool IsMoveable() const;
    bool IsSelectable() const;
    bool IsDestroyable() const;
    bool IsDestroyableByBomb() const;
    bool IsDestroyedRequired() const;
    bool IsUsable() const;
    static void Init();

    static bool IsValidId(int id) { return id >= 0 && id < NO_TILES; }
    static bool IsArrow(int id) { return id >= RIGHT_ARROW && id <= LEFT_ARROW; }
    // The kind tables by id; false for ids outside 0..48.
    static bool MoveableId(int id);
    static bool SelectableId(int id);
    static bool DestroyableId(int id);
    static bool DestroyableByBombId(int id);
    static bool DestroyedRequiredId(int id);
    static bool UsableId(int id);
    // The layer the editor puts a kind on.
    static int LayerOfId(int id);

    int id = 0;
    int posX = 0, posY = 0;
    int offX = 0, offY = 0;
    int imageFrame = 0;
    std::string msg;
    std::string locaKey;
    int moved = 0;
    THintArrow* hintArrow = nullptr;  // borrowed; the hint arrow list owns it
};

using TTilePtr = std::unique_ptr<TTile>;
