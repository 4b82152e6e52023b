// The objects of a PDF file written one after the other to a device, with
// the cross-reference table and trailer that close it. Objects may be
// numbered before they are written, so that a page can name the fonts that
// are written only once every page has used them.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

class QIODevice;

namespace report {

class PdfFile
{
public:
    // Writes the header. Throws rt::Error (naming `path`) when the device
    // refuses bytes, in any call that hands it what was gathered (finish()
    // always does).
    PdfFile(QIODevice &device, std::string path);

    // A number for an object written later. Pages drawn on other threads may
    // ask at once (a face first met on a page); the writing stays on one.
    int reserve();
    // Object `id` with `body` (a dictionary, array or number).
    void object(int id, std::string_view body);
    // Object `id` as a stream: `dictionary` holds the entries besides its
    // length; `data` is written as it is (already deflated where the
    // dictionary says so).
    void stream(int id, std::string_view dictionary, std::string_view data);
    // The cross-reference table and the trailer, with `root` the catalog and
    // `info` the document information (0: none). Every reserved number must
    // have been written. Hands the device what is still gathered.
    void finish(int root, int info);

private:
    static constexpr std::size_t FlushAt = 1 << 20;

    void put(std::string_view bytes);
    void flush();

    QIODevice &device_;
    std::string path_;
    std::uint64_t written_ = 0; // including what is still gathered
    std::string pending_;
    std::mutex mutex_;                   // over offsets_
    std::vector<std::uint64_t> offsets_; // per object number less one; 0 until written
};

// `data` in the zlib format a FlateDecode stream holds; `level` as zlib's.
std::string deflated(std::string_view data, int level = 6);

// A number as a PDF writes it: no exponent, at most four decimals, no
// trailing zeros.
void appendNumber(std::string &out, double value);
// Each of `values` so, followed by a blank.
void appendNumbers(std::string &out, std::initializer_list<double> values);

// A text as a PDF text string: UTF-16 with its byte order mark, in hex.
std::string pdfTextString(const std::string &utf8);

// A name's characters besides the regular ones, as #xx.
std::string pdfName(std::string_view name);

} // namespace report
