// Small text tests and repairs of the voucher print data: RTF escapes that
// lost their apostrophe and the apostrophe test that decides whether a text
// may travel inside a statement or goes through an editable row.
#pragma once

#include <string>

namespace ModGlobal {

// Replaces, ignoring case and in this order, "\e1" "\e9" "\ed" "\f3" "\fa" by
// "a" "e" "i" "o" "u" (in the caller's variable too) and returns the result.
// A complete escape ("\'e9") is left alone.
std::string QuitaAcentosRtf(std::string &texto);

bool TieneApostrofo(const std::string &texto);

} // namespace ModGlobal
