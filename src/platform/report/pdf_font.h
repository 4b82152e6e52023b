// A TrueType face embedded in a PDF: the glyphs the pages use, their widths
// and the text each stands for. The pages show it as a Type 0 font whose
// two-byte codes are the face's glyph numbers, so a glyph keeps its number
// from the text layout to the file; the embedded face keeps the outlines of
// the used glyphs only (the others left empty, their numbers kept), and a
// ToUnicode map lets a reader search and copy the text.
#pragma once

#include <QByteArray>
#include <QRawFont>
#include <QString>

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace report {

class PdfFile;

class PdfFont
{
public:
    // False for a face without TrueType outlines (no "glyf" table).
    static bool embeddable(const QRawFont &raw);
    // Reads the face's tables; `raw` must be embeddable. Its size is the one
    // the widths are taken at.
    explicit PdfFont(const QRawFont &raw);

    // A glyph's advance in thousandths of the em, as the file states it: for
    // a glyph in use, the text layout's at the size the face was first used.
    double advance(std::uint32_t glyph) const;
    // Records that a page shows `glyph` of `raw` (this face at any size, of
    // the calling thread) for `text` (the first text seen for a glyph is the
    // one kept) and gives the glyph's advance as advance() does. Pages drawn
    // on several threads may call it at once.
    double use(std::uint32_t glyph, const QString &text, const QRawFont &raw);
    std::size_t glyphCount() const { return advances_.size(); }

    // Writes the font to `file` as object `id` (reserved by the caller),
    // named with the six capitals of `tag`.
    void write(PdfFile &file, int id, const std::string &tag) const;

    // The face with only the outlines of `glyphs` (and of the glyphs they are
    // built from, and glyph 0): a TrueType file of its own.
    std::string subset(const std::vector<std::uint32_t> &glyphs) const;

private:
    std::string postScriptName() const;

    double pixelSize_ = 0;                     // the size the widths are taken at
    std::map<std::string, QByteArray> tables_; // by tag
    std::string family_;
    std::string style_;
    int unitsPerEm_ = 1000;
    std::vector<std::uint16_t> advances_; // per glyph, in font units
    std::vector<double> widths_;          // per glyph, in thousandths of the em
    int numGlyphs_ = 0;
    mutable std::mutex mutex_; // over used_ and widths_
    std::map<std::uint32_t, QString> used_;
};

} // namespace report
