// SQLValue: one value as the text of an SQL literal. Statements of the program
// are built as text, and every value that comes from outside enters them
// through here (or has its apostrophes removed by the caller first).
#pragma once

#include <string>

namespace rt {
class Variant;
}

namespace data {

// Kinds (`Tipo`): "@" a number written with a "." decimal mark, Null as 0;
// "'" a text or date between apostrophes, an apostrophe inside it doubled;
// anything else the value's bare text form. Null gives the bare word NULL
// except with "@".
std::string SQLValue(const rt::Variant &valor, const std::string &Tipo = {});
// The same operation under its second public name.
std::string SQLValue2(const rt::Variant &valor, const std::string &Tipo = {});

} // namespace data
