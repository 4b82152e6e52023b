#include "platform/report/pdf_font.h"

#include "platform/report/pdf_file.h"

#include <QList>
#include <QPointF>
#include <QRawFont>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>

namespace report {
namespace {

// The face's tables that a PDF reader needs to draw its glyphs ("cmap" and
// "OS/2" for readers that look at them anyway); names, glyph names and
// layout tables stay out.
const char *const Kept[] = {"head", "hhea", "hmtx", "maxp", "cvt ", "fpgm", "prep", "cmap", "OS/2"};

unsigned u16(const QByteArray &t, int at)
{
    if (at + 2 > t.size())
        return 0;
    return unsigned(static_cast<unsigned char>(t[at])) << 8 | static_cast<unsigned char>(t[at + 1]);
}

int i16(const QByteArray &t, int at)
{
    return static_cast<std::int16_t>(u16(t, at));
}

std::uint32_t u32(const QByteArray &t, int at)
{
    return std::uint32_t(u16(t, at)) << 16 | u16(t, at + 2);
}

void put16(std::string &out, unsigned v)
{
    out += char(v >> 8 & 0xff);
    out += char(v & 0xff);
}

void put32(std::string &out, std::uint32_t v)
{
    put16(out, v >> 16);
    put16(out, v & 0xffff);
}

std::uint32_t checksum(std::string_view data)
{
    std::uint32_t sum = 0;
    for (std::size_t i = 0; i < data.size(); i += 4) {
        std::uint32_t word = 0;
        for (std::size_t b = 0; b < 4; ++b)
            word = word << 8 | (i + b < data.size() ? static_cast<unsigned char>(data[i + b]) : 0u);
        sum += word;
    }
    return sum;
}

void pad4(std::string &out)
{
    while (out.size() % 4)
        out += '\0';
}

// Composite glyph flags.
constexpr unsigned ArgsAreWords = 0x0001, HaveScale = 0x0008, MoreComponents = 0x0020, HaveXYScale = 0x0040,
                   HaveTwoByTwo = 0x0080;

} // namespace

bool PdfFont::embeddable(const QRawFont &raw)
{
    return raw.isValid() && !raw.fontTable("glyf").isEmpty() && !raw.fontTable("loca").isEmpty() &&
           raw.fontTable("head").size() >= 54 && raw.fontTable("hhea").size() >= 36 &&
           raw.fontTable("maxp").size() >= 6 && !raw.fontTable("hmtx").isEmpty();
}

PdfFont::PdfFont(const QRawFont &raw)
    : pixelSize_(raw.pixelSize()), family_(raw.familyName().toStdString()), style_(raw.styleName().toStdString())
{
    for (const char *tag : Kept)
        if (QByteArray t = raw.fontTable(tag); !t.isEmpty())
            tables_[tag] = t;
    tables_["glyf"] = raw.fontTable("glyf");
    tables_["loca"] = raw.fontTable("loca");
    tables_["name"] = raw.fontTable("name");
    const QByteArray &head = tables_["head"];
    unitsPerEm_ = std::max(16u, u16(head, 18));
    numGlyphs_ = int(u16(tables_["maxp"], 4));
    const QByteArray &hmtx = tables_["hmtx"];
    const int metrics = std::max(1, int(u16(tables_["hhea"], 34)));
    advances_.resize(std::size_t(numGlyphs_));
    for (int g = 0; g < numGlyphs_; ++g)
        advances_[std::size_t(g)] = std::uint16_t(u16(hmtx, 4 * std::min(g, metrics - 1)));
    // Kept to the four decimals the file writes, so that a page placing
    // glyphs by these widths agrees with the reader to the last one.
    // Replaced by the layout's advance when a glyph is first used.
    widths_.resize(advances_.size());
    for (std::size_t g = 0; g < advances_.size(); ++g)
        widths_[g] = std::round(advances_[g] * 1000.0 / unitsPerEm_ * 10000) / 10000;
}

double PdfFont::advance(std::uint32_t glyph) const
{
    std::lock_guard lock(mutex_);
    return glyph < widths_.size() ? widths_[glyph] : 0;
}

double PdfFont::use(std::uint32_t glyph, const QString &text, const QRawFont &raw)
{
    std::lock_guard lock(mutex_);
    if (glyph >= widths_.size())
        return 0;
    if (used_.try_emplace(glyph, text).second) {
        // The advance the text layout gives the glyph at the size first used
        // (whole 64ths of a pixel), so that texts at that size follow their
        // glyphs without a shift between each two. A raw font belongs to the
        // thread that made it: the caller's, at that size.
        QRawFont sized = raw;
        if (sized.pixelSize() != pixelSize_)
            sized.setPixelSize(pixelSize_);
        const QList<QPointF> advance = sized.advancesForGlyphIndexes(QList<quint32>{glyph});
        if (advance.size() == 1 && pixelSize_ > 0)
            widths_[glyph] = std::round(advance[0].x() / pixelSize_ * 1000 * 10000) / 10000;
    }
    return widths_[glyph];
}

std::string PdfFont::subset(const std::vector<std::uint32_t> &glyphs) const
{
    const QByteArray &loca = tables_.at("loca");
    const QByteArray &glyf = tables_.at("glyf");
    const bool longLoca = i16(tables_.at("head"), 50) == 1;
    auto span = [&](std::uint32_t g, int &from, int &to) {
        from = longLoca ? int(u32(loca, int(g) * 4)) : int(u16(loca, int(g) * 2)) * 2;
        to = longLoca ? int(u32(loca, int(g) * 4 + 4)) : int(u16(loca, int(g) * 2 + 2)) * 2;
        from = std::clamp(from, 0, int(glyf.size()));
        to = std::clamp(to, from, int(glyf.size()));
    };

    // The used glyphs and, for a composite one, its components.
    std::set<std::uint32_t> keep{0};
    std::vector<std::uint32_t> pending(glyphs.begin(), glyphs.end());
    while (!pending.empty()) {
        const std::uint32_t g = pending.back();
        pending.pop_back();
        if (g >= std::uint32_t(numGlyphs_) || !keep.insert(g).second)
            continue;
        int from, to;
        span(g, from, to);
        if (to - from < 10 || i16(glyf, from) >= 0)
            continue;
        int at = from + 10;
        for (unsigned flags = MoreComponents; (flags & MoreComponents) && at + 4 <= to;) {
            flags = u16(glyf, at);
            pending.push_back(u16(glyf, at + 2));
            at += 4 + ((flags & ArgsAreWords) ? 4 : 2);
            at += (flags & HaveScale) ? 2 : (flags & HaveXYScale) ? 4 : (flags & HaveTwoByTwo) ? 8 : 0;
        }
    }
    std::map<std::string, std::string> out;
    for (const auto &[tag, data] : tables_)
        if (tag != "glyf" && tag != "loca" && tag != "name")
            out[tag] = data.toStdString();
    std::string newGlyf, newLoca;
    for (int g = 0; g < numGlyphs_; ++g) {
        put32(newLoca, std::uint32_t(newGlyf.size()));
        if (keep.count(std::uint32_t(g))) {
            int from, to;
            span(std::uint32_t(g), from, to);
            newGlyf.append(glyf.constData() + from, std::size_t(to - from));
            pad4(newGlyf);
        }
    }
    put32(newLoca, std::uint32_t(newGlyf.size()));
    out["glyf"] = std::move(newGlyf);
    out["loca"] = std::move(newLoca);
    std::string &head = out["head"];
    head[50] = 0; // the offsets above are long ones
    head[51] = 1;
    for (int i = 8; i < 12; ++i)
        head[std::size_t(i)] = 0; // the file's checksum, set once it is whole

    // The file: its header, the table directory by tag, the tables.
    const unsigned count = unsigned(out.size());
    unsigned power = 1, log = 0;
    while (power * 2 <= count) {
        power *= 2;
        ++log;
    }
    std::string file;
    put32(file, 0x00010000);
    put16(file, count);
    put16(file, power * 16);
    put16(file, log);
    put16(file, count * 16 - power * 16);
    std::uint32_t offset = 12 + 16 * count;
    std::size_t headAt = 0;
    for (const auto &[tag, data] : out) {
        file += tag;
        put32(file, checksum(data));
        put32(file, offset);
        put32(file, std::uint32_t(data.size()));
        if (tag == "head")
            headAt = offset;
        offset += std::uint32_t((data.size() + 3) / 4 * 4);
    }
    for (const auto &[tag, data] : out) {
        file += data;
        pad4(file);
    }
    const std::uint32_t adjust = 0xB1B0AFBAu - checksum(file);
    for (int i = 0; i < 4; ++i)
        file[headAt + 8 + std::size_t(i)] = char(adjust >> (24 - 8 * i) & 0xff);
    return file;
}

std::string PdfFont::postScriptName() const
{
    // Name record 6 in Windows' Unicode or Macintosh's Roman encoding.
    const QByteArray &name = tables_.count("name") ? tables_.at("name") : QByteArray();
    const unsigned count = u16(name, 2), strings = u16(name, 4);
    for (unsigned i = 0; i < count; ++i) {
        const int r = 6 + int(i) * 12;
        const unsigned platform = u16(name, r), nameId = u16(name, r + 6), length = u16(name, r + 8);
        const int at = int(strings + u16(name, r + 10));
        if (nameId != 6 || at + int(length) > name.size() || length == 0)
            continue;
        std::string s;
        if (platform == 3 || platform == 0) {
            for (unsigned k = 0; k + 1 < length; k += 2)
                s += char(u16(name, at + int(k)) & 0x7f);
        } else if (platform == 1) {
            s.assign(name.constData() + at, length);
        }
        if (!s.empty())
            return s;
    }
    std::string s = family_ + "-" + style_;
    s.erase(std::remove(s.begin(), s.end(), ' '), s.end());
    return s;
}

void PdfFont::write(PdfFile &file, int id, const std::string &tag) const
{
    const int cid = file.reserve(), descriptor = file.reserve(), program = file.reserve(), unicode = file.reserve();
    const std::string name = "/" + pdfName(tag + "+" + postScriptName());
    const double scale = 1000.0 / unitsPerEm_;
    auto scaled = [&](int units) {
        std::string s;
        appendNumber(s, units * scale);
        return s;
    };

    std::vector<std::uint32_t> glyphs;
    for (const auto &[glyph, text] : used_)
        glyphs.push_back(glyph);

    file.object(id, "<< /Type /Font /Subtype /Type0 /BaseFont " + name + " /Encoding /Identity-H /DescendantFonts [" +
                        std::to_string(cid) + " 0 R] /ToUnicode " + std::to_string(unicode) + " 0 R >>");

    std::string widths;
    for (std::size_t i = 0; i < glyphs.size();) {
        widths += std::to_string(glyphs[i]) + " [";
        std::size_t j = i;
        do {
            if (j > i)
                widths += ' ';
            appendNumber(widths, advance(glyphs[j]));
            ++j;
        } while (j < glyphs.size() && glyphs[j] == glyphs[j - 1] + 1);
        widths += "] ";
        i = j;
    }
    file.object(cid, "<< /Type /Font /Subtype /CIDFontType2 /BaseFont " + name +
                         " /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >> /FontDescriptor " +
                         std::to_string(descriptor) + " 0 R /CIDToGIDMap /Identity /W [" + widths + "] >>");

    const QByteArray &head = tables_.at("head");
    const QByteArray &hhea = tables_.at("hhea");
    const QByteArray os2 = tables_.count("OS/2") ? tables_.at("OS/2") : QByteArray();
    const int ascent = i16(hhea, 4), descent = i16(hhea, 6);
    const int capHeight = u16(os2, 0) >= 2 && os2.size() >= 90 ? i16(os2, 88) : ascent;
    const bool italic = style_.find("Italic") != std::string::npos || style_.find("Oblique") != std::string::npos;
    file.object(descriptor, "<< /Type /FontDescriptor /FontName " + name + " /Flags " + (italic ? "96" : "32") +
                                " /FontBBox [" + scaled(i16(head, 36)) + " " + scaled(i16(head, 38)) + " " +
                                scaled(i16(head, 40)) + " " + scaled(i16(head, 42)) + "] /ItalicAngle " +
                                (italic ? "-12" : "0") + " /Ascent " + scaled(ascent) + " /Descent " + scaled(descent) +
                                " /CapHeight " + scaled(capHeight) + " /StemV 80 /FontFile2 " +
                                std::to_string(program) + " 0 R >>");

    const std::string face = subset(glyphs);
    file.stream(program, " /Filter /FlateDecode /Length1 " + std::to_string(face.size()), deflated(face));

    std::string cmap = "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
                       "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
                       "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
                       "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
    char hex[16];
    auto it = used_.begin();
    while (it != used_.end()) {
        std::string block;
        int n = 0;
        for (; it != used_.end() && n < 100; ++it) {
            if (it->second.isEmpty())
                continue;
            std::snprintf(hex, sizeof hex, "<%04X> <", unsigned(it->first));
            block += hex;
            for (QChar c : it->second) {
                std::snprintf(hex, sizeof hex, "%04X", unsigned(c.unicode()));
                block += hex;
            }
            block += ">\n";
            ++n;
        }
        if (n > 0)
            cmap += std::to_string(n) + " beginbfchar\n" + block + "endbfchar\n";
    }
    cmap += "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
    file.stream(unicode, " /Filter /FlateDecode", deflated(cmap));
}

} // namespace report
