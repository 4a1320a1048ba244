// Reading the object XML into a graph of objects and fields, refusing what the format never
// uses.
#include "player/object_xml.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <climits>
#include <cstdlib>
#include <cstring>

#include "platform/text_encoding.h"
#include "player/object_xml_text.h"

namespace {

// Object nesting a reader follows. A profile nests about four elements per tree level, and
// libxml2 itself stops at 256 element levels.
const int MAX_OBJECT_DEPTH = 200;

// Answers an empty string for both a missing and an empty attribute. libxml2 returns the value as
// a UTF-8 copy that must be freed, and characters beyond ISO 8859-1 come back as '?'.
std::string Attribute(const xmlNode* node, const char* name) {
    xmlChar* value = xmlGetProp(node, X(name));
    if (value == nullptr) {
        return "";
    }
    std::string text = Utf8ToLatin1(C(value));
    xmlFree(value);
    return text;
}

// Unlike Attribute, this tells a present but empty attribute from an absent one.
bool HasAttribute(const xmlNode* node, const char* name) {
    return xmlHasProp(node, X(name)) != nullptr;
}

bool IsElement(const xmlNode* node, const char* name) {
    return node->type == XML_ELEMENT_NODE && std::strcmp(C(node->name), name) == 0;
}

// Skips text and comment nodes, such as whitespace between elements, and answers null when there
// is no element child.
const xmlNode* FirstElement(const xmlNode* node) {
    for (const xmlNode* child = node->children; child != nullptr; child = child->next) {
        if (child->type == XML_ELEMENT_NODE) {
            return child;
        }
    }
    return nullptr;
}

}  // namespace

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

// Objects without a ref are never looked up, so they stay out of the table; a second object
// claiming a ref that is already taken is refused.
void TXmlGraph::Register(TXmlObject* object) {
    if (object->ref.empty()) {
        return;
    }
    if (!refs.emplace(object->ref, object).second) {
        Fail(object->Describe() + ": the ref " + object->ref + " is given twice");
    }
}

// Refs are registered as their elements are read, in document order, so only objects that appeared
// earlier can be referred to.
const TXmlObject* TXmlGraph::Lookup(const std::string& ref, const TXmlObject& owner) const {
    const auto it = refs.find(ref);
    if (it == refs.end()) {
        Fail(owner.Describe() + ": Reference not mapped yet : " + ref);
    }
    return it->second;
}

TXmlObject* TXmlGraph::ReadObject(const void* element, int depth) {
    const xmlNode* node = static_cast<const xmlNode*>(element);
    // The root object is at depth 0, so up to 201 nested object levels are accepted.
    if (depth > MAX_OBJECT_DEPTH) {
        Fail("objects are nested too deeply");
    }
    // The object joins the owning list before anything can fail, so the graph frees it either way,
    // and its address stays fixed as the list grows.
    auto owned = std::make_unique<TXmlObject>();
    TXmlObject* object = owned.get();
    objects.push_back(std::move(owned));
    object->className = C(node->name);
    object->ref = Attribute(node, "ref");
    // The sentinel is created once per distinct nil ref and registered before the map itself, so
    // later maps naming the same ref share it.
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
    // Registering before the fields are read lets a field refer back to the object that contains
    // it.
    Register(object);
    if (object->className == "String") {
        // Text and CDATA children are joined before conversion; a String's child elements and
        // fields are not read.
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
    // Primitive types keep only their text; any type that is neither listed nor an array is read
    // as an object field.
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
            // For a val, inline content wins over a ref. A val with neither keeps its place as a
            // null entry, so positions line up with the written array.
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
        // For an object field the order is reversed: a ref wins over inline content, and with
        // neither the object stays null.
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
    // libxml2 takes the length as an int, so anything longer could not be passed in.
    if (latin1Text.size() > size_t(INT_MAX)) {
        Fail("the XML document is too large");
    }
    // Silences libxml2's generic error output; this setting is global, not tied to this parser.
    xmlSetGenericErrorFunc(nullptr, IgnoreXmlMessage);
    xmlParserCtxtPtr parser = xmlNewParserCtxt();
    if (parser == nullptr) {
        Fail("out of memory while reading XML");
    }
    TParseState state;
    parser->_private = &state;
    // The hook fires when a DOCTYPE is met; the state pointer set just above is how it reports
    // back.
    parser->sax->internalSubset = RefuseDoctype;
    // No network, no DTD loading, no entity substitution. The text is ISO 8859-1 whatever
    // its declaration says.
    const int options = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;
    xmlDocPtr doc = xmlCtxtReadMemory(parser, latin1Text.data(), int(latin1Text.size()), nullptr,
                                      "ISO-8859-1", options);
    std::string problem;
    // Checked before the document, because a stopped parse may or may not have produced one, and
    // the DOCTYPE is the reason to report either way.
    if (state.sawDoctype) {
        problem = "the XML document declares a document type, which a profile never has";
    } else if (doc == nullptr) {
        const xmlError* error = xmlCtxtGetLastError(parser);
        problem = "damaged XML";
        if (error != nullptr && error->message != nullptr) {
            std::string message = error->message;
            // Trailing newlines and spaces are trimmed so the line number and message read as one
            // line.
            while (!message.empty() && (message.back() == '\n' || message.back() == ' ')) {
                message.pop_back();
            }
            problem += " at line " + std::to_string(error->line) + ": " + message;
        }
    }
    // The context is freed before any failure is reported; the document is freed separately.
    xmlFreeParserCtxt(parser);
    if (!problem.empty()) {
        xmlFreeDoc(doc);
        Fail(problem);
    }
    // Reading the tree can fail at any depth, so the document is freed on every exit from here.
    try {
        const xmlNode* bmo = xmlDocGetRootElement(doc);
        if (bmo == nullptr || !IsElement(bmo, "bmo")) {
            Fail("the XML document's root is not \"bmo\"");
        }
        const std::string ver = Attribute(bmo, "ver");
        version = std::atoi(ver.c_str());
        // Only the first element under the root is read; later siblings are ignored, and a missing
        // or non-numeric version above reads as 0.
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
