// The report formula parser on any text: a formula or a formula error.
#include "platform/errors/error.h"
#include "platform/report/formula/expression.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char *>(data), size);
    try {
        report::formula::Expression::parse(text);
    } catch (const rt::Error &) {
        // A formula error, with its position.
    }
    return 0;
}
