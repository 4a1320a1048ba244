/*
 * Answers what each tile kind may do from fixed per-id tables, recolours pieces within their
 * colour pair, turns arrows clockwise, and maps a cell plus offset to screen pixels. The tables
 * are built once on first use, Init only forces that, and every query goes through Lookup, which
 * gives false for ids outside 0..48.
 */
#include "rules/tile.h"

#include <algorithm>
#include <array>

#include "rules/board_services.h"

namespace {
struct TKindTables {
    std::array<bool, TTile::NO_TILES> movable{};
    std::array<bool, TTile::NO_TILES> selectable{};
    std::array<bool, TTile::NO_TILES> destroyable{};
    std::array<bool, TTile::NO_TILES> destroyedRequired{};
    std::array<bool, TTile::NO_TILES> usable{};
    // Recolouring groups: each piece shape in its two colours, and the monkey alone.
    std::vector<std::vector<int>> itemGroups;
};

// Pieces 0..23 and the movable block 24 are movable and selectable; the hint tile, skull and items
// are selectable only; pieces and the monkey are destroyable, but only pieces are marked
// destroyedRequired.
TKindTables BuildTables() {
    TKindTables t;
    for (int id = 0; id <= 24; ++id) {
        t.movable[id] = true;
        t.selectable[id] = true;
    }
    for (int id : {TTile::HINT_TILE, TTile::SKULL, TTile::HAMMER, TTile::STOPPER, TTile::BRUSH,
                   TTile::ROTATOR}) {
        t.selectable[id] = true;
    }
    for (int id = 0; id <= 23; ++id) {
        t.destroyable[id] = true;
        t.destroyedRequired[id] = true;
    }
    t.destroyable[TTile::MONKEY_TILE] = true;
    // HAMMER to ROTATOR is 42..45: hammer, stopper, brush and rotator.
    for (int id = TTile::HAMMER; id <= TTile::ROTATOR; ++id) {
        t.usable[id] = true;
    }
    for (int k = 0; k < 12; ++k) {
        t.itemGroups.push_back({2 * k, 2 * k + 1});
    }
    t.itemGroups.push_back({TTile::MONKEY_TILE});
    return t;
}

// Built once and never changed: boards on worker threads read them freely.
const TKindTables& Tables() {
    static const TKindTables tables = BuildTables();
    return tables;
}

bool Lookup(const std::array<bool, TTile::NO_TILES>& table, int id) {
    return TTile::IsValidId(id) && table[size_t(id)];
}

const std::vector<int>* GroupOf(int id) {
    for (const auto& group : Tables().itemGroups) {
        if (TTile::IsIdOfType(id, group)) {
            return &group;
        }
    }
    return nullptr;
}
}  // namespace

void TTile::Init() {
    // Forces the tables to be built now instead of on the first query.
    Tables();
}

std::unique_ptr<TTile> TTile::Create(int id, int posX, int posY) {
    auto tile = std::make_unique<TTile>();
    tile->id = id;
    tile->posX = posX;
    tile->posY = posY;
    return tile;
}

bool TTile::IsIdOfType(int id, const std::vector<int>& ids) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// True when the tile's group has another member: every piece, never the monkey, whose group holds
// only itself.
bool TTile::IsInkable() const {
    const auto* group = GroupOf(id);
    return group != nullptr &&
           std::any_of(group->begin(), group->end(), [this](int member) { return member != id; });
}

// Takes the other colour of the pair: 6 becomes 7 and 7 becomes 6; ids with no group, or no other
// member, stay.
void TTile::Ink() {
    const auto* group = GroupOf(id);
    if (group == nullptr) {
        return;
    }
    for (int member : *group) {
        if (member != id) {
            id = member;
            return;
        }
    }
}

// Turns clockwise: right, down, left, up, right. Other ids return before the sound, so nothing
// plays and the id stays.
void TTile::Rotate(TBoardServices& services) {
    int turned = -1;
    switch (id) {
        case RIGHT_ARROW:
            turned = DOWN_ARROW;
            break;
        case DOWN_ARROW:
            turned = LEFT_ARROW;
            break;
        case LEFT_ARROW:
            turned = UP_ARROW;
            break;
        case UP_ARROW:
            turned = RIGHT_ARROW;
            break;
        default:
            return;
    }
    services.PlaySfx("rotate_arrow.ogg");
    id = turned;
}

// Cell 2 with no offset is 2 * 38 + 47 = 123; offX and offY add a pixel offset to the cell's
// corner.
int TTile::GetScreenX() const {
    return CellLeft(posX) + offX;
}
int TTile::GetScreenY() const {
    return CellTop(posY) + offY;
}

bool TTile::MoveableId(int id) {
    return Lookup(Tables().movable, id);
}
bool TTile::SelectableId(int id) {
    return Lookup(Tables().selectable, id);
}
bool TTile::DestroyableId(int id) {
    return Lookup(Tables().destroyable, id);
}
bool TTile::DestroyableByBombId(int id) {
    // A bomb also takes the movable block, which DestroyableId leaves out.
    return id == MOVABLE_BLOCK || DestroyableId(id);
}
bool TTile::DestroyedRequiredId(int id) {
    return Lookup(Tables().destroyedRequired, id);
}
bool TTile::UsableId(int id) {
    return Lookup(Tables().usable, id);
}

bool TTile::IsMoveable() const {
    return MoveableId(id);
}
bool TTile::IsSelectable() const {
    return SelectableId(id);
}
bool TTile::IsDestroyable() const {
    return DestroyableId(id);
}
bool TTile::IsDestroyableByBomb() const {
    return DestroyableByBombId(id);
}
bool TTile::IsDestroyedRequired() const {
    return DestroyedRequiredId(id);
}
bool TTile::IsUsable() const {
    return UsableId(id);
}

// Coins go on layer 0; arrows, teleporters, paint pots, ice, golden fields and spike bases on
// layer 2; every other id on 1.
int TTile::LayerOfId(int id) {
    if (id == COIN) {
        return 0;
    }
    if (IsArrow(id) || id == TELEPORTER || id == PAINT_POT || id == ICE || id == GOLDEN_FIELD ||
        id == SPIKE_BASE) {
        return 2;
    }
    return 1;
}
