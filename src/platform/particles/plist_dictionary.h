#pragma once

#include <map>
#include <string>

namespace platform {

/// One value of a property-list dictionary. Containers and dates are kept only as `Other`.
struct PlistValue {
    enum class Kind { Number, String, Boolean, Other };
    Kind kind = Kind::Other;
    double number = 0;
    std::string text;
    bool boolean = false;
    /// The line of the file the value is on.
    int line = 0;
};

/// The top-level dictionary of an XML property list: <plist><dict> of <key> and value pairs.
using PlistDictionary = std::map<std::string, PlistValue>;

/// Parses `xml` into `out`. False, with `error` saying what is wrong and on which line, when the
/// text is not well-formed XML, not a property list with a dictionary at its top, or holds a
/// number that is not wholly a decimal number.
bool parsePlistDictionary(const std::string& xml, PlistDictionary& out, std::string& error);

}  // namespace platform
