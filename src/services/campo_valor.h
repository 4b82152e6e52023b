// CampoValor: one column of a statement under construction and its value,
// already written as an SQL literal (or the word Null).
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace ModGlobal {

struct CampoValor
{
    std::string Campo;
    std::string Valor;
};

// The pending pairs of one statement. Absent (no value) is a state of its own:
// the array erased after an INSERT was completed, which adding to without
// starting a new statement must report as an index error.
using CamposPendientes = std::optional<std::vector<CampoValor>>;

} // namespace ModGlobal
