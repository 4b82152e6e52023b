#include "platform/report/pdf_page.h"

#include "platform/report/page_fit.h"
#include "platform/report/pdf_file.h"

#include <QFont>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QRectF>
#include <QTextLayout>

#include <atomic>
#include <cmath>
#include <set>

namespace report {
namespace {

// A glyph's four hex digits at `out`.
void putHex(char *out, quint32 glyph)
{
    static const char digits[] = "0123456789ABCDEF";
    out[0] = digits[glyph >> 12 & 0xf];
    out[1] = digits[glyph >> 8 & 0xf];
    out[2] = digits[glyph >> 4 & 0xf];
    out[3] = digits[glyph & 0xf];
}

// The texts of the glyphs of a run the reader's copy gives: a glyph the
// face maps a character to stands for that character; one the shaping put
// in place of several (a ligature) for the characters left without a glyph
// of their own, in order.
std::vector<QString> textsOf(const QGlyphRun &run, const QString &text)
{
    const QList<quint32> glyphs = run.glyphIndexes();
    const std::set<quint32> inRun(glyphs.begin(), glyphs.end());
    std::map<quint32, QString> single;
    std::vector<QString> orphans; // runs of characters without a glyph in the run
    bool open = false;
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype n = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QString ch = text.mid(i, n);
        const QList<quint32> g = run.rawFont().glyphIndexesForString(ch);
        if (g.size() == 1 && inRun.count(g[0])) {
            single.try_emplace(g[0], ch);
            open = false;
        } else {
            if (!open)
                orphans.emplace_back();
            orphans.back() += ch;
            open = true;
        }
        i += n;
    }
    std::vector<QString> out;
    std::size_t orphan = 0;
    for (quint32 g : glyphs) {
        auto it = single.find(g);
        if (it != single.end())
            out.push_back(it->second);
        else
            out.push_back(orphan < orphans.size() ? orphans[orphan++] : QString());
    }
    return out;
}

std::string faceKey(const QRawFont &raw)
{
    return raw.familyName().toStdString() + '|' + raw.styleName().toStdString() + '|' + std::to_string(raw.weight()) +
           '|' + std::to_string(int(raw.style()));
}

} // namespace

PdfFaces::PdfFaces(std::function<int()> reserve) : reserve_(std::move(reserve))
{
    static std::atomic<std::uint64_t> made{0};
    serial_ = ++made;
}

PdfFaces::Face &PdfFaces::of(const QRawFont &raw)
{
    const std::string key = faceKey(raw);
    std::lock_guard lock(mutex_);
    auto it = byKey_.find(key);
    if (it != byKey_.end())
        return *it->second;
    if (!PdfFont::embeddable(raw))
        throw FaceNotEmbeddable("La fuente " + raw.familyName().toStdString() + " no se puede incluir en un PDF");
    auto face = std::unique_ptr<Face>(new Face{PdfFont(raw), reserve_(), int(faces_.size()) + 1});
    Face &made = *face;
    faces_.push_back(std::move(face));
    byKey_.emplace(key, &made);
    return made;
}

PdfPage::PdfPage(PdfFaces &faces) : faces_(faces), device_(1, 1, QImage::Format_RGB32)
{
    device_.setDotsPerMeterX(int(std::lround(measuringDpi() / 0.0254)));
    device_.setDotsPerMeterY(int(std::lround(measuringDpi() / 0.0254)));
}

double PdfPage::lineHeight(const QFont &font)
{
    // Asked for twice a page, of the same two fonts.
    for (const auto &[known, height] : heights_)
        if (known == font)
            return height;
    const double height = QFontMetricsF(font, &device_).height();
    heights_.emplace_back(font, height);
    return height;
}

void PdfPage::text(const QRectF &box, Qt::Alignment align, const std::string &s, const QFont &font, bool bold,
                   bool plain)
{
    if (s.empty())
        return;
    if (plain && placePlain(box, align, s, font.pointSizeF(), bold, run_)) {
        // Most texts are of the font of the text before.
        if (run_.font != plain_.font) {
            PdfFaces::Face *&known = plainFaces_[run_.font];
            if (!known)
                known = &faces_.of(run_.font->raw);
            plain_ = {run_.font, known, &widthsOf(*known)};
        }
        PdfFaces::Face *face = plain_.face;
        std::vector<double> &widths = *plain_.widths;
        const std::size_t count = std::size_t(run_.glyphs.size());
        for (std::size_t i = 0; i < count; ++i) {
            const quint32 g = run_.glyphs[qsizetype(i)];
            if (g < widths.size() && widths[g] < 0)
                use(*face, widths, g, QString(QChar(run_.codes[i])), run_.font->raw);
        }
        xs_.resize(count);
        for (std::size_t i = 0; i < count; ++i)
            xs_[i] = run_.x + run_.offsets[i];
        content_ += "BT\n";
        show(*face, widths, run_.font->raw.pixelSize(), run_.glyphs.constData(), xs_.data(), count, run_.y);
        content_ += "ET\n";
        return;
    }
    shaped(box, align, QString::fromStdString(s), font);
}

// As drawText lays a single line: the text layout's glyphs, the line
// centred on the box's height and aligned across it.
void PdfPage::shaped(const QRectF &box, Qt::Alignment align, const QString &text, const QFont &font)
{
    const ShapedLine &line = shapedLine(text, font);
    if (!line.valid)
        return;
    double xoff = 0;
    if (align & Qt::AlignRight)
        xoff = box.width() - line.width;
    else if (align & Qt::AlignHCenter)
        xoff = (box.width() - line.width) / 2;
    const double x = toFixed(box.x() + xoff);
    // The line's own height is rounded up to a pixel; drawText centres the unrounded one.
    const double y = toFixed(box.y() + (box.height() - line.height) / 2);
    // One text object, as a reader joins it: a run of each face in it.
    content_ += "BT\n";
    for (const QGlyphRun &run : line.runs)
        glyphRun(run, text, x, y);
    content_ += "ET\n";
}

const PdfPage::ShapedLine &PdfPage::shapedLine(const QString &text, const QFont &font)
{
    // The texts shaped are few and come back on every page (the page
    // header's filter, which starts with a blank): each is laid out once,
    // where it was laid out on each page.
    for (ShapedLine &known : shaped_)
        if (known.text == text && known.font == font)
            return known;
    if (shaped_.size() >= MaxShaped)
        shaped_.clear();
    ShapedLine made;
    made.text = text;
    made.font = font;
    QTextLayout layout(text, font, &device_);
    made.valid = layOutSingleLine(layout);
    if (made.valid) {
        const QTextLine line = layout.lineAt(0);
        made.width = line.naturalTextWidth();
        made.height = line.ascent() + line.descent();
        made.runs = line.glyphRuns();
    }
    shaped_.push_back(std::move(made));
    return shaped_.back();
}

void PdfPage::glyphRun(const QGlyphRun &run, const QString &text, double x, double y)
{
    const QList<quint32> glyphs = run.glyphIndexes();
    const QList<QPointF> positions = run.positions();
    if (glyphs.isEmpty())
        return;
    PdfFaces::Face &face = faces_.of(run.rawFont());
    std::vector<double> &widths = widthsOf(face);
    bool fresh = false;
    for (quint32 g : glyphs)
        fresh = fresh || (g < widths.size() && widths[g] < 0);
    if (fresh) {
        const std::vector<QString> texts = textsOf(run, text);
        for (qsizetype i = 0; i < glyphs.size(); ++i)
            if (glyphs[i] < widths.size() && widths[glyphs[i]] < 0)
                use(face, widths, glyphs[i], texts[std::size_t(i)], run.rawFont());
    }
    // A place of their own for glyphs the layout raised or lowered.
    for (qsizetype from = 0; from < glyphs.size();) {
        qsizetype to = from + 1;
        while (to < glyphs.size() && positions[to].y() == positions[from].y())
            ++to;
        xs_.resize(std::size_t(to - from));
        for (qsizetype i = from; i < to; ++i)
            xs_[std::size_t(i - from)] = x + positions[i].x();
        show(face, widths, run.rawFont().pixelSize(), glyphs.constData() + from, xs_.data(), std::size_t(to - from),
             y + positions[from].y());
        from = to;
    }
}

std::vector<double> &PdfPage::widthsOf(const PdfFaces::Face &face)
{
    std::vector<double> &widths = widths_[&face];
    if (widths.empty())
        widths.assign(face.font.glyphCount(), -1);
    return widths;
}

void PdfPage::use(PdfFaces::Face &face, std::vector<double> &widths, quint32 glyph, const QString &text,
                  const QRawFont &raw)
{
    widths[glyph] = face.font.use(glyph, text, raw);
}

void PdfPage::show(PdfFaces::Face &face, const std::vector<double> &widths, double size, const quint32 *glyphs,
                   const double *xs, std::size_t count, double y)
{
    std::string &c = content_;
    c += "/F";
    c += std::to_string(face.number);
    c += ' ';
    appendNumber(c, size);
    // The page's matrix turns y downwards; the text's turns it back up.
    c += " Tf\n1 0 0 -1 ";
    appendNumber(c, xs[0]);
    c += ' ';
    appendNumber(c, y);
    c += " Tm\n[<";
    // The glyphs' digits gather here between shifts and go to the content
    // in one piece: a character at a time, they were a fifth of drawing.
    char hex[256];
    std::size_t held = 0;
    // Where the reader puts the next glyph, by the widths the file states.
    double pen = xs[0];
    for (std::size_t i = 0; i < count; ++i) {
        const double shift = xs[i] - pen;
        // Shifts below a thousandth of a pixel are the rounding of the widths.
        if (std::abs(shift) > 1e-3) {
            c.append(hex, held);
            held = 0;
            c += "> ";
            appendNumber(c, -shift * 1000 / size);
            c += " <";
            pen = xs[i];
        }
        if (held + 4 > sizeof hex) {
            c.append(hex, held);
            held = 0;
        }
        putHex(hex + held, glyphs[i]);
        held += 4;
        pen += (glyphs[i] < widths.size() ? widths[glyphs[i]] : 0) * size / 1000;
    }
    c.append(hex, held);
    c += ">] TJ\n";
}

void PdfPage::clip(const QRectF &box)
{
    content_ += "q\n";
    appendNumbers(content_, {box.x(), box.y(), box.width(), box.height()});
    content_ += "re W n\n";
}

void PdfPage::unclip()
{
    content_ += "Q\n";
}

void PdfPage::line(const QPointF &from, const QPointF &to)
{
    appendNumbers(content_, {from.x(), from.y()});
    content_ += "m ";
    appendNumbers(content_, {to.x(), to.y()});
    content_ += "l S\n";
}

void PdfPage::begin(const std::string &head)
{
    content_.clear();
    content_.reserve(last_ + last_ / 8);
    content_ += head;
}

std::string PdfPage::finish(const std::string &tail)
{
    content_ += tail;
    last_ = content_.size();
    return std::move(content_);
}

} // namespace report
