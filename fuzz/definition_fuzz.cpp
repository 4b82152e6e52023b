// The report-definition reader on any text: a definition, or refused as invalid.
#include "platform/errors/error.h"
#include "platform/report/definition.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char *>(data), size);
    try {
        report::parseDefinition(text, "FUZZ.rpt");
    } catch (const rt::Error &) {
        // Refused as an invalid definition.
    }
    return 0;
}
