/*
 * Turns the text of an XML property list into a flat map from key to typed value, leaving the XML
 * itself to tinyxml2. parsePlistDictionary walks the children of the top dictionary in pairs, a
 * key and then its value. It hands each value to readValue, which picks the kind by tag name and
 * puts numbers through parseNumber. The first problem ends the walk with false and a message, and
 * the map may then hold the pairs read before it.
 */
#include "platform/particles/plist_dictionary.h"

#include <cstdlib>
#include <cstring>
#include <optional>
#include <string_view>

#include <tinyxml2.h>

namespace platform {

namespace {

/// The whole of `text`, spaces around it aside, as a decimal number ("12", "-0.5", "1e-3"); no
/// value for anything else ("12abc", hexadecimal, "inf", "nan", an empty element).
std::optional<double> parseNumber(std::string_view text) {
    const auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && isSpace(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && isSpace(text.back())) {
        text.remove_suffix(1);
    }
    // `i` is the cursor through sign, digits, point, digits and exponent. For "-0.5" the mantissa
    // counts 1 + 1 digits and `i` ends at 4, the length of the text.
    std::size_t i = 0;
    const auto digits = [&] {
        const std::size_t start = i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
            ++i;
        }
        return i - start;
    };
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        ++i;
    }
    std::size_t mantissa = digits();
    if (i < text.size() && text[i] == '.') {
        ++i;
        mantissa += digits();
    }
    // Digits on both sides of the point count together, so "5." and ".5" pass while "." and "-" do
    // not.
    if (mantissa == 0) {
        return std::nullopt;
    }
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
            ++i;
        }
        if (digits() == 0) {
            return std::nullopt;
        }
    }
    if (i != text.size()) {
        return std::nullopt;
    }
    // strtod reads the same text the checks above let through; it needs its end marked.
    return std::strtod(std::string(text).c_str(), nullptr);
}

bool readValue(const tinyxml2::XMLElement& element, PlistValue& value, std::string& error) {
    const char* name = element.Name();
    value.line = element.GetLineNum();
    if (std::strcmp(name, "real") == 0 || std::strcmp(name, "integer") == 0) {
        value.kind = PlistValue::Kind::Number;
        const char* text = element.GetText();
        // An element without text gives null here; the empty string put in its place has no digits
        // and is reported as not a number.
        const auto number = parseNumber(text ? text : "");
        if (!number) {
            error = "<" + std::string(name) + "> \"" + (text ? text : "") + "\" at line " +
                    std::to_string(value.line) + " is not a number";
            return false;
        }
        value.number = *number;
    } else if (std::strcmp(name, "string") == 0) {
        value.kind = PlistValue::Kind::String;
        const char* text = element.GetText();
        value.text = text ? text : "";
    } else if (std::strcmp(name, "true") == 0 || std::strcmp(name, "false") == 0) {
        value.kind = PlistValue::Kind::Boolean;
        value.boolean = name[0] == 't';
    } else {
        // Containers and dates are not an error and their contents are not looked at, so a key the
        // caller has no use for cannot fail the file.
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
    // Cleared only now: a failure above leaves the caller's map as it was.
    out.clear();
    for (const tinyxml2::XMLElement* key = dict->FirstChildElement(); key;) {
        if (std::strcmp(key->Name(), "key") != 0) {
            error = "<" + std::string(key->Name()) + "> at line " +
                    std::to_string(key->GetLineNum()) + " where a <key> belongs";
            return false;
        }
        const std::string name = key->GetText() ? key->GetText() : "";
        const tinyxml2::XMLElement* element = key->NextSiblingElement();
        // Two keys in a row mean the first has no value; without this test the second key would be
        // taken as that value.
        if (!element || std::strcmp(element->Name(), "key") == 0) {
            error = "key \"" + name + "\" has no value";
            return false;
        }
        PlistValue value;
        if (!readValue(*element, value, error)) {
            error = "key \"" + name + "\": " + error;
            return false;
        }
        // A key that appears twice keeps its last value.
        out[name] = std::move(value);
        key = element->NextSiblingElement();
    }
    return true;
}

}  // namespace platform
