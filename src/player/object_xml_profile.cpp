// The profile's fields in the object XML: TPersist writes a TUserProfile with TXmlWriter and
// takes one back from a parsed TXmlGraph, checking every class, number and map on the way.
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <functional>
#include <unordered_set>
#include <utility>

#include "player/object_xml.h"
#include "player/object_xml_writer.h"
#include "player/user_profile.h"

namespace {

// Writes one level record as a TLevelData object with seven int fields in a fixed order.
// ReadLevelData accepts them by name in any order, so the order only shapes the output bytes.
void WriteLevelData(TXmlWriter& writer, xmlNodePtr parent, const TLevelData& level) {
    xmlNodePtr object = writer.Object(parent, "TLevelData");
    writer.IntField(object, "highScore", level.highScore);
    writer.IntField(object, "bestTime", level.bestTime);
    writer.IntField(object, "moves", level.moves);
    writer.IntField(object, "coins", level.coins);
    writer.IntField(object, "bananas", level.bananas);
    writer.IntField(object, "payedCoins", level.payedCoins);
    writer.IntField(object, "payedBananas", level.payedBananas);
}

// Collects pointers to the keys and, in the same order, to the values. std::map iterates in
// ascending key order, so index i of both vectors belongs to the same entry and the keys arrive
// sorted, as TXmlWriter::Map expects. The pointers stay valid only while the map is unchanged.
template <typename TValue>
std::vector<const std::string*> SortedKeys(const std::map<std::string, TValue>& map,
                                           std::vector<const TValue*>& values) {
    std::vector<const std::string*> keys;
    for (const auto& [key, value] : map) {
        keys.push_back(&key);
        values.push_back(&value);
    }
    return keys;
}

// Accepts only a whole decimal number in [low, high]: strtoll skips leading whitespace, the loop
// skips trailing whitespace, and anything else left over fails. For example " 42\n" gives 42,
// while "42x", "", or "300" read as a byte all fail; a value beyond long long sets ERANGE and
// fails too.
int64_t ParseInteger(const TXmlField& field, const TXmlObject& owner, int64_t low, int64_t high) {
    const std::string& text = field.text;
    // errno is cleared first because strtoll sets it only on overflow, and a stale ERANGE would
    // reject a good number.
    errno = 0;
    char* end = nullptr;
    const long long value = std::strtoll(text.c_str(), &end, 10);
    while (end != nullptr && (*end == ' ' || *end == '\t' || *end == '\r' || *end == '\n')) {
        ++end;
    }
    if (text.empty() || end == text.c_str() || *end != '\0' || errno == ERANGE || value < low ||
        value > high) {
        // Only the first 40 characters of the bad text go into the message.
        Fail(owner.Describe() + ": field \"" + field.name + "\" holds \"" + text.substr(0, 40) +
             "\", not a " + field.type + " number");
    }
    return value;
}

int32_t IntOf(const TXmlField& field, const TXmlObject& owner) {
    return int32_t(ParseInteger(field, owner, INT32_MIN, INT32_MAX));
}

uint8_t ByteOf(const TXmlField& field, const TXmlObject& owner) {
    return uint8_t(ParseInteger(field, owner, 0, 255));
}

// A null pointer, a nil object and an object of another class all fail. The message says "nothing"
// for null and otherwise gives the object's own description.
void ExpectClass(const TXmlObject* object, const char* className, const std::string& where) {
    if (object == nullptr || object->isNil || object->className != className) {
        Fail(where + ": expected " + className + ", found " +
             (object == nullptr ? std::string("nothing") : object->Describe()));
    }
}

// Walks a map's tree and hands over every key/value pair. Any tree shape and colouring is
// taken; a node or map reached twice (a cycle, or a shared subtree that could multiply the
// work) is damage.
class TMapReader {
  public:
    // A null or nil map yields no pairs and is not recorded, so only real maps count towards the
    // twice-used check. The tree is walked with an explicit stack, pushing right before left, so
    // pairs arrive in pre-order: node, then left subtree, then right subtree.
    void Collect(const TXmlObject* map, const std::string& where,
                 const std::function<void(const std::string&, const TXmlObject*)>& take) {
        if (map == nullptr || map->isNil) {
            return;
        }
        ExpectClass(map, "TMap", where);
        // The seen sets live across calls, so a map nested in another one or reached from two
        // fields is caught as well.
        if (!seenMaps.insert(map).second) {
            Fail(map->Describe() + ": the same map is used twice");
        }
        const TXmlField* rootField = map->Field("_root");
        std::vector<const TXmlObject*> pending;
        if (rootField != nullptr && rootField->object != nullptr && !rootField->object->isNil) {
            pending.push_back(rootField->object);
        }
        while (!pending.empty()) {
            const TXmlObject* node = pending.back();
            pending.pop_back();
            // Each child is checked here when it is popped, so a child that is not a TNode fails
            // with the map's description.
            ExpectClass(node, "TNode", map->Describe());
            if (!seenNodes.insert(node).second) {
                Fail(node->Describe() + ": the node is reached twice in the tree");
            }
            const TXmlField* keyField = node->Field("_key");
            const TXmlObject* key = keyField != nullptr ? keyField->object : nullptr;
            ExpectClass(key, "String", node->Describe() + " key");
            const TXmlField* valueField = node->Field("_value");
            // A node without a _value field, or whose _value holds no object, reaches take as
            // null; the callback decides whether that is allowed.
            take(key->text, valueField != nullptr ? valueField->object : nullptr);
            for (const char* side : {"_right", "_left"}) {
                const TXmlField* child = node->Field(side);
                if (child != nullptr && child->object != nullptr && !child->object->isNil) {
                    pending.push_back(child->object);
                }
            }
        }
    }

  private:
    std::unordered_set<const TXmlObject*> seenMaps;
    std::unordered_set<const TXmlObject*> seenNodes;
};

// Unknown field names are skipped and missing ones leave the record's current value. A name given
// twice keeps the last value. Each known field must parse as a 32-bit int.
void ReadLevelData(const TXmlObject& object, TLevelData& level) {
    for (const TXmlField& field : object.fields) {
        int32_t* target = nullptr;
        if (field.name == "highScore") {
            target = &level.highScore;
        } else if (field.name == "bestTime") {
            target = &level.bestTime;
        } else if (field.name == "moves") {
            target = &level.moves;
        } else if (field.name == "coins") {
            target = &level.coins;
        } else if (field.name == "bananas") {
            target = &level.bananas;
        } else if (field.name == "payedCoins") {
            target = &level.payedCoins;
        } else if (field.name == "payedBananas") {
            target = &level.payedBananas;
        }
        if (target != nullptr) {
            *target = IntOf(field, object);
        }
    }
}

// Follows the same rules as ReadLevelData: reached must fit in 0..255, id and data must fit in 32
// bits, and other fields are ignored.
void ReadAchievement(const TXmlObject& object, TAchievement& achievement) {
    for (const TXmlField& field : object.fields) {
        if (field.name == "id") {
            achievement.id = IntOf(field, object);
        } else if (field.name == "reached") {
            achievement.reached = ByteOf(field, object);
        } else if (field.name == "data") {
            achievement.data = IntOf(field, object);
        }
    }
}

// Fills levelsets from a map of island name to a map of level name to TLevelData. An island whose
// value is nil or missing still gets an empty level map. A level whose value is not a TLevelData,
// nil included, fails.
void ReadLevelsets(const TXmlObject* map, const TXmlObject& owner, TMapReader& reader,
                   TLevelsetMap& levelsets) {
    const std::string where = owner.Describe() + " field \"levelsets\"";
    reader.Collect(map, where, [&](const std::string& island, const TXmlObject* islandMap) {
        // The check comes before operator[] because operator[] creates the entry; the first
        // occurrence of a key therefore makes any second occurrence fail here.
        if (levelsets.count(island) != 0) {
            Fail(where + ": island \"" + island + "\" is stored twice");
        }
        TLevelMap& levels = levelsets[island];
        if (islandMap == nullptr || islandMap->isNil) {
            return;
        }
        const std::string islandWhere = "island \"" + island + "\"";
        reader.Collect(
            islandMap, islandWhere, [&](const std::string& level, const TXmlObject* record) {
                ExpectClass(record, "TLevelData", islandWhere + " level \"" + level + "\"");
                // try_emplace default-constructs the record, so fields absent from the stored
                // object keep their default values, and an existing key reports fresh as false.
                auto [it, fresh] = levels.try_emplace(level);
                if (!fresh) {
                    Fail(islandWhere + ": level \"" + level + "\" is stored twice");
                }
                ReadLevelData(*record, it->second);
            });
    });
}

}  // namespace

std::string TPersist::ToXml(const TUserProfile& profile) {
    TXmlWriter writer;
    xmlNodePtr object = writer.Object(writer.Root(), "TUserProfile");
    writer.IntField(object, "id", profile.id);
    writer.StringField(object, "name", profile.name);

    xmlNodePtr levelsets = writer.Field(object, "levelsets");
    std::vector<const TLevelMap*> islands;
    const auto islandKeys = SortedKeys(profile.levelsets, islands);
    // Callback i writes the value of island i as a second map whose values are level records, in
    // the key order SortedKeys produced.
    writer.Map(levelsets, islandKeys, [&](size_t i, xmlNodePtr islandField) {
        std::vector<const TLevelData*> records;
        const auto levelKeys = SortedKeys(*islands[i], records);
        writer.Map(islandField, levelKeys, [&](size_t j, xmlNodePtr recordField) {
            WriteLevelData(writer, recordField, *records[j]);
        });
    });
    // The type attribute goes on after the map's content, as it does for every field here.
    TXmlWriter::Type(levelsets, "TMap");

    writer.IntField(object, "lanId", profile.lanId);
    writer.ByteField(object, "tutorialSmashHint", profile.tutorialSmashHint);
    // Only once hints were bought: older files stay byte for byte what they were.
    if (profile.hintCoins != 0) {
        writer.IntField(object, "hintCoins", profile.hintCoins);
    }

    xmlNodePtr achievements = writer.Field(object, "achievements");
    for (const TAchievement& achievement : profile.achievements) {
        // Each achievement sits in its own val element inside the array field, in vector order.
        xmlNodePtr val = xmlNewChild(achievements, nullptr, X("val"), nullptr);
        xmlNodePtr record = writer.Object(val, "TAchievement");
        writer.IntField(record, "id", achievement.id);
        writer.ByteField(record, "reached", achievement.reached);
        writer.IntField(record, "data", achievement.data);
    }
    TXmlWriter::Type(achievements, "array:TAchievement[]");
    return writer.Finish();
}

// Fields are matched by name in any order; unknown names are skipped and absent ones leave profile
// as it was. A Fail throws TProfileDataError and leaves the fields read so far already assigned.
void TPersist::FromGraph(const TXmlObject& object, TUserProfile& profile) {
    ExpectClass(&object, "TUserProfile", "the document");
    // One reader for the whole profile, so a map reached from two fields is read only once.
    TMapReader mapReader;
    for (const TXmlField& field : object.fields) {
        if (field.name == "id") {
            profile.id = IntOf(field, object);
        } else if (field.name == "name") {
            profile.name = field.text;
        } else if (field.name == "levelsets") {
            // Reading into a local first means a throw part way through leaves profile.levelsets
            // unchanged.
            TLevelsetMap levelsets;
            ReadLevelsets(field.object, object, mapReader, levelsets);
            profile.levelsets = std::move(levelsets);
        } else if (field.name == "lanId") {
            profile.lanId = IntOf(field, object);
        } else if (field.name == "tutorialSmashHint") {
            profile.tutorialSmashHint = ByteOf(field, object);
        } else if (field.name == "hintCoins") {
            profile.hintCoins = IntOf(field, object);
        } else if (field.name == "achievements" && !field.vals.empty()) {
            std::vector<TAchievement> achievements;
            for (size_t i = 0; i < field.vals.size(); ++i) {
                const TXmlObject* val = field.vals[i];
                // Each entry is first constructed from its index, so a null val keeps that
                // default, and a stored id field, if present, overrides it.
                achievements.emplace_back(int32_t(i));
                if (val != nullptr) {
                    ExpectClass(val, "TAchievement",
                                object.Describe() + " achievement " + std::to_string(i));
                    ReadAchievement(*val, achievements.back());
                }
            }
            // The rules index the array by the achievement constants.
            while (achievements.size() < size_t(TAchievement::NUM_ACHIEVEMENTS)) {
                // Example: with three stored entries and NUM_ACHIEVEMENTS above three, the loop
                // appends entries constructed from 3, 4 and so on until the size matches. A longer
                // stored array is kept whole.
                achievements.emplace_back(int32_t(achievements.size()));
            }
            profile.achievements = std::move(achievements);
        }
    }
}
