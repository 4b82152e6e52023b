// Classes of field types (the `Type` of a recordset field, in the numbering of
// the data-access library the program was written for), and the quote a
// literal of each class needs.
#pragma once

#include <string>

namespace rt {
class Variant;
}

namespace data {

// A type code that is text but not a number raises type mismatch (13); Empty
// and Null belong to no class.
bool adodate(const rt::Variant &Qtype);
bool ADOText(const rt::Variant &Qtype);
bool ADONumeric(const rt::Variant &Qtype); // currency is a class of its own
bool ADOCurrency(const rt::Variant &Qtype);
bool ADOBoolean(const rt::Variant &Qtype);
// "'" for a date or text type, "" for any other.
std::string ADOComilla(const rt::Variant &Qtype);

} // namespace data
