/*
 * Builds a profile's object XML as a libxml2 tree under a bmo root that carries the version, then
 * saves it as ISO 8859-1 text. Every object gets a fresh six-character ref from one counter, and
 * fields point at other objects by ref. The first map written also carries the shared nil sentinel
 * that empty roots, empty children and the top node's parent refer to. Field opens a field
 * element, content or a ref follows, and Type closes it with the type attribute; Map lays out the
 * sorted keys as a balanced red-black tree through recursive Node calls.
 */
#include "player/object_xml_writer.h"

#include <libxml/xmlsave.h>

#include "platform/text_encoding.h"
#include "player/object_xml.h"

namespace {
const char* const XML_DECLARATION = "<?xml version=\"1.0\"?>\n";
}  // namespace

TXmlWriter::TXmlWriter() {
    doc = xmlNewDoc(X("1.0"));
    xmlNodePtr bmo = xmlNewDocNode(doc, nullptr, X("bmo"), nullptr);
    xmlDocSetRootElement(doc, bmo);
    xmlNewProp(bmo, X("ver"), X(std::to_string(TPersist::BMO_VERSION).c_str()));
}

// Refs are six base-36 digits, most significant first, taken from a counter that starts at 1: 1
// gives "000001" and 37 gives "000011". Every call consumes a number, the nil sentinel's included.
std::string TXmlWriter::NewRef() {
    static const char DIGITS[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    std::string ref(6, '0');
    unsigned value = nextRef++;
    for (int i = 5; i >= 0; --i) {
        ref[size_t(i)] = DIGITS[value % 36];
        value /= 36;
    }
    return ref;
}

xmlNodePtr TXmlWriter::Object(xmlNodePtr parent, const char* className, std::string* refOut) {
    xmlNodePtr node = xmlNewChild(parent, nullptr, X(className), nullptr);
    const std::string ref = NewRef();
    xmlNewProp(node, X("ref"), X(ref.c_str()));
    if (refOut != nullptr) {
        *refOut = ref;
    }
    return node;
}

xmlNodePtr TXmlWriter::Field(xmlNodePtr object, const char* name) {
    xmlNodePtr field = xmlNewChild(object, nullptr, X("field"), nullptr);
    xmlNewProp(field, X("name"), X(name));
    return field;
}

void TXmlWriter::Ref(xmlNodePtr field, const std::string& ref) {
    xmlNewProp(field, X("ref"), X(ref.c_str()));
}

// Empty text adds no text node at all. The string is stored as UTF-8 because libxml2 holds text
// that way; Finish converts it back to ISO 8859-1.
void TXmlWriter::Text(xmlNodePtr node, const std::string& latin1) {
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

void TXmlWriter::IntField(xmlNodePtr object, const char* name, int32_t value) {
    xmlNodePtr field = Field(object, name);
    Text(field, std::to_string(value));
    Type(field, "int");
}

void TXmlWriter::ByteField(xmlNodePtr object, const char* name, uint8_t value) {
    xmlNodePtr field = Field(object, name);
    Text(field, std::to_string(unsigned(value)));
    Type(field, "byte");
}

void TXmlWriter::StringField(xmlNodePtr object, const char* name, const std::string& value) {
    xmlNodePtr field = Field(object, name);
    Text(field, value);
    Type(field, "string");
}

void TXmlWriter::Map(xmlNodePtr field, const std::vector<const std::string*>& keys,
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
        // The loop counts the full levels. For n = 5 it passes 1 <= 5 and 3 <= 5 but not 7 <= 5,
        // so two levels are full and the two nodes at depth 2 are red. For n = 3 or n = 7 no node
        // lies at the red depth, so every node is black.
        while ((size_t(2) << fullLevels) - 1 <= n) {
            ++fullLevels;
        }
        const int redDepth = n == 1 ? 0 : fullLevels;
        Node(rootField, keys, 0, n, nilRef, 0, redDepth, writeValue);
    }
    Type(rootField, "TNode");
}

// The declaration is written by hand and libxml2's own is suppressed. If no save context can be
// made, the result is just the declaration and the closing newline.
std::string TXmlWriter::Finish() {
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

void TXmlWriter::Node(xmlNodePtr field, const std::vector<const std::string*>& keys, size_t lo,
                      size_t hi, const std::string& parentRef, int depth, int redDepth,
                      const TValueWriter& writeValue) {
    // mid is the lower middle: lo = 0 and hi = 4 give mid = 1, a left range [0, 1) and a right
    // range [2, 4). The node's ref is taken before the children are written so each child can name
    // it as _parent. The root's parent is the nil sentinel.
    const size_t mid = lo + (hi - lo - 1) / 2;
    std::string ref;
    xmlNodePtr node = Object(field, "TNode", &ref);

    xmlNodePtr keyField = Field(node, "_key");
    Text(Object(keyField, "String"), *keys[mid]);
    Type(keyField, "Object");

    xmlNodePtr valueField = Field(node, "_value");
    writeValue(mid, valueField);
    Type(valueField, "Object");

    // -1 marks a red node and 1 a black one.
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
