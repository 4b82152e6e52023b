// One row of the page grid per line (a page header takes four), the grid
// being the document's lines per page, so that a page never holds more than
// the engine put on it.
#include "platform/report/page_painter.h"

#include "platform/report/page_fit.h"
#include "platform/report/rendered_document.h"

#include <QFont>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPaintEngine>
#include <QPainter>
#include <QRawFont>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <vector>

namespace report {
namespace {

int rowsOf(const Line &line)
{
    return line.kind == LineKind::PageHeader ? 4 : 1;
}

Qt::Alignment alignOf(ColumnLayout::Align a)
{
    switch (a) {
    case ColumnLayout::Align::Right:
        return Qt::AlignRight | Qt::AlignVCenter;
    case ColumnLayout::Align::Center:
        return Qt::AlignHCenter | Qt::AlignVCenter;
    default:
        return Qt::AlignLeft | Qt::AlignVCenter;
    }
}

// QFixed, the 26.6 fixed point the text layout places glyphs in: a real
// number cut towards zero to a 64th of a pixel.
double toFixed(double v)
{
    return std::trunc(v * 64) / 64;
}

// The glyphs of one report font on a PDF page, kept across pages: the glyph
// of each plain character and the line's ascent and height.
struct PlainFont
{
    QRawFont raw;
    std::array<quint32, 128> glyph{}; // 0x7f: the "…" of a cut text
    double ascent = 0;
    double height = 0;
};

const PlainFont &plainFont(const QFont &font, QPaintDevice *device, double points, bool bold)
{
    static std::map<std::pair<int, bool>, std::unique_ptr<PlainFont>> fonts;
    auto &slot = fonts[{int(std::lround(points * 100)), bold}];
    if (!slot) {
        slot = std::make_unique<PlainFont>();
        const QFont onDevice(font, device);
        slot->raw = QRawFont::fromFont(onDevice);
        for (int c = 0x20; c <= 0x7f; ++c) {
            const QList<quint32> g = slot->raw.glyphIndexesForString(QString(c == 0x7f ? QChar(0x2026) : QChar(c)));
            slot->glyph[std::size_t(c)] = g.size() == 1 ? g[0] : 0;
        }
        const QFontMetricsF m(onDevice, device);
        slot->ascent = m.ascent();
        slot->height = m.ascent() + m.descent();
    }
    return *slot;
}

class Painter
{
public:
    Painter(const RenderedDocument &doc, QPainter &p, double width, double height, double unitsPerMm)
        : doc_(doc), p_(p), width_(width), mm_(unitsPerMm)
    {
        rowHeight_ = height / std::max(doc.linesPerPage, 10);
        regular_ = reportFont(doc.fontSize, false);
        bold_ = reportFont(doc.fontSize, true);
        // A text that fits its cell needs no clip when the row is as tall as
        // the font: the clip would cut nothing, and on a PDF page each one
        // costs a path and two saved states per cell.
        unclipped_ = QFontMetricsF(bold_, p.device()).height() <= rowHeight_ &&
                     QFontMetricsF(regular_, p.device()).height() <= rowHeight_;
        // On a PDF page at the measuring resolution a plain text's glyphs are
        // placed from the widths already measured, without shaping it again:
        // the same glyphs at the same positions the text layout gives.
        plain_ = unclipped_ && p.paintEngine() && p.paintEngine()->type() == QPaintEngine::Pdf &&
                 p.device()->logicalDpiX() == int(measuringDpi()) && p.device()->logicalDpiY() == int(measuringDpi()) &&
                 p.worldTransform().type() <= QTransform::TxTranslate;
        if (plain_) {
            plainRegular_ = &plainFont(regular_, p.device(), doc.fontSize, false);
            plainBold_ = &plainFont(bold_, p.device(), doc.fontSize, true);
            plain_ = plainRegular_->raw.isValid() && plainBold_->raw.isValid();
        }
    }

    void page(const Page &page)
    {
        double y = 0;
        for (const Line &line : page.lines) {
            paint(line, y);
            y += rowsOf(line) * rowHeight_;
        }
    }

private:
    QRectF row(double y, double x = 0) const { return QRectF(x, y, width_ - x, rowHeight_); }

    const std::vector<ColumnLayout> &columnsOf(int layout) const
    {
        return doc_.layouts[std::size_t(std::clamp(layout, 0, int(doc_.layouts.size()) - 1))].columns;
    }

    void text(const QRectF &r, Qt::Alignment a, const std::string &s)
    {
        p_.drawText(r.adjusted(mm_ * 0.5, 0, -mm_ * 0.5, 0), int(a) | Qt::TextSingleLine, QString::fromStdString(s));
    }

    // The painter's font changes only between lines of another weight.
    void use(const QFont &font)
    {
        if (&font == current_)
            return;
        p_.setFont(font);
        current_ = &font;
    }

    void paint(const Line &line, double y)
    {
        const QFont &font = isBoldLine(line.kind) ? bold_ : regular_;
        use(font);
        auto at = [&](std::size_t i) { return i < line.texts.size() ? line.texts[i] : std::string(); };
        if (line.kind == LineKind::PageHeader) {
            use(bold_);
            text(row(y), Qt::AlignLeft | Qt::AlignVCenter, at(0));
            text(row(y + rowHeight_), Qt::AlignHCenter | Qt::AlignVCenter, at(1));
            use(regular_);
            text(row(y + 2 * rowHeight_), Qt::AlignLeft | Qt::AlignVCenter, at(2));
            text(row(y + 3 * rowHeight_), Qt::AlignLeft | Qt::AlignVCenter, at(3));
            text(row(y + 3 * rowHeight_), Qt::AlignRight | Qt::AlignVCenter, at(4));
            return;
        }
        const std::vector<CellPlan> cells = planLine(doc_, line, width_ / mm_);
        if (line.kind == LineKind::GroupHeader || line.kind == LineKind::Title) {
            if (!cells.empty())
                cell(cells[0], Qt::AlignLeft | Qt::AlignVCenter, y, font);
            return;
        }
        const std::vector<ColumnLayout> &cols = columnsOf(line.layout);
        for (std::size_t i = 0; i < cells.size() && i < cols.size(); ++i)
            cell(cells[i], alignOf(cols[i].align), y, font);
        if (line.kind == LineKind::Headings || line.kind == LineKind::GroupFooter ||
            line.kind == LineKind::ReportFooter || line.kind == LineKind::SummaryTotal) {
            double ly = line.kind == LineKind::Headings ? y + rowHeight_ : y;
            double right = cells.empty() ? width_ : (cells.back().x + cells.back().width) * mm_;
            p_.drawLine(QPointF(0, ly), QPointF(right, ly));
        }
    }

    // A cell's text, clipped to the cell; a whole value too wide for it is
    // drawn in a smaller size instead of losing a digit.
    void cell(const CellPlan &c, Qt::Alignment a, double y, const QFont &font)
    {
        if (c.text.empty())
            return;
        const QRectF box(c.x * mm_, y, c.width * mm_, rowHeight_);
        if (c.fits && unclipped_) {
            if (!plain_ || !drawPlain(box, a, c.text, &font == &bold_))
                text(box, a, c.text);
            return;
        }
        p_.save();
        p_.setClipRect(box);
        if (c.fontScale < 1) {
            QFont smaller = font;
            smaller.setPointSizeF(font.pointSizeF() * c.fontScale * 0.98);
            p_.setFont(smaller);
        }
        if (c.fontScale < 1 || !plain_ || !drawPlain(box, a, c.text, &font == &bold_))
            text(box, a, c.text);
        p_.restore();
    }

    // As drawText lays a single line in a rectangle: centred on the line's
    // height, the pen at the rectangle's left, right or middle less the
    // text's width, each point cut to a 64th of a pixel.
    bool drawPlain(const QRectF &box, Qt::Alignment a, const std::string &s, bool bold)
    {
        if (s.empty() || s.front() == ' ' || s.back() == ' ' || !plainGlyphOffsets(s, doc_.fontSize, bold, offsets_))
            return false;
        const PlainFont &f = bold ? *plainBold_ : *plainRegular_;
        // One glyph per byte, and the "…" a cut text ends in last.
        const std::size_t glyphs = offsets_.size() - 1;
        indexes_.resize(qsizetype(glyphs));
        for (std::size_t i = 0; i < glyphs; ++i) {
            const auto c = static_cast<unsigned char>(s[i]);
            indexes_[qsizetype(i)] = f.glyph[i + 1 == glyphs && c >= 0x80 ? 0x7f : std::size_t(c)];
            if (indexes_[qsizetype(i)] == 0)
                return false;
        }
        const QRectF r = box.adjusted(mm_ * 0.5, 0, -mm_ * 0.5, 0);
        const double width = offsets_.back();
        double xoff = 0;
        if (a & Qt::AlignRight)
            xoff = r.width() - width;
        else if (a & Qt::AlignHCenter)
            xoff = (r.width() - width) / 2;
        const double x = toFixed(r.x() + xoff);
        const double y = toFixed(r.y() + (r.height() - f.height) / 2) + f.ascent;
        positions_.resize(qsizetype(glyphs));
        for (std::size_t i = 0; i < glyphs; ++i)
            positions_[qsizetype(i)] = QPointF(x + offsets_[i], y);
        QGlyphRun run;
        run.setRawFont(f.raw);
        run.setGlyphIndexes(indexes_);
        run.setPositions(positions_);
        p_.drawGlyphRun(QPointF(0, 0), run);
        return true;
    }

    const RenderedDocument &doc_;
    QPainter &p_;
    double width_ = 0;
    double rowHeight_ = 0;
    double mm_ = 1;
    QFont regular_;
    QFont bold_;
    const QFont *current_ = nullptr;
    bool unclipped_ = false;
    bool plain_ = false;
    const PlainFont *plainRegular_ = nullptr;
    const PlainFont *plainBold_ = nullptr;
    std::vector<double> offsets_;
    QList<quint32> indexes_;
    QList<QPointF> positions_;
};

} // namespace

QPageLayout pageLayoutOf(const RenderedDocument &document)
{
    return QPageLayout(QPageSize(QPageSize::A4), document.landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
}

void paintPage(const RenderedDocument &document, std::size_t index, QPainter &painter, double width, double height,
               double unitsPerMm)
{
    if (document.layouts.empty() || index >= pageCount(document))
        return;
    Page scratch;
    Painter(document, painter, width, height, unitsPerMm).page(pageAt(document, index, scratch));
}

} // namespace report
