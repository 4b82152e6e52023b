#include "platform/report/print_job.h"

#include "platform/errors/error.h"
#include "platform/report/engine_errors.h"
#include "platform/report/page_painter.h"
#include "platform/report/pdf_writer.h"
#include "platform/report/rendered_document.h"
#include "platform/utility/dll_equipo.h"

#include <stdlib.h>
#include <unistd.h>

#include <QPageLayout>
#include <QPageSize>

#include <cmath>
#include <filesystem>

namespace report {

std::vector<std::size_t> allPages(const RenderedDocument &document)
{
    std::vector<std::size_t> pages(pageCount(document));
    for (std::size_t i = 0; i < pages.size(); ++i)
        pages[i] = i;
    return pages;
}

namespace {

// The job's file in the program's temporary folder, gone when the job has
// been handed over (the server keeps its own copy) or has failed.
class JobFile
{
public:
    JobFile() : path_(Dll_Equipo().CarpetaTemporal() + "/trelvox-impresion-XXXXXX")
    {
        const int fd = mkstemp(path_.data());
        if (fd < 0)
            throw engineError(errnum::FileNotWritten,
                              "No se pudo escribir el archivo temporal del trabajo de impresión en " +
                                  Dll_Equipo().CarpetaTemporal());
        close(fd);
    }
    ~JobFile()
    {
        std::error_code ec;
        std::filesystem::remove(path_, ec);
    }
    JobFile(const JobFile &) = delete;
    JobFile &operator=(const JobFile &) = delete;
    const std::string &path() const { return path_; }

private:
    std::string path_;
};

} // namespace

int printPages(const RenderedDocument &document, const std::string &queue, const std::vector<std::size_t> &pages,
               const JobOptions &options)
{
    JobFile file;
    writePdfPages(document, file.path(), pages);
    JobOptions job = options;
    // The sheet as it stands (a landscape report turns its pages on it).
    const QSizeF paper = pageLayoutOf(document).pageSize().size(QPageSize::Millimeter);
    job.paperWidth = int(std::lround(paper.width() * 100));
    job.paperHeight = int(std::lround(paper.height() * 100));
    return submitPdf(queue, file.path(), document.title, job);
}

} // namespace report
