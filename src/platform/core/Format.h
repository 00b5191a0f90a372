// Number and date texts in the forms the game shows and stores.
#pragma once

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>

namespace vex {

// At most 15 significant digits, no trailing zeros ("0.1", "12", "1E+16" style not used: plain digits
// up to 15 places, scientific beyond).
std::string FormatDouble(double value);
// At most 7 significant digits, no trailing zeros.
std::string FormatFloat(float value);
// Rounds to `decimals` places, halves to even (2.345 -> 2.34, 2.355 -> 2.36 as decimal text).
double RoundHalfEven(double value, int decimals);

// "dd-MM-yyyy HH:mm:ss" in local time, and back. nullopt when the text does not match.
std::string FormatDate(std::time_t t);
std::optional<std::time_t> ParseDate(const std::string& text);

}  // namespace vex
