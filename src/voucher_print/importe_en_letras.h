// Amounts in Spanish words for printed vouchers and receipts: "ciento un
// Pesos con 50/100". Words are lower case without accents; the currency is
// written as the caller passes it.
#pragma once

#include "platform/runtime/variant.h"

#include <optional>
#include <string>

namespace ModGlobal {

// `importe` in the regional form; blanks are ignored. Cents are cut to two
// digits, never rounded; zero cents after a separator are left out, while an
// amount without separator always ends with " con 00/100" (after the width
// fit). `ancho` other than 0 fits the words (without that tail) to exactly
// that many characters; a negative or non-numeric width raises. `moneda` goes
// between the words and the cents, trimmed. The fourth argument is accepted
// and not used.
std::string ImporteEnLetras(const std::string &importe, const std::optional<rt::Variant> &ancho = std::nullopt,
                            const std::optional<std::string> &moneda = std::nullopt,
                            const std::optional<rt::Variant> &cuarto = std::nullopt);

// The words of the whole number a text holds ("menos " in front of a
// negative one from 1 up; "cero" for an unreadable text or one below 1).
// Twelve digits at most: a larger magnitude raises the runtime's overflow
// (6) rather than print wrong words.
std::string NumeroEnLetras(const std::string &numero);

// Fills the word tables NumeroEnLetras uses.
void InicializaLetras();

} // namespace ModGlobal
