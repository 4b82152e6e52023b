// The send window's URL text routines: a text made fit for a query value, and
// a URL-encoded name turned back into a workstation file name. Both work in
// the Western Windows code page, as the web server that receives the
// uploads expects (a "%XX" is one byte of that page, not of UTF-8).
#pragma once

#include "platform/runtime/variant.h"

#include <string>

namespace FrmEnviarURL {

// Digits, Latin letters (the accented ones of the code page, "À" to "ÿ"
// without "×" and "÷", and "Š", "š", "Ÿ", included), "-", "_", "." and "!"
// stay; a blank becomes "+"; anything else "%" and the two upper-case
// hexadecimal digits of its byte in the code page ("?" for a character the
// page lacks).
std::string URLEncode(const std::string &str);

// Decodes `Value` in place ("+" to blank when `Force`, every "%XX", "/" to
// "\") and returns it with its blanks as "_". A "%" not followed by a
// hexadecimal number raises the runtime's type mismatch, as the runtime's
// conversion of "&H" and those characters does.
std::string GetStringFile(std::string &Value, bool Force);

// The decoded text after the last "/" of `direccion`; Empty when it holds none.
rt::Variant NombreArchivoDeURL(const std::string &direccion);

} // namespace FrmEnviarURL
