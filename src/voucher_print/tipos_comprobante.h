// Small rules the voucher print steps share: a voucher type among a list
// (letter case ignored, as every type, key and destination comparison of
// voucher printing) and a value set between apostrophes of a selection formula.
#pragma once

#include "platform/runtime/strings.h"

#include <initializer_list>
#include <string>

namespace ModGlobal {

inline bool EsUnoDe(const std::string &valor, std::initializer_list<const char *> lista)
{
    for (const char *item : lista)
        if (rt::SameText(valor, item))
            return true;
    return false;
}

// The formula language reads '' as one apostrophe, so a user or machine name
// with one stays a value and cannot close the literal.
inline std::string ValorFormula(const std::string &valor)
{
    return rt::Replace(valor, "'", "''");
}

} // namespace ModGlobal
