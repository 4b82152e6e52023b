#include "platform/report/pdf_file.h"

#include "platform/errors/error.h"
#include "platform/report/engine_errors.h"

#include <QIODevice>
#include <QString>

#include <libdeflate.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <new>
#include <stdexcept>

namespace report {

PdfFile::PdfFile(QIODevice &device, std::string path) : device_(device), path_(std::move(path))
{
    // The comment of bytes past ASCII tells transfer programs the file is binary.
    put("%PDF-1.4\n%\xe2\xe3\xcf\xd3\n");
}

void PdfFile::put(std::string_view bytes)
{
    // Gathered into writes of a megabyte: each object's pieces went to the
    // device on their own, four thousand calls to the system for a
    // 100,000-line ledger.
    pending_ += bytes;
    written_ += bytes.size();
    if (pending_.size() >= FlushAt)
        flush();
}

void PdfFile::flush()
{
    if (device_.write(pending_.data(), qint64(pending_.size())) != qint64(pending_.size()))
        throw engineError(errnum::FileNotWritten, "No se pudo escribir el archivo PDF: " + path_);
    pending_.clear();
}

int PdfFile::reserve()
{
    std::lock_guard lock(mutex_);
    offsets_.push_back(0);
    return int(offsets_.size());
}

void PdfFile::object(int id, std::string_view body)
{
    {
        std::lock_guard lock(mutex_);
        offsets_[std::size_t(id - 1)] = written_;
    }
    std::string head = std::to_string(id) + " 0 obj\n";
    put(head);
    put(body);
    put("\nendobj\n");
}

void PdfFile::stream(int id, std::string_view dictionary, std::string_view data)
{
    {
        std::lock_guard lock(mutex_);
        offsets_[std::size_t(id - 1)] = written_;
    }
    std::string head = std::to_string(id) + " 0 obj\n<<";
    head += dictionary;
    head += " /Length " + std::to_string(data.size()) + " >>\nstream\n";
    put(head);
    put(data);
    put("\nendstream\nendobj\n");
}

void PdfFile::finish(int root, int info)
{
    std::unique_lock lock(mutex_);
    const std::uint64_t xref = written_;
    std::string table = "xref\n0 " + std::to_string(offsets_.size() + 1) + "\n0000000000 65535 f \n";
    char entry[32];
    for (std::uint64_t offset : offsets_) {
        std::snprintf(entry, sizeof entry, "%010llu 00000 n \n", static_cast<unsigned long long>(offset));
        table += entry;
    }
    table += "trailer\n<< /Size " + std::to_string(offsets_.size() + 1) + " /Root " + std::to_string(root) + " 0 R";
    if (info > 0)
        table += " /Info " + std::to_string(info) + " 0 R";
    table += " >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
    lock.unlock();
    put(table);
    flush();
}

std::string deflated(std::string_view data, int level)
{
    // libdeflate, which compresses a whole buffer at once: the 1,720 pages
    // (75 MB of content) of a 100,000-line ledger take 0.21 s of processor
    // time at its level 1 against zlib's 0.35 s, for 10.5 MB against 11.2.
    // One compressor per thread and level, kept: making one allocates and
    // clears its tables, and the PDF deflates each page on its own.
    struct Compressors
    {
        std::map<int, libdeflate_compressor *> byLevel;
        ~Compressors()
        {
            for (const auto &[level, compressor] : byLevel)
                libdeflate_free_compressor(compressor);
        }
    };
    thread_local Compressors kept;
    libdeflate_compressor *&compressor = kept.byLevel[std::clamp(level, 0, 12)];
    if (!compressor && !(compressor = libdeflate_alloc_compressor(std::clamp(level, 0, 12))))
        throw std::bad_alloc();
    std::string out(libdeflate_zlib_compress_bound(compressor, data.size()), '\0');
    // The bound always holds the stream; nothing written means no room.
    const std::size_t written = libdeflate_zlib_compress(compressor, data.data(), data.size(), out.data(), out.size());
    if (written == 0)
        throw std::length_error("deflated: the output did not fit its bound");
    out.resize(written);
    return out;
}

void appendNumber(std::string &out, double value)
{
    // Called for every text and rule of every page: digits by hand.
    const bool negative = value < 0;
    auto scaled = static_cast<unsigned long long>((negative ? -value : value) * 10000 + 0.5);
    char digits[32];
    char *end = digits + sizeof digits, *p = end;
    unsigned frac = unsigned(scaled % 10000);
    scaled /= 10000;
    if (frac) {
        int places = 4;
        while (frac % 10 == 0) {
            frac /= 10;
            --places;
        }
        for (int i = 0; i < places; ++i, frac /= 10)
            *--p = char('0' + frac % 10);
        *--p = '.';
    }
    do {
        *--p = char('0' + scaled % 10);
        scaled /= 10;
    } while (scaled);
    if (negative && !(p + 1 == end && *p == '0'))
        *--p = '-';
    out.append(p, std::size_t(end - p));
}

void appendNumbers(std::string &out, std::initializer_list<double> values)
{
    for (double v : values) {
        appendNumber(out, v);
        out += ' ';
    }
}

std::string pdfTextString(const std::string &utf8)
{
    const QString text = QString::fromStdString(utf8);
    std::string out = "<FEFF";
    char hex[8];
    for (QChar c : text) {
        std::snprintf(hex, sizeof hex, "%04X", unsigned(c.unicode()));
        out += hex;
    }
    return out + ">";
}

std::string pdfName(std::string_view name)
{
    std::string out;
    char hex[4];
    for (unsigned char c : name) {
        if (c > 0x20 && c < 0x7f && std::string_view("()<>[]{}/%#").find(char(c)) == std::string_view::npos) {
            out += char(c);
        } else {
            std::snprintf(hex, sizeof hex, "#%02X", unsigned(c));
            out += hex;
        }
    }
    return out;
}

} // namespace report
