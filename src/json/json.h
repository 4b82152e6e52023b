// The module JSON: a lenient reader of JSON texts. It takes single-quoted
// strings, bare keys, missing or repeated commas, parentheses and comments,
// and never stops at the first fault: each fault is a line of one error text
// (each line ends with CR LF) that the caller reads after the parse, and the
// tree built so far is returned all the same. There is no writer.
//
// Texts are UTF-16 and positions 1-based counts of 16-bit units. The error
// text is module-wide state, emptied by each Analizar; parses must not overlap.
//
//     json::Value root = JSON::Analizar(texto);
//     if (root.kind() != json::Kind::Nothing && JSON::ErroresAnalisis().empty()) ... // a clean parse
#pragma once

#include "json/value.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace JSON {

// Deeper objects and arrays end the parse with one line; nothing after it is read.
constexpr int MaxNesting = 1000;

// The root: an object, an array, or Nothing (with the whole error text
// "Invalid JSON") when the first character that is not blank opens neither.
// Text after the root is not read.
json::Value Analizar(const std::u16string &texto);
// The same for a UTF-8 text, as read from a file: the tree, the error text and
// its positions are those Analizar gives for the text converted to UTF-16,
// without holding that converted copy.
json::Value AnalizarUtf8(std::string_view texto);
std::u16string ErroresAnalisis();

// The parser's own steps: each reads at `posicion` and leaves it after what it took.
json::Value AnalizarObjeto(const std::u16string &texto, std::int32_t &posicion);
json::Value AnalizarArreglo(const std::u16string &texto, std::int32_t &posicion);
json::Value AnalizarValor(const std::u16string &texto, std::int32_t &posicion);
std::u16string AnalizarTexto(const std::u16string &texto, std::int32_t &posicion);
// A number, or empty when the number runs to the end of the text; a text that
// is not a number raises 13 and one too large 6. "." is always the decimal
// mark, whatever the regional settings.
json::Value AnalizarNumero(const std::u16string &texto, std::int32_t &posicion);
bool AnalizarBooleano(const std::u16string &texto, std::int32_t &posicion);
// Null, or empty when the literal is not "null".
json::Value AnalizarNulo(const std::u16string &texto, std::int32_t &posicion);
std::u16string AnalizarClave(const std::u16string &texto, std::int32_t &posicion);
// Blanks, parentheses, line comments ("//") and block comments ("/*", "*/").
void SaltarBlancos(const std::u16string &texto, std::int32_t &posicion);

} // namespace JSON
