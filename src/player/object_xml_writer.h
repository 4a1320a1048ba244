// Writes the object XML of a profile: objects with their refs, typed fields, and maps as
// red-black trees over their sorted keys, saved as ISO 8859-1 text.
#pragma once

#include <libxml/tree.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "player/object_xml_text.h"

class TXmlWriter {
  public:
    TXmlWriter();
    ~TXmlWriter() { xmlFreeDoc(doc); }
    TXmlWriter(const TXmlWriter&) = delete;
    TXmlWriter& operator=(const TXmlWriter&) = delete;

    xmlNodePtr Root() const { return xmlDocGetRootElement(doc); }

    std::string NewRef();

    xmlNodePtr Object(xmlNodePtr parent, const char* className, std::string* refOut = nullptr);

    // "type" goes on last, after any "ref", so Field and Type bracket the content.
    xmlNodePtr Field(xmlNodePtr object, const char* name);
    static void Ref(xmlNodePtr field, const std::string& ref);
    static void Type(xmlNodePtr field, const char* type) { xmlNewProp(field, X("type"), X(type)); }

    static void Text(xmlNodePtr node, const std::string& latin1);

    void IntField(xmlNodePtr object, const char* name, int32_t value);
    void ByteField(xmlNodePtr object, const char* name, uint8_t value);
    void StringField(xmlNodePtr object, const char* name, const std::string& value);

    using TValueWriter = std::function<void(size_t index, xmlNodePtr valueField)>;

    // A map field's content: the map written as a red-black tree over the sorted keys.
    void Map(xmlNodePtr field, const std::vector<const std::string*>& keys,
             const TValueWriter& writeValue);

    std::string Finish();

  private:
    void Node(xmlNodePtr field, const std::vector<const std::string*>& keys, size_t lo, size_t hi,
              const std::string& parentRef, int depth, int redDepth,
              const TValueWriter& writeValue);

    xmlDocPtr doc = nullptr;
    unsigned nextRef = 1;
    std::string nilRef;
};
