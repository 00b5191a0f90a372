// Standard Base64 (RFC 4648: "+" and "/", "=" fill, no line breaks).
#pragma once

#include <string>
#include <string_view>

namespace vex {

std::string Base64Encode(std::string_view bytes);
// Strict: the whole text must be Base64 groups of four, "=" only as the fill
// of the last group, no white space (the empty text gives no bytes). False
// (and `bytes` untouched) otherwise.
bool Base64Decode(std::string_view text, std::string& bytes);

}  // namespace vex
