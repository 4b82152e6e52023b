/*
 * Holds the program's one LoginValues, created on first use.
 */
#include "data/login_values.h"

namespace data {

LoginValues &loginValues()
{
    static LoginValues values;
    return values;
}

} // namespace data
