// Small routines the lookup box's files share: names and keys compared
// without regard to case, the handler of the statements that are passed over,
// and a text bound as a parameter.
#pragma once

#include "platform/adodb/command.h"
#include "platform/errors/msgbox_codes.h"
#include "platform/runtime/strings.h"

#include <string>
#include <string_view>

namespace rt {
class Error;
}

namespace lookup {

inline bool igual(std::string_view a, std::string_view b)
{
    return rt::StrComp(a, b, rt::CompareMode::Text) == 0;
}

// The error handler of a routine that passes over every failing statement.
inline int ignorar(const rt::Error &)
{
    return vb::Ignore;
}

inline adodb::Parameter parametroTexto(const std::string &valor)
{
    return adodb::Parameter({}, adodb::DataType::VarChar, adodb::ParameterDirection::Input,
                            static_cast<long>(valor.size()), rt::Variant(valor));
}

} // namespace lookup
