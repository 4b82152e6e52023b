// The saved-report reader on any text: a document, or refused (20527).
#include "platform/errors/error.h"
#include "platform/report/rendered_document.h"
#include "platform/report/saved_report.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char *>(data), size);
    try {
        const report::RenderedDocument document = report::fromSavedReportJson(text, "FUZZ.rpt");
        // What was read writes back.
        report::toSavedReportJson(document);
    } catch (const rt::Error &) {
        // Not a saved report of a known version.
    }
    return 0;
}
