/*
 * Both helpers hand the text to data::SQLValue as a Variant and differ only in the format marker
 * passed.
 */
#include "print_data/literales.h"

#include "data/sql_value.h"
#include "platform/runtime/variant.h"

namespace printdata {

std::string comillas(const std::string &texto)
{
    return data::SQLValue(rt::Variant(texto), "'");
}

std::string numero(const std::string &texto)
{
    return data::SQLValue(rt::Variant(texto), "@");
}

} // namespace printdata
