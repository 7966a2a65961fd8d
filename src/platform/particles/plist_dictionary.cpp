#include "platform/particles/plist_dictionary.h"

#include <cstring>

#include <tinyxml2.h>

namespace platform {

namespace {

bool readValue(const tinyxml2::XMLElement& element, PlistValue& value, std::string& error) {
    const char* name = element.Name();
    if (std::strcmp(name, "real") == 0 || std::strcmp(name, "integer") == 0) {
        value.kind = PlistValue::Kind::Number;
        if (element.QueryDoubleText(&value.number) != tinyxml2::XML_SUCCESS) {
            const char* text = element.GetText();
            error = "<" + std::string(name) + "> \"" + (text ? text : "") + "\" is not a number";
            return false;
        }
    } else if (std::strcmp(name, "string") == 0) {
        value.kind = PlistValue::Kind::String;
        const char* text = element.GetText();
        value.text = text ? text : "";
    } else if (std::strcmp(name, "true") == 0 || std::strcmp(name, "false") == 0) {
        value.kind = PlistValue::Kind::Boolean;
        value.boolean = name[0] == 't';
    } else {
        value.kind = PlistValue::Kind::Other;
    }
    return true;
}

}  // namespace

bool parsePlistDictionary(const std::string& xml, PlistDictionary& out, std::string& error) {
    tinyxml2::XMLDocument document;
    if (document.Parse(xml.data(), xml.size()) != tinyxml2::XML_SUCCESS) {
        error = "malformed XML at line " + std::to_string(document.ErrorLineNum()) + " (" +
                document.ErrorName() + ")";
        return false;
    }
    const tinyxml2::XMLElement* plist = document.FirstChildElement("plist");
    const tinyxml2::XMLElement* dict = plist ? plist->FirstChildElement("dict") : nullptr;
    if (!dict) {
        error = "no <plist><dict> at the top";
        return false;
    }
    out.clear();
    for (const tinyxml2::XMLElement* key = dict->FirstChildElement(); key;) {
        if (std::strcmp(key->Name(), "key") != 0) {
            error = "<" + std::string(key->Name()) + "> at line " +
                    std::to_string(key->GetLineNum()) + " where a <key> belongs";
            return false;
        }
        const std::string name = key->GetText() ? key->GetText() : "";
        const tinyxml2::XMLElement* element = key->NextSiblingElement();
        if (!element || std::strcmp(element->Name(), "key") == 0) {
            error = "key \"" + name + "\" has no value";
            return false;
        }
        PlistValue value;
        if (!readValue(*element, value, error)) {
            error = "key \"" + name + "\": " + error;
            return false;
        }
        out[name] = std::move(value);
        key = element->NextSiblingElement();
    }
    return true;
}

}  // namespace platform
