#include "player/object_xml.h"

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlsave.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <unordered_set>
#include <utility>

#include "platform/text_encoding.h"
#include "player/saved_game.h"
#include "player/user_profile.h"

namespace {

const char* const XML_DECLARATION = "<?xml version=\"1.0\"?>\n";
// Object nesting a reader follows. A profile nests about four elements per tree level, and
// libxml2 itself stops at 256 element levels.
const int MAX_OBJECT_DEPTH = 200;

const xmlChar* X(const char* text) {
    return reinterpret_cast<const xmlChar*>(text);
}
const char* C(const xmlChar* text) {
    return reinterpret_cast<const char*>(text);
}

std::string Attribute(const xmlNode* node, const char* name) {
    xmlChar* value = xmlGetProp(node, X(name));
    if (value == nullptr) {
        return "";
    }
    std::string text = Utf8ToLatin1(C(value));
    xmlFree(value);
    return text;
}

bool HasAttribute(const xmlNode* node, const char* name) {
    return xmlHasProp(node, X(name)) != nullptr;
}

bool IsElement(const xmlNode* node, const char* name) {
    return node->type == XML_ELEMENT_NODE && std::strcmp(C(node->name), name) == 0;
}

const xmlNode* FirstElement(const xmlNode* node) {
    for (const xmlNode* child = node->children; child != nullptr; child = child->next) {
        if (child->type == XML_ELEMENT_NODE) {
            return child;
        }
    }
    return nullptr;
}

// ---------------------------------------------------------------------------------------
// Writing

class TXmlWriter {
  public:
    TXmlWriter() {
        doc = xmlNewDoc(X("1.0"));
        xmlNodePtr bmo = xmlNewDocNode(doc, nullptr, X("bmo"), nullptr);
        xmlDocSetRootElement(doc, bmo);
        xmlNewProp(bmo, X("ver"), X(std::to_string(TPersist::BMO_VERSION).c_str()));
    }
    ~TXmlWriter() { xmlFreeDoc(doc); }
    TXmlWriter(const TXmlWriter&) = delete;
    TXmlWriter& operator=(const TXmlWriter&) = delete;

    xmlNodePtr Root() const { return xmlDocGetRootElement(doc); }

    std::string NewRef() {
        static const char DIGITS[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
        std::string ref(6, '0');
        unsigned value = nextRef++;
        for (int i = 5; i >= 0; --i) {
            ref[size_t(i)] = DIGITS[value % 36];
            value /= 36;
        }
        return ref;
    }

    xmlNodePtr Object(xmlNodePtr parent, const char* className, std::string* refOut = nullptr) {
        xmlNodePtr node = xmlNewChild(parent, nullptr, X(className), nullptr);
        const std::string ref = NewRef();
        xmlNewProp(node, X("ref"), X(ref.c_str()));
        if (refOut != nullptr) {
            *refOut = ref;
        }
        return node;
    }

    // "type" goes on last, after any "ref", so Field and Type bracket the content.
    xmlNodePtr Field(xmlNodePtr object, const char* name) {
        xmlNodePtr field = xmlNewChild(object, nullptr, X("field"), nullptr);
        xmlNewProp(field, X("name"), X(name));
        return field;
    }
    static void Ref(xmlNodePtr field, const std::string& ref) {
        xmlNewProp(field, X("ref"), X(ref.c_str()));
    }
    static void Type(xmlNodePtr field, const char* type) { xmlNewProp(field, X("type"), X(type)); }

    static void Text(xmlNodePtr node, const std::string& latin1) {
        if (latin1.empty()) {
            return;
        }
        // Control characters other than tab and line ends cannot stand in XML at all, not
        // even escaped; written raw they would make the whole profile unreadable.
        std::string text = latin1;
        for (char& c : text) {
            const unsigned char code = static_cast<unsigned char>(c);
            if (code < 0x20 && code != '\t' && code != '\n' && code != '\r') {
                c = '?';
            }
        }
        xmlAddChild(node, xmlNewText(X(Latin1ToUtf8(text).c_str())));
    }

    void IntField(xmlNodePtr object, const char* name, int32_t value) {
        xmlNodePtr field = Field(object, name);
        Text(field, std::to_string(value));
        Type(field, "int");
    }
    void ByteField(xmlNodePtr object, const char* name, uint8_t value) {
        xmlNodePtr field = Field(object, name);
        Text(field, std::to_string(unsigned(value)));
        Type(field, "byte");
    }
    void StringField(xmlNodePtr object, const char* name, const std::string& value) {
        xmlNodePtr field = Field(object, name);
        Text(field, value);
        Type(field, "string");
    }

    using TValueWriter = std::function<void(size_t index, xmlNodePtr valueField)>;

    // A map field's content: the map written as a red-black tree over the sorted keys.
    void Map(xmlNodePtr field, const std::vector<const std::string*>& keys,
             const TValueWriter& writeValue) {
        xmlNodePtr map = Object(field, "TMap");
        if (nilRef.empty()) {
            // The first map of the document publishes the shared sentinel.
            nilRef = NewRef();
            xmlNewProp(map, X("nil"), X(nilRef.c_str()));
        }
        xmlNodePtr rootField = Field(map, "_root");
        const size_t n = keys.size();
        if (n == 0) {
            Ref(rootField, nilRef);
        } else {
            // A tree split at the middle has every level but the last one full; colouring the
            // nodes of an incomplete last level red keeps the black height equal on every
            // path. A lone node stays red, as a one-entry map always has been.
            int fullLevels = 0;
            while ((size_t(2) << fullLevels) - 1 <= n) {
                ++fullLevels;
            }
            const int redDepth = n == 1 ? 0 : fullLevels;
            Node(rootField, keys, 0, n, nilRef, 0, redDepth, writeValue);
        }
        Type(rootField, "TNode");
    }

    std::string Finish() {
        xmlBufferPtr buffer = xmlBufferCreate();
        xmlSaveCtxtPtr save = xmlSaveToBuffer(buffer, "ISO-8859-1", XML_SAVE_NO_DECL);
        std::string text = XML_DECLARATION;
        if (save != nullptr) {
            xmlSaveTree(save, Root());
            xmlSaveClose(save);
            text.append(C(xmlBufferContent(buffer)), size_t(xmlBufferLength(buffer)));
        }
        xmlBufferFree(buffer);
        text += "\n";
        return text;
    }

  private:
    void Node(xmlNodePtr field, const std::vector<const std::string*>& keys, size_t lo, size_t hi,
              const std::string& parentRef, int depth, int redDepth,
              const TValueWriter& writeValue) {
        const size_t mid = lo + (hi - lo - 1) / 2;
        std::string ref;
        xmlNodePtr node = Object(field, "TNode", &ref);

        xmlNodePtr keyField = Field(node, "_key");
        Text(Object(keyField, "String"), *keys[mid]);
        Type(keyField, "Object");

        xmlNodePtr valueField = Field(node, "_value");
        writeValue(mid, valueField);
        Type(valueField, "Object");

        IntField(node, "_color", depth == redDepth ? -1 : 1);

        xmlNodePtr parentField = Field(node, "_parent");
        Ref(parentField, parentRef);
        Type(parentField, "TNode");

        xmlNodePtr leftField = Field(node, "_left");
        if (mid > lo) {
            Node(leftField, keys, lo, mid, ref, depth + 1, redDepth, writeValue);
        } else {
            Ref(leftField, nilRef);
        }
        Type(leftField, "TNode");

        xmlNodePtr rightField = Field(node, "_right");
        if (mid + 1 < hi) {
            Node(rightField, keys, mid + 1, hi, ref, depth + 1, redDepth, writeValue);
        } else {
            Ref(rightField, nilRef);
        }
        Type(rightField, "TNode");
    }

    xmlDocPtr doc = nullptr;
    unsigned nextRef = 1;
    std::string nilRef;
};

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

// ---------------------------------------------------------------------------------------
// Reading values

[[noreturn]] void Fail(const std::string& text) {
    throw TProfileDataError(text);
}

int64_t ParseInteger(const TXmlField& field, const TXmlObject& owner, int64_t low, int64_t high) {
    const std::string& text = field.text;
    errno = 0;
    char* end = nullptr;
    const long long value = std::strtoll(text.c_str(), &end, 10);
    while (end != nullptr && (*end == ' ' || *end == '\t' || *end == '\r' || *end == '\n')) {
        ++end;
    }
    if (text.empty() || end == text.c_str() || *end != '\0' || errno == ERANGE || value < low ||
        value > high) {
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
    void Collect(const TXmlObject* map, const std::string& where,
                 const std::function<void(const std::string&, const TXmlObject*)>& take) {
        if (map == nullptr || map->isNil) {
            return;
        }
        ExpectClass(map, "TMap", where);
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
            ExpectClass(node, "TNode", map->Describe());
            if (!seenNodes.insert(node).second) {
                Fail(node->Describe() + ": the node is reached twice in the tree");
            }
            const TXmlField* keyField = node->Field("_key");
            const TXmlObject* key = keyField != nullptr ? keyField->object : nullptr;
            ExpectClass(key, "String", node->Describe() + " key");
            const TXmlField* valueField = node->Field("_value");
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

void ReadLevelsets(const TXmlObject* map, const TXmlObject& owner, TMapReader& reader,
                   TLevelsetMap& levelsets) {
    const std::string where = owner.Describe() + " field \"levelsets\"";
    reader.Collect(map, where, [&](const std::string& island, const TXmlObject* islandMap) {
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
                auto [it, fresh] = levels.try_emplace(level);
                if (!fresh) {
                    Fail(islandWhere + ": level \"" + level + "\" is stored twice");
                }
                ReadLevelData(*record, it->second);
            });
    });
}

}  // namespace

// ---------------------------------------------------------------------------------------

const TXmlField* TXmlObject::Field(const std::string& fieldName) const {
    for (const TXmlField& field : fields) {
        if (field.name == fieldName) {
            return &field;
        }
    }
    return nullptr;
}

std::string TXmlObject::Describe() const {
    if (isNil) {
        return "the map sentinel " + ref;
    }
    return (className.empty() ? std::string("object") : className) + " " + ref;
}

void TXmlGraph::Register(TXmlObject* object) {
    if (object->ref.empty()) {
        return;
    }
    if (!refs.emplace(object->ref, object).second) {
        Fail(object->Describe() + ": the ref " + object->ref + " is given twice");
    }
}

const TXmlObject* TXmlGraph::Lookup(const std::string& ref, const TXmlObject& owner) const {
    const auto it = refs.find(ref);
    if (it == refs.end()) {
        Fail(owner.Describe() + ": Reference not mapped yet : " + ref);
    }
    return it->second;
}

TXmlObject* TXmlGraph::ReadObject(const void* element, int depth) {
    const xmlNode* node = static_cast<const xmlNode*>(element);
    if (depth > MAX_OBJECT_DEPTH) {
        Fail("objects are nested too deeply");
    }
    auto owned = std::make_unique<TXmlObject>();
    TXmlObject* object = owned.get();
    objects.push_back(std::move(owned));
    object->className = C(node->name);
    object->ref = Attribute(node, "ref");
    if (object->className == "TMap" && HasAttribute(node, "nil")) {
        const std::string nilRef = Attribute(node, "nil");
        if (!nilRef.empty() && refs.count(nilRef) == 0) {
            auto nil = std::make_unique<TXmlObject>();
            nil->ref = nilRef;
            nil->isNil = true;
            Register(nil.get());
            objects.push_back(std::move(nil));
        }
    }
    Register(object);
    if (object->className == "String") {
        object->text = [&] {
            std::string utf8;
            for (const xmlNode* child = node->children; child != nullptr; child = child->next) {
                if (child->type == XML_TEXT_NODE || child->type == XML_CDATA_SECTION_NODE) {
                    utf8 += C(child->content);
                }
            }
            return Utf8ToLatin1(utf8);
        }();
        return object;
    }
    for (const xmlNode* child = node->children; child != nullptr; child = child->next) {
        if (IsElement(child, "field")) {
            ReadField(*object, child, depth);
        }
    }
    return object;
}

void TXmlGraph::ReadField(TXmlObject& owner, const void* element, int depth) {
    const xmlNode* node = static_cast<const xmlNode*>(element);
    TXmlField field;
    field.name = Attribute(node, "name");
    field.type = Attribute(node, "type");
    const std::string& type = field.type;
    auto textOf = [](const xmlNode* from) {
        std::string utf8;
        for (const xmlNode* child = from->children; child != nullptr; child = child->next) {
            if (child->type == XML_TEXT_NODE || child->type == XML_CDATA_SECTION_NODE) {
                utf8 += C(child->content);
            }
        }
        return Utf8ToLatin1(utf8);
    };
    if (type == "byte" || type == "short" || type == "int" || type == "long" || type == "float" ||
        type == "double" || type == "string") {
        field.text = textOf(node);
    } else if (type.rfind("array:", 0) == 0) {
        field.isArray = true;
        field.text = textOf(node);
        for (const xmlNode* val = node->children; val != nullptr; val = val->next) {
            if (!IsElement(val, "val")) {
                continue;
            }
            const xmlNode* content = FirstElement(val);
            const std::string ref = Attribute(val, "ref");
            if (content != nullptr) {
                field.vals.push_back(ReadObject(content, depth + 1));
            } else if (!ref.empty()) {
                field.vals.push_back(Lookup(ref, owner));
            } else {
                field.vals.push_back(nullptr);
            }
        }
    } else {
        const std::string ref = Attribute(node, "ref");
        const xmlNode* content = FirstElement(node);
        if (!ref.empty()) {
            field.object = Lookup(ref, owner);
        } else if (content != nullptr) {
            field.object = ReadObject(content, depth + 1);
        }
    }
    owner.fields.push_back(std::move(field));
}

namespace {
struct TParseState {
    bool sawDoctype = false;
};

// Called by libxml2 when a document type declaration starts: none belongs in a profile, and
// refusing it here keeps every entity definition, and so every entity expansion, out.
void RefuseDoctype(void* context, const xmlChar*, const xmlChar*, const xmlChar*) {
    auto* parser = static_cast<xmlParserCtxtPtr>(context);
    static_cast<TParseState*>(parser->_private)->sawDoctype = true;
    xmlStopParser(parser);
}

void IgnoreXmlMessage(void*, const char*, ...) {}
}  // namespace

void TXmlGraph::Parse(const std::string& latin1Text) {
    objects.clear();
    refs.clear();
    root = nullptr;
    version = 0;
    if (latin1Text.size() > size_t(INT_MAX)) {
        Fail("the XML document is too large");
    }
    xmlSetGenericErrorFunc(nullptr, IgnoreXmlMessage);
    xmlParserCtxtPtr parser = xmlNewParserCtxt();
    if (parser == nullptr) {
        Fail("out of memory while reading XML");
    }
    TParseState state;
    parser->_private = &state;
    parser->sax->internalSubset = RefuseDoctype;
    // No network, no DTD loading, no entity substitution. The text is ISO 8859-1 whatever
    // its declaration says.
    const int options = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;
    xmlDocPtr doc = xmlCtxtReadMemory(parser, latin1Text.data(), int(latin1Text.size()), nullptr,
                                      "ISO-8859-1", options);
    std::string problem;
    if (state.sawDoctype) {
        problem = "the XML document declares a document type, which a profile never has";
    } else if (doc == nullptr) {
        const xmlError* error = xmlCtxtGetLastError(parser);
        problem = "damaged XML";
        if (error != nullptr && error->message != nullptr) {
            std::string message = error->message;
            while (!message.empty() && (message.back() == '\n' || message.back() == ' ')) {
                message.pop_back();
            }
            problem += " at line " + std::to_string(error->line) + ": " + message;
        }
    }
    xmlFreeParserCtxt(parser);
    if (!problem.empty()) {
        xmlFreeDoc(doc);
        Fail(problem);
    }
    try {
        const xmlNode* bmo = xmlDocGetRootElement(doc);
        if (bmo == nullptr || !IsElement(bmo, "bmo")) {
            Fail("the XML document's root is not \"bmo\"");
        }
        const std::string ver = Attribute(bmo, "ver");
        version = std::atoi(ver.c_str());
        const xmlNode* top = FirstElement(bmo);
        if (top == nullptr) {
            Fail("the XML document holds no object");
        }
        root = ReadObject(top, 0);
    } catch (...) {
        xmlFreeDoc(doc);
        throw;
    }
    xmlFreeDoc(doc);
}

// ---------------------------------------------------------------------------------------

std::string TPersist::ToXml(const TUserProfile& profile) {
    TXmlWriter writer;
    xmlNodePtr object = writer.Object(writer.Root(), "TUserProfile");
    writer.IntField(object, "id", profile.id);
    writer.StringField(object, "name", profile.name);

    xmlNodePtr levelsets = writer.Field(object, "levelsets");
    std::vector<const TLevelMap*> islands;
    const auto islandKeys = SortedKeys(profile.levelsets, islands);
    writer.Map(levelsets, islandKeys, [&](size_t i, xmlNodePtr islandField) {
        std::vector<const TLevelData*> records;
        const auto levelKeys = SortedKeys(*islands[i], records);
        writer.Map(islandField, levelKeys, [&](size_t j, xmlNodePtr recordField) {
            WriteLevelData(writer, recordField, *records[j]);
        });
    });
    TXmlWriter::Type(levelsets, "TMap");

    writer.IntField(object, "lanId", profile.lanId);
    writer.ByteField(object, "tutorialSmashHint", profile.tutorialSmashHint);
    // Only once hints were bought: older files stay byte for byte what they were.
    if (profile.hintCoins != 0) {
        writer.IntField(object, "hintCoins", profile.hintCoins);
    }

    xmlNodePtr achievements = writer.Field(object, "achievements");
    for (const TAchievement& achievement : profile.achievements) {
        xmlNodePtr val = xmlNewChild(achievements, nullptr, X("val"), nullptr);
        xmlNodePtr record = writer.Object(val, "TAchievement");
        writer.IntField(record, "id", achievement.id);
        writer.ByteField(record, "reached", achievement.reached);
        writer.IntField(record, "data", achievement.data);
    }
    TXmlWriter::Type(achievements, "array:TAchievement[]");
    return writer.Finish();
}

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
                achievements.emplace_back(int32_t(i));
                if (val != nullptr) {
                    ExpectClass(val, "TAchievement",
                                object.Describe() + " achievement " + std::to_string(i));
                    ReadAchievement(*val, achievements.back());
                }
            }
            // The rules index the array by the achievement constants.
            while (achievements.size() < size_t(TAchievement::NUM_ACHIEVEMENTS)) {
                achievements.emplace_back(int32_t(achievements.size()));
            }
            profile.achievements = std::move(achievements);
        }
    }
}
