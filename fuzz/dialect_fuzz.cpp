// The SQL Server dialect's translator on any text: it translates or refuses
// with the server's error, never crashes, overflows its stack or throws
// anything else.
#include "platform/tsql/plan.h"
#include "platform/tsql/sql_error.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char *>(data), size);
    try {
        tsql::buildPlan(text);
    } catch (const tsql::SqlError &) {
        // Refused as the server would refuse it.
    }
    return 0;
}
