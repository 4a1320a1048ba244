// The profile XML: the documented shape element by element, round trips, the written trees'
// red-black validity, and documents a reader must refuse.
#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "player/object_xml.h"
#include "player/saved_game.h"
#include "player/user_profile.h"

namespace {

// Each test starts and ends with TUserProfile's static state reset.
class ObjectXmlTest : public ::testing::Test {
  protected:
    void SetUp() override { TUserProfile::Reset(); }
    void TearDown() override { TUserProfile::Reset(); }
};

struct TDoc {
    explicit TDoc(const std::string& text) {
        // Parsed as ISO-8859-1 because the written profile has no encoding declaration and stores
        // text one byte per character. XML_PARSE_NONET forbids network access while parsing, and
        // doc is null if parsing fails.
        doc = xmlReadMemory(text.data(), int(text.size()), nullptr, "ISO-8859-1", XML_PARSE_NONET);
    }
    // Frees the document parsed in the constructor.
    ~TDoc() { xmlFreeDoc(doc); }
    xmlNodePtr Root() const { return xmlDocGetRootElement(doc); }
    xmlDocPtr doc;
};

std::string Name(const xmlNode* node) {
    return reinterpret_cast<const char*>(node->name);
}

// Returns "" both for an absent and for an empty attribute; xmlGetProp's result is a copy that is
// released with xmlFree.
std::string Attr(const xmlNode* node, const char* name) {
    xmlChar* value = xmlGetProp(node, reinterpret_cast<const xmlChar*>(name));
    std::string text = value != nullptr ? reinterpret_cast<const char*>(value) : "";
    xmlFree(value);
    return text;
}

// Keeps element children only, so whitespace text and comments between elements never shift the
// indexes used with at(0).
std::vector<const xmlNode*> Elements(const xmlNode* node) {
    std::vector<const xmlNode*> out;
    for (const xmlNode* c = node->children; c != nullptr; c = c->next) {
        if (c->type == XML_ELEMENT_NODE) {
            out.push_back(c);
        }
    }
    return out;
}

// Joins only direct text children; text inside child elements is left out.
std::string OwnText(const xmlNode* node) {
    std::string text;
    for (const xmlNode* c = node->children; c != nullptr; c = c->next) {
        if (c->type == XML_TEXT_NODE) {
            text += reinterpret_cast<const char*>(c->content);
        }
    }
    return text;
}

// Compares two documents element by element: names, attributes in order, text. Identifiers
// in "ref" and "nil" are renamed by order of first appearance, so any scheme compares equal.
class TDocCompare {
  public:
    // Walks both trees depth first in document order. It returns "" when they match, or a message
    // for the first difference, giving the path of element names and the name attribute of the
    // element that differs.
    std::string Compare(const xmlNode* a, const xmlNode* b, const std::string& path) {
        const std::string here = path + "/" + Name(a);
        if (Name(a) != Name(b)) {
            return here + ": element " + Name(b) + " instead";
        }
        // refsA and refsB grow across the whole walk, so one TDocCompare serves a single pair of
        // documents; the tests build a new one for each comparison.
        std::vector<std::pair<std::string, std::string>> aa = Attrs(a, refsA), bb = Attrs(b, refsB);
        if (aa != bb) {
            return here + "[" + Attr(a, "name") + "]: attributes differ";
        }
        if (OwnText(a) != OwnText(b)) {
            return here + "[" + Attr(a, "name") + "]: text \"" + OwnText(b) + "\" instead of \"" +
                   OwnText(a) + "\"";
        }
        const auto ca = Elements(a), cb = Elements(b);
        if (ca.size() != cb.size()) {
            return here + "[" + Attr(a, "name") + "]: " + std::to_string(cb.size()) +
                   " children instead of " + std::to_string(ca.size());
        }
        // Children pair up by position, so a reordered field counts as a difference.
        for (size_t i = 0; i < ca.size(); ++i) {
            std::string diff = Compare(ca[i], cb[i], here);
            if (!diff.empty()) {
                return diff;
            }
        }
        return "";
    }

  private:
    // Lists attributes in document order and renames ref and nil values to R1, R2, and so on, in
    // first-seen order; ref and nil share one map. Example: ref "m0", then nil "zz", then ref "i1"
    // become R1, R2 and R3, and every later "zz" is R2 again.
    static std::vector<std::pair<std::string, std::string>> Attrs(
        const xmlNode* node, std::map<std::string, std::string>& refs) {
        std::vector<std::pair<std::string, std::string>> out;
        for (const xmlAttr* a = node->properties; a != nullptr; a = a->next) {
            const std::string name = reinterpret_cast<const char*>(a->name);
            std::string value = Attr(node, name.c_str());
            if (name == "ref" || name == "nil") {
                // try_emplace leaves a value seen before unchanged. refs.size() is read before the
                // insertion, so the first value becomes R1.
                auto it = refs.try_emplace(value, "R" + std::to_string(refs.size() + 1)).first;
                value = it->second;
            }
            out.emplace_back(name, value);
        }
        return out;
    }
    std::map<std::string, std::string> refsA, refsB;
};

// Eight achievements with ids 0 to 7, all unreached and with data 0.
std::string Achievements() {
    std::string text = "<field name=\"achievements\" type=\"array:TAchievement[]\">";
    for (int i = 0; i < 8; ++i) {
        text += "<val><TAchievement ref=\"A" + std::to_string(i) +
                "\"><field name=\"id\" type=\"int\">" + std::to_string(i) +
                "</field><field name=\"reached\" type=\"byte\">0</field>"
                "<field name=\"data\" type=\"int\">0</field></TAchievement></val>";
    }
    return text + "</field>";
}

// The expected profile, with levelsets after id and name and before lanId, tutorialSmashHint and
// achievements; the order matters because the comparison is positional.
std::string Profile(const std::string& levelsets) {
    return "<?xml version=\"1.0\"?>\n<bmo ver=\"5\"><TUserProfile ref=\"R1\">"
           "<field name=\"id\" type=\"int\">0</field>"
           "<field name=\"name\" type=\"string\">Player</field>" +
           levelsets +
           "<field name=\"lanId\" type=\"int\">1</field>"
           "<field name=\"tutorialSmashHint\" type=\"byte\">1</field>" +
           Achievements() + "</TUserProfile></bmo>\n";
}

// An empty map: _root refers to the map's own nil object, R3.
const char* const FRESH_LEVELSETS =
    "<field name=\"levelsets\" type=\"TMap\"><TMap ref=\"R2\" nil=\"R3\">"
    "<field name=\"_root\" ref=\"R3\" type=\"TNode\"/></TMap></field>";

// One island node whose value is a one-node level map keyed "0". Both nodes are red (-1) and point
// at nil for their parent and both children, and the island map's R3 also serves as nil inside the
// level map.
const char* const ONE_LEVEL_LEVELSETS =
    "<field name=\"levelsets\" type=\"TMap\"><TMap ref=\"R2\" nil=\"R3\">"
    "<field name=\"_root\" type=\"TNode\"><TNode ref=\"R5\">"
    "<field name=\"_key\" type=\"Object\"><String ref=\"R6\">Dodezi Zizu Vuvido</String></field>"
    "<field name=\"_value\" type=\"Object\"><TMap ref=\"R7\">"
    "<field name=\"_root\" type=\"TNode\"><TNode ref=\"R8\">"
    "<field name=\"_key\" type=\"Object\"><String ref=\"R9\">0</String></field>"
    "<field name=\"_value\" type=\"Object\"><TLevelData ref=\"R10\">"
    "<field name=\"highScore\" type=\"int\">120</field>"
    "<field name=\"bestTime\" type=\"int\">15000</field>"
    "<field name=\"moves\" type=\"int\">9</field>"
    "<field name=\"coins\" type=\"int\">1</field>"
    "<field name=\"bananas\" type=\"int\">0</field>"
    "<field name=\"payedCoins\" type=\"int\">0</field>"
    "<field name=\"payedBananas\" type=\"int\">0</field></TLevelData></field>"
    "<field name=\"_color\" type=\"int\">-1</field>"
    "<field name=\"_parent\" ref=\"R3\" type=\"TNode\"/>"
    "<field name=\"_left\" ref=\"R3\" type=\"TNode\"/>"
    "<field name=\"_right\" ref=\"R3\" type=\"TNode\"/></TNode></field></TMap></field>"
    "<field name=\"_color\" type=\"int\">-1</field>"
    "<field name=\"_parent\" ref=\"R3\" type=\"TNode\"/>"
    "<field name=\"_left\" ref=\"R3\" type=\"TNode\"/>"
    "<field name=\"_right\" ref=\"R3\" type=\"TNode\"/></TNode></field></TMap></field>";

// Checks one written map as a red-black tree and returns its keys in tree order.
struct TTreeCheck {
    // nil is taken from the first map that carries a nil attribute and is kept for level maps,
    // which carry none. error keeps the last violation found and is never cleared, so the test
    // reads it after each Map.
    std::string nil;
    std::string error;

    // Returns no keys when _root refers to nil. Otherwise it walks the tree in order, then
    // requires a black root once there are two or more keys, and keys that rise strictly in plain
    // string order.
    std::vector<std::string> Map(const xmlNode* map) {
        std::vector<std::string> keys;
        if (!Attr(map, "nil").empty()) {
            nil = Attr(map, "nil");
        }
        const xmlNode* root = Elements(map).at(0);
        if (Attr(root, "ref") == nil) {
            return keys;
        }
        const xmlNode* node = Elements(root).at(0);
        // Stays -1 until the walk meets its first missing child; that path's black count becomes
        // the one every later path must match.
        int blackHeight = -1;
        Node(node, nil, 0, keys, blackHeight, nullptr);
        if (keys.size() > 1 && Color(node) != 1) {
            error = "the root of a map with " + std::to_string(keys.size()) + " keys is red";
        }
        for (size_t i = 1; i < keys.size(); ++i) {
            if (!(keys[i - 1] < keys[i])) {
                error = "keys out of order: " + keys[i - 1] + " before " + keys[i];
            }
        }
        return keys;
    }

    // Reads _color, where 1 is black and -1 is red; a missing field gives 0, which Node reports as
    // a bad colour.
    static int Color(const xmlNode* node) {
        for (const xmlNode* f : Elements(node)) {
            if (Attr(f, "name") == "_color") {
                return std::stoi(OwnText(f));
            }
        }
        return 0;
    }

    // An in-order walk that checks each node: a valid colour, no red node under a red parent, a
    // _parent equal to the parent's ref (for the root, the nil ref), and an equal black count at
    // every missing child.
    void Node(const xmlNode* node, const std::string& parentRef, int blacks,
              std::vector<std::string>& keys, int& blackHeight, const xmlNode* parentNode) {
        const int color = Color(node);
        if (color != 1 && color != -1) {
            error = "bad colour";
        }
        if (color == -1 && parentNode != nullptr && Color(parentNode) == -1) {
            error = "red node with a red parent";
        }
        blacks += color == 1 ? 1 : 0;
        const xmlNode* left = nullptr;
        const xmlNode* right = nullptr;
        std::string key;
        for (const xmlNode* f : Elements(node)) {
            const std::string name = Attr(f, "name");
            if (name == "_key") {
                key = OwnText(Elements(f).at(0));
            } else if (name == "_parent" && Attr(f, "ref") != parentRef) {
                error = "a node's _parent does not point at its parent";
            } else if (name == "_left" && Attr(f, "ref") != nil) {
                left = Elements(f).at(0);
            } else if (name == "_right" && Attr(f, "ref") != nil) {
                right = Elements(f).at(0);
            }
        }
        // Each missing child ends a path. Example: a black root with one red child. The root's
        // empty side counts 1, and both empty sides of the red child count 1 + 0, so the heights
        // agree.
        for (const xmlNode* child : {left, right}) {
            if (child == nullptr) {
                if (blackHeight < 0) {
                    blackHeight = blacks;
                } else if (blackHeight != blacks) {
                    error = "paths with different black heights";
                }
            }
        }
        if (left != nullptr) {
            Node(left, Attr(node, "ref"), blacks, keys, blackHeight, node);
        }
        keys.push_back(key);
        if (right != nullptr) {
            Node(right, Attr(node, "ref"), blacks, keys, blackHeight, node);
        }
    }
};

// Returns the first child element whose name attribute matches, or null.
const xmlNode* FieldOf(const xmlNode* object, const std::string& name) {
    for (const xmlNode* f : Elements(object)) {
        if (Attr(f, "name") == name) {
            return f;
        }
    }
    return nullptr;
}

// Nothing is caught here, so a TProfileDataError raised while reading reaches the test.
void ReadBack(const std::string& xml, TUserProfile& profile) {
    TXmlGraph graph;
    graph.Parse(xml);
    TPersist::FromGraph(*graph.Root(), profile);
}

}  // namespace

TEST_F(ObjectXmlTest, WritesTheDocumentedShapeOfAFreshAndAOneLevelProfile) {
    TUserProfile profile;
    profile.name = "Player";
    {
        const std::string written = profile.ToXml();
        // rfind with position 0 can only match at the very start, so this is a prefix test.
        EXPECT_EQ(written.rfind("<?xml version=\"1.0\"?>\n<bmo ver=\"5\"><TUserProfile ", 0), 0u);
        EXPECT_EQ(written.back(), '\n');
        TDoc expected(Profile(FRESH_LEVELSETS)), actual(written);
        ASSERT_NE(actual.doc, nullptr);
        EXPECT_EQ(TDocCompare().Compare(expected.Root(), actual.Root(), ""), "");
    }
    // Island, level 0, then the record values that appear in ONE_LEVEL_LEVELSETS.
    profile.AddLevelScore("Dodezi Zizu Vuvido", 0, 120, 15000, 9, 1, 0);
    TDoc expected(Profile(ONE_LEVEL_LEVELSETS)), actual(profile.ToXml());
    EXPECT_EQ(TDocCompare().Compare(expected.Root(), actual.Root(), ""), "");
}

TEST_F(ObjectXmlTest, ReadsTheDocumentedExamples) {
    TUserProfile profile;
    ReadBack(Profile(ONE_LEVEL_LEVELSETS), profile);
    EXPECT_EQ(profile.name, "Player");
    EXPECT_EQ(profile.lanId, 1);
    EXPECT_EQ(profile.tutorialSmashHint, 1);
    ASSERT_EQ(profile.achievements.size(), 8u);
    EXPECT_EQ(profile.achievements[7].id, 7);
    const TLevelData* record = profile.FindLevel("Dodezi Zizu Vuvido", 0);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(*record, (TLevelData{120, 15000, 9, 1, 0, 0, 0}));
}

TEST_F(ObjectXmlTest, ManyIslandsAndLevelsRoundTripAsValidRedBlackTrees) {
    TUserProfile profile;
    profile.id = 3;
    profile.lanId = TUserProfile::LAN_GERMAN;
    profile.tutorialSmashHint = 0;
    profile.achievements[4].reached = 1;
    profile.achievements[4].data = 77;
    // Island counts that fill the last tree level, leave it partly empty, and more.
    const std::vector<int> levelCounts = {1, 2, 3, 4, 7, 12, 31, 45, 100};
    for (size_t i = 0; i < levelCounts.size(); ++i) {
        const std::string island = "Island " + std::to_string(i);
        for (int level = 0; level < levelCounts[i]; ++level) {
            // Scores, times and moves are derived from the level number, so every record differs;
            // every fourth level also gets paid amounts through SetPayed.
            profile.AddLevelScore(island, level, level * 10 + 1, 1000 + level, level + 1, level % 5,
                                  level % 3);
            if (level % 4 == 0) {
                profile.SetPayed(island, level, level, level / 2);
            }
        }
    }
    const std::string xml = profile.ToXml();

    TDoc doc(xml);
    TTreeCheck check;
    // The root is bmo, and its first element is the TUserProfile object.
    const xmlNode* top = Elements(doc.Root()).at(0);
    const xmlNode* islandMap = Elements(FieldOf(top, "levelsets")).at(0);
    // The island map is checked first so its nil attribute is recorded for the level maps.
    std::vector<std::string> islandKeys = check.Map(islandMap);
    ASSERT_EQ(check.error, "");
    ASSERT_EQ(islandKeys.size(), levelCounts.size());
    // Every level map is found under the island map's nodes; check each as a tree.
    std::function<void(const xmlNode*)> visit = [&](const xmlNode* node) {
        // Recurses through everything except level maps, which Map checks, so each level map
        // nested anywhere under the island nodes is visited once.
        for (const xmlNode* child : Elements(node)) {
            if (Name(child) == "TMap" && child != islandMap) {
                const std::vector<std::string> keys = check.Map(child);
                EXPECT_EQ(check.error, "");
                // Plain character order: "10" before "2".
                EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end()));
                if (keys.size() == 1) {
                    // A one-key map's only node, under its _root field, must be red.
                    EXPECT_EQ(TTreeCheck::Color(Elements(Elements(child).at(0)).at(0)), -1);
                }
            } else {
                visit(child);
            }
        }
    };
    visit(islandMap);

    TUserProfile copy;
    ReadBack(xml, copy);
    EXPECT_EQ(copy.id, 3);
    EXPECT_EQ(copy.lanId, TUserProfile::LAN_GERMAN);
    EXPECT_EQ(copy.tutorialSmashHint, 0);
    // The copy equals the original in every compared member, and writing it again gives the same
    // text byte for byte.
    EXPECT_EQ(copy.levelsets, profile.levelsets);
    EXPECT_EQ(copy.achievements, profile.achievements);
    EXPECT_EQ(copy.ToXml(), xml);
}

TEST_F(ObjectXmlTest, TextIsOneBytePerCharacterAndEscaped) {
    TUserProfile profile;
    profile.name = "Ren\xe9 <&> \"\xff\"";
    profile.AddLevelScore("\xc4quator & Co", 0, 5, 1, 1, 0, 0);
    const std::string xml = profile.ToXml();
    // The characters <, & and > become entities; the quotes and the bytes 0xe9 and 0xff are
    // written as they are.
    EXPECT_NE(xml.find(">Ren\xe9 &lt;&amp;&gt; \"\xff\"</field>"), std::string::npos);
    EXPECT_EQ(xml.find("encoding"), std::string::npos);
    TUserProfile copy;
    ReadBack(xml, copy);
    EXPECT_EQ(copy.name, profile.name);
    EXPECT_EQ(copy.levelsets.begin()->first, "\xc4quator & Co");

    // Line ends and tabs survive; other control characters cannot be stored in XML and
    // become "?" rather than making the whole profile unreadable.
    profile.name = std::string("a\r\n\tb\x01\x1f", 7);
    profile.levelsets.clear();
    profile.AddLevelScore(std::string("I\x02", 2), 0, 5, 1, 1, 0, 0);
    ReadBack(profile.ToXml(), copy);
    EXPECT_EQ(copy.name, "a\r\n\tb??");
    EXPECT_EQ(copy.levelsets.begin()->first, "I?");

    profile.name = "";
    const std::string empty = profile.ToXml();
    // An empty name is written as a self-closing field element and is read back as empty.
    EXPECT_NE(empty.find("<field name=\"name\" type=\"string\"/>"), std::string::npos);
    ReadBack(empty, copy);
    EXPECT_EQ(copy.name, "");
}

TEST_F(ObjectXmlTest, AcceptsAnyTreeShapeColouringAndSharedStrings) {
    // A chain leaning right, every node black, refs in lower case and out of order, the
    // second key given as a ref to the first node's string, unknown fields ignored.
    auto node = [](const std::string& ref, const std::string& key, const std::string& parent,
                   const std::string& right, int score) {
        // Builds one black TNode whose level record has a highScore and an unknown field. right is
        // either " ref="zz">", which closes the field as a nil link, or ">" followed by a child
        // node.
        return "<TNode ref=\"" + ref + "\"><field name=\"_key\" type=\"Object\">" + key +
               "</field><field name=\"_value\" type=\"Object\"><TLevelData ref=\"d" + ref +
               "\"><field name=\"highScore\" type=\"int\">" + std::to_string(score) +
               "</field><field name=\"unknown\" type=\"int\">5</field></TLevelData></field>"
               "<field name=\"_color\" type=\"int\">1</field>"
               "<field name=\"_parent\" ref=\"" +
               parent +
               "\" type=\"TNode\"/>"
               "<field name=\"_left\" ref=\"zz\" type=\"TNode\"/>"
               "<field name=\"_right\" type=\"TNode\"" +
               right + "</field></TNode>";
    };
    // The chain n1 "1", n2 "12", n3 "7" is in string order, since "12" sorts before "7".
    const std::string level3 = node("n3", "<String ref=\"s3\">7</String>", "n2", " ref=\"zz\">", 7);
    const std::string level2 = node("n2", "<String ref=\"s2\">12</String>", "n1", ">" + level3, 12);
    const std::string level1 = node("n1", "<String ref=\"s1\">1</String>", "zz", ">" + level2, 1);
    const std::string levelsets =
        "<field name=\"levelsets\" type=\"TMap\"><TMap ref=\"m0\" nil=\"zz\">"
        "<field name=\"_root\" type=\"TNode\"><TNode ref=\"i1\">"
        "<field name=\"_key\" type=\"Object\"><String ref=\"k1\">Isle</String></field>"
        "<field name=\"_value\" type=\"Object\"><TMap ref=\"m1\"><field name=\"_root\" "
        "type=\"TNode\">" +
        level1 +
        "</field></TMap></field>"
        "<field name=\"_color\" type=\"int\">-1</field>"
        "<field name=\"_parent\" ref=\"zz\" type=\"TNode\"/>"
        "<field name=\"_left\" ref=\"zz\" type=\"TNode\"/>"
        "<field name=\"_right\" type=\"TNode\"><TNode ref=\"i2\">"
        "<field name=\"_key\" type=\"Object\" ref=\"k1x\"/>"
        "</TNode></field></TNode></field></TMap></field>";
    // i2, the island map's right child, has only a _key field, and that field refers to k1x, which
    // is defined nowhere.
    std::string xml = Profile(levelsets);
    // i2's key refers to an unknown ref first: that is an error with the documented text.
    TUserProfile profile;
    try {
        ReadBack(xml, profile);
        FAIL() << "an unknown ref was accepted";
    } catch (const TProfileDataError& error) {
        EXPECT_NE(std::string(error.what()).find("Reference not mapped yet : k1x"),
                  std::string::npos)
            << error.what();
    }
    // Pointing it at the first island's string object is fine, but then the island is
    // stored twice.
    xml.replace(xml.find("k1x"), 3, "k1");
    // k1 now resolves to the "Isle" string, so the island key repeats and the read fails.
    EXPECT_THROW(ReadBack(xml, profile), TProfileDataError);
    // i2 gets its own key "Other" ahead of the old field, which loses its ref and is left empty.
    // i2 has no _value, and the read gives "Other" an empty level map.
    xml.replace(xml.find("<TNode ref=\"i2\">"), std::string("<TNode ref=\"i2\">").size(),
                "<TNode ref=\"i2\"><field name=\"_key\" type=\"Object\">"
                "<String ref=\"k2\">Other</String></field>");
    xml.replace(xml.find("ref=\"k1\"/>"), std::string("ref=\"k1\"/>").size(), "/>");
    ReadBack(xml, profile);
    ASSERT_EQ(profile.levelsets.size(), 2u);
    EXPECT_EQ(profile.levelsets["Other"].size(), 0u);
    const TLevelMap& isle = profile.levelsets["Isle"];
    ASSERT_EQ(isle.size(), 3u);
    // Levels are keyed by their text: "12" here is the key, and 12 is its highScore.
    EXPECT_EQ(isle.at("12").highScore, 12);
    EXPECT_EQ(profile.GetGameScore("Isle", 12), 8);
}

TEST_F(ObjectXmlTest, RefusesHostileAndBrokenDocuments) {
    // Seven entity levels, each repeating the one below ten times, so g expands to 10^7
    // characters.
    const std::string laughs =
        "<?xml version=\"1.0\"?>\n<!DOCTYPE bmo [<!ENTITY a \"aaaaaaaaaa\">"
        "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\"><!ENTITY c "
        "\"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">"
        "<!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\"><!ENTITY e "
        "\"&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;\">"
        "<!ENTITY f \"&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;\"><!ENTITY g "
        "\"&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;\">"
        "]>\n<bmo ver=\"5\"><TUserProfile ref=\"1\"><field name=\"name\" "
        "type=\"string\">&g;</field>"
        "</TUserProfile></bmo>\n";
    // A reference to an external DTD alone must make the read fail.
    const std::string external =
        "<?xml version=\"1.0\"?>\n<!DOCTYPE bmo SYSTEM \"http://127.0.0.1:9/x.dtd\">"
        "<bmo ver=\"5\"><TUserProfile ref=\"1\"/></bmo>";
    // 400 nested levelsets and TMap pairs, 800 elements deep below TUserProfile and never closed.
    std::string deep = "<?xml version=\"1.0\"?>\n<bmo ver=\"5\"><TUserProfile ref=\"1\">";
    for (int i = 0; i < 400; ++i) {
        deep += "<field name=\"levelsets\" type=\"TMap\"><TMap ref=\"m" + std::to_string(i) + "\">";
    }
    // Node n names itself as its own _left child.
    std::string cycle = Profile(
        "<field name=\"levelsets\" type=\"TMap\"><TMap ref=\"m\" nil=\"z\">"
        "<field name=\"_root\" type=\"TNode\"><TNode ref=\"n\">"
        "<field name=\"_key\" type=\"Object\"><String ref=\"s\">Isle</String></field>"
        "<field name=\"_left\" ref=\"n\" type=\"TNode\"/></TNode></field></TMap></field>");
    const struct {
        const char* what;
        std::string xml;
    } cases[] = {
        {"entity expansion", laughs},
        {"external document type", external},
        {"deep nesting", deep},
        {"a node that is its own child", cycle},
        {"truncated", Profile(FRESH_LEVELSETS).substr(0, 300)},
        {"not XML", "\x01\x02garbage"},
        {"empty", ""},
        {"wrong root", "<?xml version=\"1.0\"?>\n<other/>"},
        {"number out of range",
         Profile(FRESH_LEVELSETS)
             .replace(Profile(FRESH_LEVELSETS).find(">1</field>"), 2, ">99999999999")},
        {"byte out of range",
         [] {
             std::string text = Profile(FRESH_LEVELSETS);
             // Replaces type="byte">1< (14 characters) so that tutorialSmashHint reads 256, one
             // past a byte's range.
             return text.replace(text.find("type=\"byte\">1<"), 14, "type=\"byte\">256<");
         }()},
        {"wrong class for a level",
         [] {
             std::string text = Profile(ONE_LEVEL_LEVELSETS);
             // Both tags are replaced so the document stays well-formed and only the class is
             // wrong.
             text.replace(text.find("<TLevelData"), 11, "<TAchievement");
             return text.replace(text.find("</TLevelData>"), 13, "</TAchievement>");
         }()},
    };
    for (const auto& c : cases) {
        TUserProfile profile;
        // Each case must end in TProfileDataError, not in a crash or another exception type.
        EXPECT_THROW(ReadBack(c.xml, profile), TProfileDataError) << c.what;
    }
}
