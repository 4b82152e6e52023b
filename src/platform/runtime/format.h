// The runtime's Format: user patterns for numbers ("0.00", "#,##0.00",
// "00000000", "#####.00", sections split by ";") and for dates and times
// ("dd/mm/yyyy", "yyyy-mm-dd hh:nn:ss", "hh:mm"), and the named formats
// ("Short Date", "Long Date", "Standard", "Fixed", "Currency", "Percent" ...).
// The decimal and thousands marks and the names of months and days come
// from the regional settings, whatever the pattern says: "." in a pattern
// means "the decimal mark here".
#pragma once

#include "platform/runtime/number_text.h"
#include "platform/runtime/variant.h"

#include <string>
#include <string_view>

namespace rt {

// Null formats as "" (or the fourth section of a number pattern); a text
// that reads as a number or date takes the pattern, any other text comes
// back as it is.
std::string Format(const Variant &value, std::string_view pattern = {});

std::string formatDate(DateTime value, std::string_view pattern);
std::string formatNumber(double value, std::string_view pattern);
std::string formatNumber(Currency value, std::string_view pattern);

// The decimal digits a number pattern renders `value` from: exact for
// Currency and integers, 7 significant for a Single, 15 for the rest (read
// as a Double). `zero` tells the value that takes a pattern's zero section.
DecimalDigits numberDigits(const Variant &value, bool &zero);

} // namespace rt
