#include "platform/report/pdf_file.h"

#include "platform/errors/error.h"
#include "platform/report/engine_errors.h"

#include <QIODevice>
#include <QString>

#include <zlib.h>

#include <cmath>
#include <cstdio>
#include <new>

namespace report {

PdfFile::PdfFile(QIODevice &device, std::string path) : device_(device), path_(std::move(path))
{
    // The comment of bytes past ASCII tells transfer programs the file is binary.
    put("%PDF-1.4\n%\xe2\xe3\xcf\xd3\n");
}

void PdfFile::put(std::string_view bytes)
{
    if (device_.write(bytes.data(), qint64(bytes.size())) != qint64(bytes.size()))
        throw engineError(errnum::FileNotWritten, "No se pudo escribir el archivo PDF: " + path_);
    written_ += bytes.size();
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
}

std::string deflated(std::string_view data, int level)
{
    // One stream per thread, reset between uses: starting a stream allocates
    // and clears some 270 KB, and the PDF deflates each of a report's pages
    // on its own. A reset stream writes what a new one at the same level
    // writes, byte for byte.
    struct Stream
    {
        z_stream z{};
        int level = 0;
        bool open = false;
        ~Stream()
        {
            if (open)
                deflateEnd(&z);
        }
    };
    thread_local Stream s;
    if (s.open && s.level != level) {
        deflateEnd(&s.z);
        s.open = false;
    }
    if (!s.open) {
        s.z = z_stream{};
        if (deflateInit(&s.z, level) != Z_OK)
            throw std::bad_alloc();
        s.open = true;
        s.level = level;
    } else {
        deflateReset(&s.z);
    }
    std::string out(deflateBound(&s.z, uLong(data.size())), '\0');
    s.z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.data()));
    s.z.avail_in = uInt(data.size());
    s.z.next_out = reinterpret_cast<Bytef *>(out.data());
    s.z.avail_out = uInt(out.size());
    // The bound holds the whole stream: one call ends it.
    if (deflate(&s.z, Z_FINISH) != Z_STREAM_END)
        throw std::bad_alloc();
    out.resize(out.size() - s.z.avail_out);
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
