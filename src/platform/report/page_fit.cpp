// Texts are measured on an image of the PDF's resolution, where the font's
// advances are those the PDF and the printer use, and turned into
// millimetres; the preview, drawing at screen size, scales the same page.
#include "platform/report/page_fit.h"

#include "platform/report/report_flow.h"
#include "platform/runtime/strings.h"

#include <QFont>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QImage>
#include <QRawFont>
#include <QString>
#include <QTextLayout>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>
#include <unordered_map>

namespace report {
namespace {

constexpr double Dpi = 300.0;
constexpr double PxPerMm = Dpi / 25.4;
constexpr double CellMargins = 1.0; // the painter leaves half a millimetre on each side
constexpr double GroupIndentMm = 4.0;

// The advances of one font. Most of a ledger's texts are amounts, dates,
// codes and voucher numbers: for a text of printable ASCII the width is the
// sum of the glyphs' advances and of each pair's kerning, taken from the font
// once, which is what the shaper gives (whole 64ths of a pixel, so the sum is
// exact). An "f" can start a ligature, and a font found in place of the
// report's may shape in other ways, so those texts, and any other, are shaped
// and kept while the same texts recur.
//
// The advances, the kerning and what the font allows are the same on every
// thread, and are taken once for the process: the PDF's pages are drawn on
// worker threads, each of which took every pair again from Qt's shaper
// though the columns had just been measured with the same texts. Each
// thread keeps its own font metrics (Qt's font engines are per thread), made
// only when a value is still missing.
class FontWidths
{
    // The "…" of a cut text takes the slot after the last ASCII character.
    static constexpr int First = 0x20, EllipsisSlot = 0x7f, Last = EllipsisSlot, Count = Last - First + 1;
    static constexpr int LastLatin = 0xff;
    static constexpr double Unknown = -1e300;

    // Set by the first thread that needs the font, under the registry's
    // lock, then only read; a value taken later (the same whoever takes it)
    // is stored as it comes.
    struct Shared
    {
        Shared()
        {
            for (auto &a : single)
                a.store(Unknown, std::memory_order_relaxed);
            for (auto &k : kerning)
                k.store(Unknown, std::memory_order_relaxed);
        }
        std::array<bool, 256> allowed{};
        bool latin = false;
        // An "f" is summed only before a character it forms no ligature with
        // (alone, or after another "f"), once a text of such pairs added up.
        std::array<bool, 256> fJoins{};
        bool fChecked = true;
        std::atomic<double> ellipsis{Unknown};
        // ASCII, "…", then U+00A0 to U+00FF (U+0080 to U+009F unused)
        std::array<std::atomic<double>, LastLatin - First + 1> single;
        std::array<std::atomic<double>, std::size_t(Count) * Count> kerning;
        std::mutex wideMutex;
        std::unordered_map<int, double> wideKerning; // pairs with a letter past ASCII
    };

public:
    // `key` tells the font and size from the report's others (as Measure keys them).
    FontWidths(const QFont &font, const QPaintDevice *device, std::pair<int, bool> key)
        : metricsFont_(font), device_(device)
    {
        static std::mutex registryMutex;
        // Never destroyed: a worker may still measure while the program ends.
        static auto *registry = new std::map<std::pair<int, bool>, std::unique_ptr<Shared>>;
        std::lock_guard lock(registryMutex);
        std::unique_ptr<Shared> &slot = (*registry)[key];
        if (!slot) {
            auto made = std::make_unique<Shared>();
            s_ = made.get();
            check(font);
            slot = std::move(made);
        }
        s_ = slot.get();
    }

    const QFontMetricsF &metrics()
    {
        if (!metrics_)
            metrics_.emplace(metricsFont_, device_);
        return *metrics_;
    }

private:
    // What the font allows to be summed instead of shaped.
    void check(const QFont &font)
    {
        Shared &s = *s_;
        for (int c = First; c < EllipsisSlot; ++c)
            s.allowed[std::size_t(c)] = c != 'f';
        // A font whose texts are not the sum of their pairs keeps the shaper
        // for everything but numbers and dates.
        for (const char *probe : {"Factura de venta 0001-00000185B", "AVATAR WAVE Ty Yo LT P. V. To Tw",
                                  "Nota de credito N/C (anulada) 12,50% x 3", "{[<@#$&*+=>]} ~^_|\\'\"`!?;",
                                  "The quick brown ox jumps over the lazy dog, QUICK BROWN"}) {
            if (!offsets(probe, scratch_) ||
                scratch_.back() != metrics().horizontalAdvance(QString::fromLatin1(probe))) {
                for (int c = First; c < EllipsisSlot; ++c)
                    s.allowed[std::size_t(c)] =
                        std::string_view("0123456789.,-/: ").find(char(c)) != std::string_view::npos;
                return;
            }
        }
        // Widths alone (not the glyphs' places, which the painter needs per
        // byte) also add up for the letters of Latin-1 past ASCII and for an
        // "f" before a character it forms no ligature with: a ledger's
        // details are full of "crédito" and "proforma". Both are checked on
        // sample texts as above, and "f" before every character for a
        // ligature ("ff", which may begin a longer one, is always shaped).
        s.latin = true;
        for (const char *probe :
             {"Nota de crédito Ñandú Güemes ª º ° ¿¡ «» ½ ÷ × ÿ", "ÁÉÍÓÚ áéíóú ÀÈÌÒÙ àèìòù ç Ç ß"}) {
            double w = 0;
            if (!summed(probe, w) || w != metrics().horizontalAdvance(QString::fromUtf8(probe))) {
                s.latin = false;
                return;
            }
        }
        QTextLayout layout;
        layout.setFont(font);
        for (int c = First; c < EllipsisSlot; ++c) {
            const QString text = QString("f") + QChar(c);
            layout.setText(text);
            layout.beginLayout();
            layout.createLine();
            layout.endLayout();
            qsizetype glyphs = 0;
            for (const QGlyphRun &run : layout.glyphRuns())
                glyphs += run.glyphIndexes().size();
            s.fJoins[std::size_t(c)] = glyphs != text.size();
        }
        double w = 0;
        const char *probe = "of Oferta proforma f. f, f f fo fa fe fr Efectivo";
        s.fChecked = summed(probe, w) && w == metrics().horizontalAdvance(QString::fromUtf8(probe));
    }

public:
    // The pen position of each glyph of a plain text from its start, and
    // after the last one the text's width; false for any other text. With
    // `cut`, the text may end in the "…" of a cut text.
    bool offsets(const std::string &text, std::vector<double> &out, bool cut = false)
    {
        out.clear();
        const bool ellipsis = cut && text.size() > Ellipsis.size() &&
                              std::string_view(text).substr(text.size() - Ellipsis.size()) == Ellipsis;
        const std::string_view plain = std::string_view(text).substr(0, text.size() - (ellipsis ? Ellipsis.size() : 0));
        for (char c : plain)
            if (!s_->allowed[std::size_t(static_cast<unsigned char>(c))])
                return false;
        int previous = -1;
        double x = 0;
        auto place = [&](int c) {
            if (previous >= 0)
                x += kerning(previous, c);
            out.push_back(x);
            x += advance(c);
            previous = c;
        };
        for (char ch : plain)
            place(static_cast<unsigned char>(ch));
        if (ellipsis)
            place(EllipsisSlot);
        out.push_back(x);
        return true;
    }

    // The width offsets() ends with, summed in the same order without
    // keeping each glyph's place: the column widths only measure.
    bool plainWidth(std::string_view text, double &width)
    {
        for (char c : text)
            if (!s_->allowed[std::size_t(static_cast<unsigned char>(c))])
                return false;
        int previous = -1;
        double x = 0;
        for (char ch : text) {
            const int c = static_cast<unsigned char>(ch);
            if (previous >= 0)
                x += kerning(previous, c);
            x += advance(c);
            previous = c;
        }
        width = x;
        return true;
    }

    // A plain text cut to `room` pixels as Qt's right eliding cuts it: the
    // longest start whose glyphs (each with its kerning to the next) stay
    // under the room less the ellipsis, then "…"; the whole text where it
    // fits. False for any other text, or a font without "…".
    bool elided(const std::string &text, double room, std::string &out)
    {
        // Each glyph's first byte: one per glyph for ASCII, two for a letter
        // of Latin-1 past it.
        std::size_t glyphs = text.size();
        bool wide = false;
        if (!offsets(text, scratch_)) {
            double w = 0;
            scratch_.clear();
            codes_.clear();
            if (!s_->latin || !summed(text, w, &scratch_, &codes_))
                return false;
            scratch_.push_back(w);
            glyphs = codes_.size();
            wide = true;
        }
        double ellipsis = s_->ellipsis.load(std::memory_order_relaxed);
        if (ellipsis == Unknown) {
            const QString e(QChar(0x2026));
            ellipsis = QRawFont::fromFont(metricsFont_).supportsCharacter(e.at(0)) ? metrics().horizontalAdvance(e) : 0;
            s_->ellipsis.store(ellipsis, std::memory_order_relaxed);
        }
        if (ellipsis <= 0)
            return false;
        const double available = std::trunc(room * 64) / 64;
        if (scratch_.back() <= available || glyphs <= 1) {
            out = text;
            return true;
        }
        const double left = available - ellipsis;
        if (left < 0) {
            out.clear();
            return true;
        }
        std::size_t pos = 0, next = 0;
        do {
            pos = next++;
        } while (next < glyphs && scratch_[next] < left);
        std::size_t bytes = pos;
        if (wide) {
            bytes = 0;
            for (std::size_t i = 0; i < pos; ++i)
                bytes += codes_[i] < 0x80 ? 1 : 2;
        }
        out.assign(text, 0, bytes);
        out += "\u2026";
        return true;
    }

    double width(const std::string &text)
    {
        if (double w = 0; plainWidth(text, w))
            return w;
        if (double w = 0; s_->latin && summed(text, w))
            return w;
        auto it = shaped_.find(text);
        if (it != shaped_.end())
            return it->second;
        // Bounded: a report of unique descriptions must not keep them all.
        if (shaped_.size() >= MaxShaped)
            shaped_.clear();
        const double w = metrics().horizontalAdvance(QString::fromStdString(text));
        shaped_.emplace(text, w);
        return w;
    }

private:
    // The width of a text of printable Latin-1 (UTF-8), as the sum of its
    // characters' advances and pairs' kerning; false for any other text.
    // With `at`, each character's pen position from the text's start, and
    // with `codes` the character, are added to them.
    bool summed(std::string_view text, double &width, std::vector<double> *at = nullptr,
                std::vector<char16_t> *codes = nullptr)
    {
        const auto *p = reinterpret_cast<const unsigned char *>(text.data());
        const auto *end = p + text.size();
        int previous = -1;
        double x = 0;
        while (p < end) {
            int c = *p++;
            if (c >= 0x80) {
                // Two bytes from U+00A0 to U+00FF; anything else is shaped.
                if ((c != 0xC2 && c != 0xC3) || p == end || (*p & 0xC0) != 0x80)
                    return false;
                c = ((c & 0x1F) << 6) | (*p++ & 0x3F);
                if (c < 0xA0 || c == 0xAD) // the soft hyphen shows only where a line breaks
                    return false;
            } else if (!s_->allowed[std::size_t(c)] && c != 'f') {
                return false;
            }
            if (previous == 'f' && (!s_->fChecked || c == 'f' || c >= 0x80 || s_->fJoins[std::size_t(c)]))
                return false;
            if (previous >= 0)
                x += previous < 0x80 && c < 0x80 ? kerning(previous, c) : wideKerning(previous, c);
            if (at) {
                at->push_back(x);
                codes->push_back(char16_t(c));
            }
            x += advance(c);
            previous = c;
        }
        width = x;
        return true;
    }

public:
    // As offsets() with `cut`, also for the texts whose widths are summed
    // (letters of Latin-1 past ASCII, an "f" before a character it forms no
    // ligature with), with each glyph's character in `codes` ("…" as itself).
    bool placed(const std::string &text, std::vector<double> &out, std::vector<char16_t> &codes)
    {
        codes.clear();
        if (offsets(text, out, true)) {
            for (std::size_t i = 0; i + 1 < out.size(); ++i)
                codes.push_back(static_cast<unsigned char>(text[i]));
            if (!codes.empty() && codes.back() >= 0x80)
                codes.back() = u'\u2026';
            return true;
        }
        out.clear();
        if (!s_->latin)
            return false;
        const bool ellipsis =
            text.size() > Ellipsis.size() && std::string_view(text).substr(text.size() - Ellipsis.size()) == Ellipsis;
        const std::string_view plain = std::string_view(text).substr(0, text.size() - (ellipsis ? Ellipsis.size() : 0));
        double x = 0;
        if (!summed(plain, x, &out, &codes))
            return false;
        if (ellipsis) {
            const int previous = codes.empty() ? -1 : codes.back();
            if (previous == 'f')
                return false;
            if (previous >= 0)
                x += previous < 0x80 ? kerning(previous, EllipsisSlot) : wideKerning(previous, EllipsisSlot);
            out.push_back(x);
            codes.push_back(u'\u2026');
            x += advance(EllipsisSlot);
        }
        out.push_back(x);
        return true;
    }

private:
    // Kept by the thread in front of the shared pairs, which take a lock.
    double wideKerning(int a, int b)
    {
        auto [it, fresh] = wideKerning_.try_emplace(a << 8 | b, 0.0);
        if (fresh) {
            std::lock_guard lock(s_->wideMutex);
            auto [shared, missing] = s_->wideKerning.try_emplace(a << 8 | b, 0.0);
            if (missing)
                shared->second = metrics().horizontalAdvance(QString(charOf(a)) + charOf(b)) - advance(a) - advance(b);
            it->second = shared->second;
        }
        return it->second;
    }

    static constexpr std::string_view Ellipsis = "\u2026";

    static QChar charOf(int c) { return c == EllipsisSlot ? QChar(0x2026) : QChar(c); }
    static constexpr std::size_t MaxShaped = 1 << 16;

    // Read for every character of every text: the value kept, inline; the
    // first time, taken from the font apart. Two threads missing the same
    // value both take it, and store the same.
    double advance(int c)
    {
        const double a = s_->single[std::size_t(c - First)].load(std::memory_order_relaxed);
        return a != Unknown ? a : takeAdvance(c);
    }

    double kerning(int a, int b)
    {
        const double k = s_->kerning[std::size_t((a - First) * Count + (b - First))].load(std::memory_order_relaxed);
        return k != Unknown ? k : takeKerning(a, b);
    }

    [[gnu::noinline]] double takeAdvance(int c)
    {
        const double a = metrics().horizontalAdvance(QString(charOf(c)));
        s_->single[std::size_t(c - First)].store(a, std::memory_order_relaxed);
        return a;
    }

    [[gnu::noinline]] double takeKerning(int a, int b)
    {
        const double k = metrics().horizontalAdvance(QString(charOf(a)) + charOf(b)) - advance(a) - advance(b);
        s_->kerning[std::size_t((a - First) * Count + (b - First))].store(k, std::memory_order_relaxed);
        return k;
    }

    Shared *s_ = nullptr;
    QFont metricsFont_;
    const QPaintDevice *device_;
    std::optional<QFontMetricsF> metrics_;
    std::vector<double> scratch_;
    std::vector<char16_t> codes_;
    std::unordered_map<int, double> wideKerning_;
    std::unordered_map<std::string, double> shaped_;
};

// One per thread: the PDF's pages are drawn on worker threads, each with
// its own fonts and kept widths (Qt's font engines are per thread as well).
class Measure
{
public:
    static Measure &instance()
    {
        thread_local Measure m;
        return m;
    }

    FontWidths &font(double points, bool bold)
    {
        // Asked for every text, mostly of the font asked for last.
        if (last_ && points == lastPoints_ && bold == lastBold_)
            return *last_;
        const auto key = std::make_pair(int(std::lround(points * 100)), bold);
        auto it = cache_.find(key);
        if (it == cache_.end())
            it = cache_.emplace(key, std::make_unique<FontWidths>(reportFont(points, bold), &device_, key)).first;
        last_ = it->second.get();
        lastPoints_ = points;
        lastBold_ = bold;
        return *last_;
    }

    const QFontMetricsF &metrics(double points, bool bold) { return font(points, bold).metrics(); }

private:
    Measure() : device_(1, 1, QImage::Format_RGB32)
    {
        device_.setDotsPerMeterX(int(std::lround(Dpi / 0.0254)));
        device_.setDotsPerMeterY(int(std::lround(Dpi / 0.0254)));
    }

    QImage device_;
    std::map<std::pair<int, bool>, std::unique_ptr<FontWidths>> cache_;
    FontWidths *last_ = nullptr;
    double lastPoints_ = 0;
    bool lastBold_ = false;
};

double widthMm(const std::string &text, double points, bool bold)
{
    return Measure::instance().font(points, bold).width(text) / PxPerMm;
}

bool spansPage(LineKind k)
{
    return k == LineKind::GroupHeader || k == LineKind::Title;
}

bool runsOver(const Line &line)
{
    return isTotalLine(line) || line.kind == LineKind::BroughtForward;
}

bool isWholeValue(const rt::Variant &v)
{
    switch (v.type()) {
    case rt::VarType::Boolean:
    case rt::VarType::Byte:
    case rt::VarType::Integer:
    case rt::VarType::Long:
    case rt::VarType::LongLong:
    case rt::VarType::Currency:
    case rt::VarType::Decimal:
    case rt::VarType::Single:
    case rt::VarType::Double:
    case rt::VarType::Date:
        return true;
    default:
        return false;
    }
}

const std::vector<ColumnLayout> *columnsOf(const RenderedDocument &doc, int layout)
{
    if (doc.layouts.empty())
        return nullptr;
    return &doc.layouts[std::size_t(std::clamp(layout, 0, int(doc.layouts.size()) - 1))].columns;
}

// A heading, a figure, a date, and the text of a column that names a document
// (a voucher's number). A total's label standing in such a column is a label,
// not the column's text.
bool isWhole(const std::vector<ColumnLayout> *cols, const Line &line, std::size_t i)
{
    if (line.kind == LineKind::Headings || (i < line.values.size() && isWholeValue(line.values[i])))
        return true;
    return cols && i < cols->size() && (*cols)[i].whole && !runsOver(line);
}

// The part of a label that is printed whole: the group's key (an account code,
// a voucher's number) that the line carries as the label's value, where the
// label shows it. Empty for any other cell.
std::string keptPart(const Line &line, std::size_t i, const std::string &text)
{
    if ((!runsOver(line) && line.kind != LineKind::GroupHeader) || i >= line.values.size() ||
        !line.values[i].isString())
        return {};
    std::string key = rt::Trim(line.values[i].str());
    return !key.empty() && text.find(key) != std::string::npos ? key : std::string();
}

std::string textAt(const Line &line, std::size_t i)
{
    return i < line.texts.size() ? line.texts[i] : std::string();
}

// `text` cut at its end to `roomMm`, ending in "…"; whole where it fits, empty
// where not even "…" does.
std::string cutTo(const std::string &text, double roomMm, double points, bool bold)
{
    if (text.empty())
        return text;
    std::string cut;
    if (Measure::instance().font(points, bold).elided(text, roomMm * PxPerMm, cut))
        return cut;
    return Measure::instance()
        .metrics(points, bold)
        .elidedText(QString::fromStdString(text), Qt::ElideRight, std::max(0.0, roomMm) * PxPerMm)
        .toStdString();
}

// A label too wide for its room, cut around the part it keeps whole: the
// text after that part first ("Total 110301001 Sanitarios Ju…"), then the
// text before it ("Saldo Sanitar…110301001"); where the kept part alone is
// too wide, it is drawn smaller.
void cutAround(CellPlan &p, const std::string &kept, double room, double points, bool bold)
{
    const std::size_t at = p.text.find(kept);
    const std::string before = p.text.substr(0, at), after = p.text.substr(at + kept.size());
    const double head = widthMm(before + kept, points, bold);
    if (head <= room) {
        p.text = before + kept + cutTo(after, room - head, points, bold);
        return;
    }
    const double keptMm = widthMm(kept, points, bold);
    if (keptMm > room) {
        p.text = kept;
        p.fontScale = room / keptMm;
        return;
    }
    p.text = cutTo(before, room - keptMm, points, bold) + kept;
}

void settle(CellPlan &p, double points, bool bold, const std::string &kept = {})
{
    if (p.text.empty())
        return;
    p.neededMm = widthMm(p.text, points, bold) + CellMargins;
    p.fits = p.neededMm <= p.width + 1e-6;
    if (p.fits)
        return;
    const double room = std::max(0.0, p.width - CellMargins);
    if (p.whole) {
        p.fontScale = room / (p.neededMm - CellMargins);
        return;
    }
    if (!kept.empty()) {
        cutAround(p, kept, room, points, bold);
        return;
    }
    p.text = cutTo(p.text, room, points, bold);
}

} // namespace

bool canMeasureText()
{
    return qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr;
}

double measuringDpi()
{
    return Dpi;
}

bool plainGlyphOffsets(const std::string &text, double points, bool bold, std::vector<double> &offsets,
                       std::vector<char16_t> &codes)
{
    return Measure::instance().font(points, bold).placed(text, offsets, codes);
}

QFont reportFont(double points, bool bold)
{
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

bool isBoldLine(LineKind k)
{
    return k == LineKind::Headings || k == LineKind::GroupHeader || k == LineKind::GroupFooter ||
           k == LineKind::ReportFooter || k == LineKind::Title || k == LineKind::SummaryTotal ||
           k == LineKind::BroughtForward;
}

double printableWidthMm(const RenderedDocument &document)
{
    return document.landscape ? 277.0 : 190.0;
}

std::vector<CellPlan> lineCells(const RenderedDocument &document, const Line &line, double widthMm)
{
    std::vector<CellPlan> out;
    if (line.kind == LineKind::PageHeader)
        return out;
    if (spansPage(line.kind)) {
        CellPlan p;
        p.x = line.level * GroupIndentMm;
        p.width = std::max(0.0, widthMm - p.x);
        p.text = textAt(line, 0);
        out.push_back(std::move(p));
        return out;
    }
    const std::vector<ColumnLayout> *cols = columnsOf(document, line.layout);
    if (!cols)
        return out;
    double total = 0;
    for (const ColumnLayout &c : *cols)
        total += c.width;
    const double scale = total > widthMm && total > 0 ? widthMm / total : 1.0;
    out.reserve(cols->size());
    double x = 0;
    for (const ColumnLayout &c : *cols) {
        CellPlan p;
        p.x = x;
        p.width = c.width * scale;
        x += p.width;
        out.push_back(p);
    }
    for (std::size_t i = 0; i < out.size(); ++i) {
        CellPlan &p = out[i];
        p.text = textAt(line, i);
        p.whole = isWhole(cols, line, i);
        // A total's label ("Total 110301001") and a balance's ("Saldo
        // anterior") run on over the empty columns after them; nothing else
        // leaves its cell.
        if (!p.whole && runsOver(line) && (*cols)[i].align == ColumnLayout::Align::Left)
            for (std::size_t j = i + 1; j < out.size() && textAt(line, j).empty(); ++j)
                p.width = out[j].x + out[j].width - p.x;
    }
    return out;
}

std::vector<CellPlan> planLine(const RenderedDocument &document, const Line &line, double widthMm)
{
    std::vector<CellPlan> out = lineCells(document, line, widthMm);
    const bool bold = isBoldLine(line.kind);
    for (std::size_t i = 0; i < out.size(); ++i)
        settle(out[i], document.fontSize, bold, keptPart(line, i, out[i].text));
    return out;
}

std::vector<UnfitField> unfitFields(const RenderedDocument &document, std::size_t index)
{
    std::vector<UnfitField> out;
    if (index >= pageCount(document))
        return out;
    Page scratch;
    const Page &page = pageAt(document, index, scratch);
    for (std::size_t l = 0; l < page.lines.size(); ++l) {
        const Line &line = page.lines[l];
        const std::vector<CellPlan> cells = planLine(document, line, printableWidthMm(document));
        for (std::size_t c = 0; c < cells.size(); ++c) {
            if (cells[c].fits)
                continue;
            UnfitField u;
            u.line = l;
            u.column = c;
            u.kind = line.kind;
            u.whole = cells[c].whole;
            u.text = textAt(line, c);
            u.neededMm = cells[c].neededMm;
            u.availableMm = cells[c].width;
            out.push_back(std::move(u));
        }
    }
    return out;
}

ColumnFit::ColumnFit(double points, double marginsMm) : points_(points), margins_(marginsMm) {}

ColumnFit::ColumnFit(double points) : ColumnFit(points, CellMargins) {}

void ColumnFit::measure(const Line &line)
{
    if (line.kind == LineKind::PageHeader || spansPage(line.kind) || line.kind == LineKind::Headings || line.layout < 0)
        return;
    const std::size_t k = std::size_t(line.layout);
    if (whole_.size() <= k) {
        whole_.resize(k + 1);
        cut_.resize(k + 1);
    }
    const bool bold = isBoldLine(line.kind);
    for (std::size_t i = 0; i < line.texts.size(); ++i) {
        if (line.texts[i].empty())
            continue;
        // The columns that name documents are known when the widths are
        // applied: their texts are measured here as texts that may be cut.
        const bool w = isWhole(nullptr, line, i);
        if (!w && runsOver(line)) {
            std::size_t end = i + 1;
            while (end < line.texts.size() && line.texts[end].empty())
                ++end;
            if (labels_.size() <= k)
                labels_.resize(k + 1);
            double &widest = labels_[k][{i, end < line.texts.size() ? end : std::string::npos}];
            widest = std::max(widest, widthMm(line.texts[i], points_, bold) + margins_);
            continue;
        }
        const double need = widthMm(line.texts[i], points_, bold) + margins_;
        std::vector<double> &widest = w ? whole_[k] : cut_[k];
        if (widest.size() <= i)
            widest.resize(i + 1, 0.0);
        widest[i] = std::max(widest[i], need);
    }
}

void fitColumns(RenderedDocument &document)
{
    ColumnFit fit(document.fontSize);
    Page scratch;
    for (std::size_t p = 0; p < pageCount(document); ++p)
        for (const Line &line : pageAt(document, p, scratch).lines)
            fit.measure(line);
    fit.apply(document);
}

void ColumnFit::apply(RenderedDocument &document) const
{
    const double points = points_;
    const std::size_t n = document.layouts.size();
    // Per layout and column: the widest whole text, and the widest text that
    // may be cut (total labels left out: they run over empty cells).
    std::vector<std::vector<double>> whole(n), cut(n);
    for (std::size_t k = 0; k < n; ++k) {
        const auto &cols = document.layouts[k].columns;
        whole[k].assign(cols.size(), 0.0);
        cut[k].assign(cols.size(), 0.0);
        for (std::size_t i = 0; i < cols.size(); ++i) {
            if (!cols[i].heading.empty())
                whole[k][i] = widthMm(cols[i].heading, points, true) + margins_;
            if (k < whole_.size() && i < whole_[k].size())
                whole[k][i] = std::max(whole[k][i], whole_[k][i]);
            // A column that names documents is as wide as its widest text.
            if (k < cut_.size() && i < cut_[k].size()) {
                double &widest = cols[i].whole ? whole[k][i] : cut[k][i];
                widest = std::max(widest, cut_[k][i]);
            }
        }
    }
    for (std::size_t k = 0; k < n; ++k) {
        auto &cols = document.layouts[k].columns;
        // Room for rounding each width up below.
        const double page = printableWidthMm(document) - 0.1 * double(cols.size());
        std::vector<double> w(cols.size()), floor(cols.size());
        double sum = 0;
        for (std::size_t i = 0; i < cols.size(); ++i) {
            w[i] = std::max(cols[i].width, whole[k][i]);
            floor[i] = cut[k][i] > 0 ? std::max(whole[k][i], cols[i].width / 2) : w[i];
            sum += w[i];
        }
        if (sum > page) {
            double slack = 0;
            for (std::size_t i = 0; i < w.size(); ++i)
                slack += w[i] - floor[i];
            const double take = slack > 0 ? std::min(1.0, (sum - page) / slack) : 0.0;
            sum = 0;
            for (std::size_t i = 0; i < w.size(); ++i) {
                w[i] -= (w[i] - floor[i]) * take;
                sum += w[i];
            }
        } else {
            // A total's label runs over the empty cells after its own: those
            // columns are widened together, in proportion, until it is whole
            // or the page is full.
            if (k < labels_.size())
                for (const auto &[run, need] : labels_[k]) {
                    const std::size_t from = run.first, to = std::min(run.second, cols.size());
                    if (from >= to || cols[from].align != ColumnLayout::Align::Left)
                        continue;
                    double have = 0;
                    for (std::size_t i = from; i < to; ++i)
                        have += w[i];
                    const double extra = std::min(need - have, page - sum);
                    if (extra <= 0 || have <= 0)
                        continue;
                    for (std::size_t i = from; i < to; ++i)
                        w[i] += extra * w[i] / have;
                    sum += extra;
                }
            double short_ = 0;
            for (std::size_t i = 0; i < w.size(); ++i)
                short_ += std::max(0.0, cut[k][i] - w[i]);
            const double give = short_ > 0 ? std::min(1.0, (page - sum) / short_) : 0.0;
            for (std::size_t i = 0; i < w.size(); ++i)
                w[i] += std::max(0.0, cut[k][i] - w[i]) * give;
        }
        // Rounded up to a tenth of a millimetre: the saved file stays readable
        // and a column is never narrower than its widest value.
        for (std::size_t i = 0; i < cols.size(); ++i)
            cols[i].width = std::ceil(w[i] * 10 - 1e-6) / 10;
    }
}

bool layOutSingleLine(QTextLayout &layout)
{
    QTextOption option(Qt::AlignLeft);
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    if (line.isValid())
        line.setLineWidth(1e7);
    layout.endLayout();
    return line.isValid();
}

} // namespace report
