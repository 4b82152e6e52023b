// Small rules the voucher print steps share: a voucher type among a list
// (letter case ignored, as every type, key and destination comparison of
// voucher printing).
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

} // namespace ModGlobal
