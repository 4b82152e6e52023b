// The layer's own failures (misuse of a closed object, no current record ...)
// as the runtime's Error, with the numbers and texts callers test for.
#pragma once

#include "platform/errors/error.h"

#include <cstdint>

namespace adodb {

// Source names of the objects that raise them.
inline constexpr const char *ConnectionSource = "ADODB.Connection";
inline constexpr const char *RecordsetSource = "ADODB.Recordset";
inline constexpr const char *CommandSource = "ADODB.Command";
inline constexpr const char *FieldSource = "ADODB.Field";
inline constexpr const char *ErrorsSource = "ADODB.Errors";

rt::Error adoError(std::int32_t number, const char *source);

// The HRESULT a provider failure raises, chosen by its native number.
std::int32_t numberForNative(int nativeError);
// The SQLSTATE reported beside a native number that did not come with one.
const char *sqlStateForNative(int nativeError);

} // namespace adodb
