// Error numbers of the report engine (20500-20599) and the one way this folder
// builds them, so that every message names where in the text it went wrong.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace rt {
class Error;
}

namespace report::formula {

namespace errnum {
constexpr std::int32_t Syntax = 20500;           // unexpected or missing token
constexpr std::int32_t UnterminatedText = 20501; // a '...' or {...} without its end
constexpr std::int32_t UnknownFunction = 20502;
constexpr std::int32_t ArgumentCount = 20503;
constexpr std::int32_t TypeMismatch = 20504; // an operator or function given the wrong kind of value
constexpr std::int32_t DivisionByZero = 20505;
constexpr std::int32_t InvalidDate = 20506;        // Date(y,m,d) that names no day
constexpr std::int32_t UnknownName = 20507;        // a field or formula the caller cannot supply
constexpr std::int32_t RecordOrder = 20508;        // record-order text that is not +{t.f} / -{t.f}
constexpr std::int32_t ProcedureParameter = 20509; // not "@NAME;value;TRUE"
constexpr std::int32_t FormulaText = 20510;        // formula text without "name ="
} // namespace errnum

// An rt::Error whose description reads
//   <what> at position <n> near "<text from there>" in formula "<whole text>"
// `offset` is a byte offset into `text`; the position shown counts characters from 1.
rt::Error formulaError(std::int32_t number, std::string_view what, std::string_view text, std::size_t offset);

} // namespace report::formula
