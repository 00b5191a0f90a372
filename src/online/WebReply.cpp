// Splitting the web service's replies into their fields.
#include "online/WebReply.h"

namespace vex::online {

// Cuts a reply into fields from left to right; the result has at least one field, so callers may
// read fields[0] unchecked.
std::vector<std::string> SplitReply(const std::string& body) {
    std::vector<std::string> fields;
    const std::string separator = kReplySeparator;
    std::size_t start = 0;
    while (true) {
        std::size_t at = body.find(separator, start);
        if (at == std::string::npos) {
            fields.push_back(body.substr(start));
            return fields;
        }
        fields.push_back(body.substr(start, at - start));
        // Two separators in a row give an empty field.
        start = at + separator.size();
    }
}

}  // namespace vex::online
