// A report page drawn as the content of a PDF page: each text one text
// object placed once, its glyphs following by the widths the file states
// (a kerned pair or a glyph the layout moved gets its own shift), cells
// clipped by a rectangle, rules as strokes. Units are pixels at the
// measuring resolution from the top left of the printable area, as the text
// was measured in; the page's matrix turns them into points.
#pragma once

#include "platform/report/page_painter.h"
#include "platform/report/pdf_font.h"

#include <QFont>
#include <QGlyphRun>
#include <QImage>
#include <QList>
#include <QString>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace report {

// A text needed a face that cannot be embedded (no TrueType outlines).
struct FaceNotEmbeddable : std::runtime_error
{
    using std::runtime_error::runtime_error;
};

// The faces the pages used, each with the object number its font is written
// as once the last page is done.
class PdfFaces
{
public:
    struct Face
    {
        PdfFont font;
        int id = 0;     // the font's object number
        int number = 0; // its name on a page: /F<number>
    };
    // A reserver of object numbers, called for a face seen the first time.
    explicit PdfFaces(std::function<int()> reserve);
    // The face of `raw`; throws FaceNotEmbeddable. Pages drawn on several
    // threads may call it at once (the reserver is called under its lock).
    Face &of(const QRawFont &raw);
    // Once no page is being drawn.
    const std::vector<std::unique_ptr<Face>> &all() const { return faces_; }
    // Tells this set from any other made before it.
    std::uint64_t serial() const { return serial_; }

private:
    std::uint64_t serial_;
    std::mutex mutex_;
    std::function<int()> reserve_;
    std::vector<std::unique_ptr<Face>> faces_;
    std::map<std::string, Face *> byKey_;
};

// One per thread drawing pages.
class PdfPage final : public PageCanvas
{
public:
    explicit PdfPage(PdfFaces &faces);

    double lineHeight(const QFont &font) override;
    void text(const QRectF &box, Qt::Alignment align, const std::string &text, const QFont &font, bool bold,
              bool plain) override;
    void clip(const QRectF &box) override;
    void unclip() override;
    void line(const QPointF &from, const QPointF &to) override;

    // A page's content: `head`, what is drawn until finish(), then `tail`.
    void begin(const std::string &head);
    std::string finish(const std::string &tail);

private:
    // A text the text layout shaped: its glyph runs, placed from the line's start.
    struct ShapedLine
    {
        QString text;
        QFont font;
        bool valid = false;
        double width = 0;  // the line's natural width
        double height = 0; // its ascent and descent
        QList<QGlyphRun> runs;
    };
    static constexpr std::size_t MaxShaped = 64;

    void shaped(const QRectF &box, Qt::Alignment align, const QString &text, const QFont &font);
    const ShapedLine &shapedLine(const QString &text, const QFont &font);
    void glyphRun(const QGlyphRun &run, const QString &text, double x, double y);
    // Inside a text object: `glyphs` of `face` at `size` pixels, the first
    // at (xs[0], y), each at its x.
    void show(PdfFaces::Face &face, const std::vector<double> &widths, double size, const quint32 *glyphs,
              const double *xs, std::size_t count, double y);

    // The advance of each glyph this page used, per face, from the face.
    std::vector<double> &widthsOf(const PdfFaces::Face &face);
    void use(PdfFaces::Face &face, std::vector<double> &widths, quint32 glyph, const QString &text,
             const QRawFont &raw);

    PdfFaces &faces_;
    QImage device_;                                                          // at the measuring resolution
    std::unordered_map<const PdfFaces::Face *, std::vector<double>> widths_; // < 0: not used yet
    std::string content_;
    std::size_t last_ = 0; // the last page's size, to make room for the next at once
    PlainRun run_;
    std::unordered_map<const PlainFont *, PdfFaces::Face *> plainFaces_;
    struct
    {
        const PlainFont *font = nullptr;
        PdfFaces::Face *face = nullptr;
        std::vector<double> *widths = nullptr; // in widths_, whose entries stay where they are
    } plain_;                                  // the plain font used last, its face and widths
    std::vector<double> xs_;
    std::vector<std::pair<QFont, double>> heights_; // each font's line height
    std::vector<ShapedLine> shaped_;
};

} // namespace report
