#include "platform/report/page_spool.h"

#include "platform/errors/error.h"
#include "platform/report/engine_errors.h"
#include "platform/report/rendered_document.h"
#include "platform/report/value_codec.h"
#include "platform/utility/dll_equipo.h"
#include "platform/utility/env_temp_folder.h"

#include <stdlib.h>
#include <unistd.h>

#include <string>

namespace report {
namespace {

[[noreturn]] void spoolFailed()
{
    // A temporary folder that cannot hold a path is said as such.
    const std::string problem = platform::temporaryFolderProblem(Dll_Equipo().CarpetaTemporal());
    throw engineError(errnum::FileNotWritten,
                      !problem.empty()
                          ? problem
                          : "No se pudo escribir el archivo temporal de las páginas del reporte (¿disco lleno?)");
}

// In the program's temporary folder, without a name once open: it goes away
// with the spool, or with the process if that ends first.
std::FILE *openSpool()
{
    std::string path = Dll_Equipo().CarpetaTemporal() + "/trelvox-paginas-XXXXXX";
    const int fd = mkstemp(path.data());
    if (fd < 0)
        return nullptr;
    unlink(path.c_str());
    std::FILE *file = fdopen(fd, "w+b");
    if (!file)
        close(fd);
    return file;
}

} // namespace

PageSpool::PageSpool() : buffer_(new char[BufferSize]), file_(openSpool())
{
    if (!file_)
        spoolFailed();
    // Pages go to the file a megabyte at a time: with the standard buffer of
    // a few kilobytes a 100,000-line ledger took 3,400 calls to the system.
    // (Without a buffer of its own the C library keeps its standard size; a
    // refusal leaves that size, which only costs the calls.)
    std::setvbuf(file_, buffer_.get(), _IOFBF, BufferSize);
}

PageSpool::~PageSpool()
{
    std::fclose(file_);
}

void PageSpool::append(const Page &page)
{
    std::string out;
    codec::putSize(out, page.lines.size());
    for (const Line &line : page.lines) {
        out.push_back(char(line.kind));
        codec::putSize(out, std::size_t(line.layout));
        codec::putSize(out, std::size_t(line.level));
        codec::putSize(out, line.texts.size());
        for (const std::string &t : line.texts)
            codec::putText(out, t);
        codec::putSize(out, line.values.size());
        for (const rt::Variant &v : line.values)
            codec::putValue(out, v);
    }
    std::lock_guard lock(mutex_);
    // The file's position stays at its end: pages are read back with pread,
    // which leaves it where it is. A seek before each page emptied the
    // buffer and cost a call to the system for nothing.
    if (std::fwrite(out.data(), 1, out.size(), file_) != out.size())
        spoolFailed();
    unflushed_ = true;
    offsets_.push_back(end_);
    end_ += out.size();
}

Page PageSpool::read(std::size_t index) const
{
    const std::uint64_t from = offsets_.at(index);
    const std::uint64_t to = index + 1 < offsets_.size() ? offsets_[index + 1] : end_;
    std::string bytes(std::size_t(to - from), '\0');
    {
        std::lock_guard lock(mutex_);
        if (unflushed_ && std::fflush(file_) != 0)
            spoolFailed();
        unflushed_ = false;
    }
    // Read at its place without moving the file's position, so that the
    // pages of a saved report can be read on several threads at once.
    for (std::size_t done = 0; done < bytes.size();) {
        const ssize_t n = pread(fileno(file_), bytes.data() + done, bytes.size() - done, off_t(from + done));
        if (n <= 0)
            throw engineError(errnum::SavedReportInvalid,
                              "No se pudo leer el archivo temporal de las páginas del reporte");
        done += std::size_t(n);
    }
    const char *p = bytes.data();
    Page page;
    page.lines.resize(codec::getSize(p));
    for (Line &line : page.lines) {
        line.kind = LineKind(*p++);
        line.layout = int(codec::getSize(p));
        line.level = int(codec::getSize(p));
        line.texts.resize(codec::getSize(p));
        for (std::string &t : line.texts)
            t = codec::getText(p);
        line.values.resize(codec::getSize(p));
        for (rt::Variant &v : line.values)
            v = codec::getValue(p);
    }
    return page;
}

} // namespace report
