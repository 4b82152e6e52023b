// The PDF is painted from the rendered document only, one row of the page
// grid per line (a page header takes four), so that the pages of the PDF are
// the pages the engine counted for "Página n de m".
#include "platform/report/pdf_writer.h"

#include "platform/errors/error.h"
#include "platform/report/engine_errors.h"
#include "platform/report/rendered_document.h"

#include <QFont>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>
#include <numeric>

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
    Painter(const RenderedDocument &doc, QPdfWriter &writer, QPainter &p) : doc_(doc), writer_(writer), p_(p)
    {
        width_ = writer.width();
        int rows = std::max(doc.linesPerPage, 10);
        rowHeight_ = double(writer.height()) / rows;
        mm_ = writer.resolution() / 25.4;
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
    QRectF row(double y, double x = 0, double w = -1) const { return QRectF(x, y, w < 0 ? width_ - x : w, rowHeight_); }

    // Column boxes of a layout, narrowed together when they do not fit.
    std::vector<QRectF> columns(int layout, double y) const
    {
        std::vector<QRectF> out;
        if (layout < 0 || layout >= int(doc_.layouts.size()))
            return out;
        const auto &cols = doc_.layouts[std::size_t(layout)].columns;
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
        std::vector<QRectF> boxes = columns(line.layout, y);
        const auto &cols = doc_.layouts[std::size_t(std::clamp(line.layout, 0, int(doc_.layouts.size()) - 1))].columns;
        for (std::size_t i = 0; i < boxes.size(); ++i)
            text(boxes[i], alignOf(cols[i].align), at(i));
        if (line.kind == LineKind::Headings || line.kind == LineKind::GroupFooter ||
            line.kind == LineKind::ReportFooter || line.kind == LineKind::SummaryTotal) {
            double ly = line.kind == LineKind::Headings ? y + rowHeight_ : y;
            double right = boxes.empty() ? width_ : boxes.back().right();
            p_.drawLine(QPointF(0, ly), QPointF(right, ly));
        }
    }

    const RenderedDocument &doc_;
    QPdfWriter &writer_;
    QPainter &p_;
    double width_ = 0;
    double rowHeight_ = 0;
    double mm_ = 1;
    QFont regular_;
    QFont bold_;
};

} // namespace

void writePdf(const RenderedDocument &document, const std::string &path)
{
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        throw engineError(errnum::FileNotWritten, "PDF output needs the program's graphical application object");
    if (document.layouts.empty())
        throw engineError(errnum::SavedReportInvalid, "The report has no layout to paint");
    QPdfWriter writer(QString::fromStdString(path));
    writer.setCreator(QStringLiteral("Trelvox"));
    writer.setTitle(QString::fromStdString(document.title));
    writer.setResolution(300);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4),
                                     document.landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                                     QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter));
    QPainter p;
    if (!p.begin(&writer))
        throw engineError(errnum::FileNotWritten, "The PDF file could not be written: " + path);
    Painter painter(document, writer, p);
    for (std::size_t i = 0; i < document.pages.size(); ++i) {
        if (i > 0)
            writer.newPage();
        painter.page(document.pages[i]);
    }
    if (!p.end())
        throw engineError(errnum::FileNotWritten, "The PDF file could not be written: " + path);
}

} // namespace report
