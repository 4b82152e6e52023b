// A value written into a formula's text as a text literal of the formula
// language. Selection formulas are texts the program assembles from fixed
// conditions and values of the books (accounts, voucher ids, codes, the
// workstation's name); a value spliced in as it stands could end its literal
// early and add conditions of its own ("X' OR '1'='1" would select every
// account's vouchers), or make the formula unreadable ("O'Brien"). Every value
// goes in through here: between apostrophes, each of its own apostrophes
// doubled, which the lexer reads back as one, so the value stays one literal
// equal to itself whatever it holds.
#pragma once

#include <string>
#include <string_view>

namespace report::formula {

// "O'Brien" -> "'O''Brien'"; "" -> "''".
std::string textLiteral(std::string_view value);

} // namespace report::formula
