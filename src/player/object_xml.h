// The object XML that each profile is stored as: one element per object, one "field" element
// per field in declaration order, objects reached twice written once and referred to by
// "ref" afterwards. The text is ISO 8859-1 and carries no encoding declaration.
//
// Writing builds the document with libxml2 from the profile records. Reading parses it into a
// small graph of objects and fields, which the record types then take their values from.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class TUserProfile;
struct TXmlObject;

struct TXmlField {
    std::string name;
    std::string type;
    std::string text;                     // numbers, strings, primitive arrays
    const TXmlObject* object = nullptr;   // object types; null when empty
    std::vector<const TXmlObject*> vals;  // arrays: one entry per "val", null when empty
    bool isArray = false;
};

struct TXmlObject {
    std::string className;  // "" for the shared map sentinel
    std::string ref;
    std::string text;  // String objects
    std::vector<TXmlField> fields;
    bool isNil = false;

    const TXmlField* Field(const std::string& fieldName) const;
    // "TNode 00000A" and the like, for messages.
    std::string Describe() const;
};

// A parsed document. Refuses anything the format does not use: document type declarations
// (so no entity can expand), entity references, unknown refs, nesting beyond a fixed depth.
class TXmlGraph {
  public:
    // Throws TProfileDataError naming the damaged place.
    void Parse(const std::string& latin1Text);
    const TXmlObject* Root() const { return root; }
    int Version() const { return version; }

  private:
    TXmlObject* ReadObject(const void* element, int depth);
    void ReadField(TXmlObject& owner, const void* element, int depth);
    const TXmlObject* Lookup(const std::string& ref, const TXmlObject& owner) const;
    void Register(TXmlObject* object);

    std::vector<std::unique_ptr<TXmlObject>> objects;
    std::unordered_map<std::string, TXmlObject*> refs;
    const TXmlObject* root = nullptr;
    int version = 0;
};

class TPersist {
  public:
    static constexpr int BMO_VERSION = 5;

    static std::string ToXml(const TUserProfile& profile);
    // Fills a constructed profile from a parsed "TUserProfile" object. Throws
    // TProfileDataError naming the damaged place.
    static void FromGraph(const TXmlObject& object, TUserProfile& profile);
};
