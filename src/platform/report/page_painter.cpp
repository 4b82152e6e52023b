// One row of the page grid per line (a page header takes four), the grid
// being the document's lines per page, so that a page never holds more than
// the engine put on it.
#include "platform/report/page_painter.h"

#include "platform/report/rendered_document.h"

#include <QFont>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>

#include <algorithm>

namespace report {
namespace {

int rowsOf(const Line &line)
{
    return line.kind == LineKind::PageHeader ? 4 : 1;
}

bool isBold(LineKind k)
{
    return k == LineKind::Headings || k == LineKind::GroupHeader || k == LineKind::GroupFooter ||
           k == LineKind::ReportFooter || k == LineKind::Title || k == LineKind::SummaryTotal;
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

class Painter
{
public:
    Painter(const RenderedDocument &doc, QPainter &p, double width, double height, double unitsPerMm)
        : doc_(doc), p_(p), width_(width), mm_(unitsPerMm)
    {
        rowHeight_ = height / std::max(doc.linesPerPage, 10);
        regular_ = QFont(QStringLiteral("DejaVu Sans"));
        regular_.setPointSizeF(doc.fontSize);
        bold_ = regular_;
        bold_.setBold(true);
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

    // Column boxes of a layout, narrowed together when they do not fit.
    std::vector<QRectF> boxes(const std::vector<ColumnLayout> &cols, double y) const
    {
        std::vector<QRectF> out;
        double total = 0;
        for (const ColumnLayout &c : cols)
            total += c.width * mm_;
        double scale = total > width_ && total > 0 ? width_ / total : 1.0;
        double x = 0;
        for (const ColumnLayout &c : cols) {
            double w = c.width * mm_ * scale;
            out.push_back(QRectF(x, y, w, rowHeight_));
            x += w;
        }
        return out;
    }

    void text(const QRectF &r, Qt::Alignment a, const std::string &s)
    {
        p_.drawText(r.adjusted(mm_ * 0.5, 0, -mm_ * 0.5, 0), int(a) | Qt::TextSingleLine, QString::fromStdString(s));
    }

    void paint(const Line &line, double y)
    {
        p_.setFont(isBold(line.kind) ? bold_ : regular_);
        auto at = [&](std::size_t i) { return i < line.texts.size() ? line.texts[i] : std::string(); };
        switch (line.kind) {
        case LineKind::PageHeader:
            p_.setFont(bold_);
            text(row(y), Qt::AlignLeft | Qt::AlignVCenter, at(0));
            text(row(y + rowHeight_), Qt::AlignHCenter | Qt::AlignVCenter, at(1));
            p_.setFont(regular_);
            text(row(y + 2 * rowHeight_), Qt::AlignLeft | Qt::AlignVCenter, at(2));
            text(row(y + 3 * rowHeight_), Qt::AlignLeft | Qt::AlignVCenter, at(3));
            text(row(y + 3 * rowHeight_), Qt::AlignRight | Qt::AlignVCenter, at(4));
            return;
        case LineKind::GroupHeader:
        case LineKind::Title:
            text(row(y, line.level * 4 * mm_), Qt::AlignLeft | Qt::AlignVCenter, at(0));
            return;
        default:
            break;
        }
        const std::vector<ColumnLayout> &cols = columnsOf(line.layout);
        std::vector<QRectF> cells = boxes(cols, y);
        for (std::size_t i = 0; i < cells.size(); ++i) {
            // A left-aligned text runs on over the empty cells after it, as a
            // total's label ("Total 110301001") over the columns without totals.
            QRectF box = cells[i];
            if (alignOf(cols[i].align) & Qt::AlignLeft)
                for (std::size_t j = i + 1; j < cells.size() && at(j).empty(); ++j)
                    box.setRight(cells[j].right());
            text(box, alignOf(cols[i].align), at(i));
        }
        if (line.kind == LineKind::Headings || line.kind == LineKind::GroupFooter ||
            line.kind == LineKind::ReportFooter || line.kind == LineKind::SummaryTotal) {
            double ly = line.kind == LineKind::Headings ? y + rowHeight_ : y;
            double right = cells.empty() ? width_ : cells.back().right();
            p_.drawLine(QPointF(0, ly), QPointF(right, ly));
        }
    }

    const RenderedDocument &doc_;
    QPainter &p_;
    double width_ = 0;
    double rowHeight_ = 0;
    double mm_ = 1;
    QFont regular_;
    QFont bold_;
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
    if (document.layouts.empty() || index >= document.pages.size())
        return;
    Painter(document, painter, width, height, unitsPerMm).page(document.pages[index]);
}

} // namespace report
