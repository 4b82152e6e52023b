// The batch lists of an article line: "|"-separated items, batches read
// together with the parallel list of their quantities.
#pragma once

#include <string>
#include <vector>

namespace ModGlobal {

// The batches whose quantity (same position in `Series`, read as money) is
// above 0, each followed by one blank. The character 255 ("ÿ") is removed
// from `Lotes` first, in the caller's variable too. Errors go to the
// data-access object's dialog; leaving gives "".
std::string Cuenta_Series_Lotes(std::string &Lotes, std::string &Series);

// The items of `Texto` (a leading "|" ignored, each trimmed, empty ones kept)
// from index 0, followed by one extra empty element; a blank text gives the
// single empty element.
void Cuenta_Series_Y_Lotes(const std::string &Texto, std::vector<std::string> &Lista);

} // namespace ModGlobal
