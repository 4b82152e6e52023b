#include "platform/report/exporters.h"

#include "platform/errors/error.h"
#include "platform/report/engine_errors.h"
#include "platform/report/html_writer.h"
#include "platform/report/pdf_writer.h"
#include "platform/report/rendered_document.h"
#include "platform/report/rtf_writer.h"
#include "platform/report/saved_report.h"
#include "platform/report/spreadsheet_writer.h"
#include "platform/utility/named_file_removal.h"
#include "platform/utility/own_files.h"

#include <filesystem>
#include <map>

#include <fcntl.h>
#include <unistd.h>

namespace report {
namespace {
std::map<long, Exporter> &registry()
{
    static std::map<long, Exporter> exporters{
        {exportcode::SavedReport, [](const RenderedDocument &d, const std::string &p) { writeSavedReport(d, p); }},
        {exportcode::Pdf, [](const RenderedDocument &d, const std::string &p) { writePdf(d, p); }},
        // The flowing formats regroup the lines of every page into sections: they take the report whole.
        {exportcode::Html, [](const RenderedDocument &d, const std::string &p) { writeHtml(withPagesHeld(d), p); }},
        {exportcode::Rtf, [](const RenderedDocument &d, const std::string &p) { writeRtf(withPagesHeld(d), p); }},
        {exportcode::Spreadsheet,
         [](const RenderedDocument &d, const std::string &p) { writeSpreadsheet(withPagesHeld(d), p); }},
    };
    return exporters;
}
} // namespace

void registerExporter(long code, Exporter exporter)
{
    registry()[code] = std::move(exporter);
}
bool hasExporter(long code)
{
    return registry().count(code) != 0;
}

void exportDocument(const RenderedDocument &document, const std::string &path, long code, ExportAccess access)
{
    auto it = registry().find(code);
    if (it == registry().end())
        throw engineError(errnum::UnknownExportType,
                          "El tipo de exportación " + std::to_string(code) + " no está disponible");
    // A file left from an earlier run must not pass for this run's output.
    // A held database's file is refused before anything is removed: the
    // writers' own refusal would come after the database had gone.
    platform::NamedFileError earlier;
    if (!platform::removeNamedFile(path, &earlier) && !earlier.database.empty())
        throw engineError(errnum::FileNotWritten, platform::describe(earlier, path));
    if (access == ExportAccess::OwnerOnly) {
        // Made empty first, mode 0600, never through a link: the exporters
        // write through a save file, which keeps the mode of the file it
        // replaces, so the report is never readable by others on its way.
        const int fd = platform::openOwnFile(path, O_WRONLY | O_CREAT | O_EXCL);
        if (fd < 0)
            throw engineError(errnum::FileNotWritten, "No se pudo crear el archivo del reporte: " + path);
        ::close(fd);
    }
    try {
        it->second(document, path);
    } catch (...) {
        // Whatever a failing exporter left is no report.
        platform::removeNamedFile(path);
        throw;
    }
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec))
        throw engineError(errnum::FileNotWritten, "No se escribió el archivo del reporte: " + path);
}

void convertSavedReport(const std::string &source, const std::string &destination, long code, ExportAccess access)
{
    RenderedDocument doc = readSavedReport(source);
    exportDocument(doc, destination, code, access);
}

} // namespace report
