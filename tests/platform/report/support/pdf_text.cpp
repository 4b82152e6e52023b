// Reads back the text of a PDF that the engine or Qt's PDF writer produced:
// each font's ToUnicode map turns the glyph codes of the content streams
// into characters, and its widths with the text operators place them.
// Enough for these files (two-byte codes, no text rise or word spacing),
// not a general PDF reader.
#include "report_test_support.h"

#include <QByteArray>
#include <QCryptographicHash>

#include <algorithm>
#include <cctype>
#include <map>
#include <regex>
#include <stdexcept>

namespace report::test {
namespace {

// One indirect object. dict is everything before the "stream" keyword, or the whole body when
// there is no stream. stream holds the data, inflated when the dictionary names FlateDecode, and
// is empty otherwise.
struct Object
{
    std::string dict;
    std::string stream;
};

// Qt's own inflater: a zlib stream behind the 4-byte size hint it expects
// (too small a hint only makes it grow its buffer).
std::string inflate(const std::string &data)
{
    QByteArray input;
    // The hint is eight times the compressed size plus 1024. It is written big-endian in the first
    // four bytes, the layout qUncompress reads.
    quint32 hint = quint32(data.size() * 8 + 1024);
    input.append(char(hint >> 24)).append(char(hint >> 16)).append(char(hint >> 8)).append(char(hint));
    input.append(data.data(), qsizetype(data.size()));
    return qUncompress(input).toStdString();
}

// Finds each "N 0 obj" header and cuts the body up to the next "endobj". Only generation 0 headers
// match. The scan stops at the first header with no "endobj" after it, and a later object with the
// same number replaces the earlier one in the map.
std::map<int, Object> objects(const std::string &pdf)
{
    std::map<int, Object> out;
    std::size_t pos = 0;
    static const std::regex header(R"((\d+) 0 obj)");
    std::smatch m;
    std::string::const_iterator from = pdf.begin();
    while (std::regex_search(from, pdf.end(), m, header)) {
        int id = std::stoi(m[1]);
        std::size_t start = std::size_t(m[0].second - pdf.begin());
        std::size_t end = pdf.find("endobj", start);
        if (end == std::string::npos)
            break;
        std::string body = pdf.substr(start, end - start);
        Object o;
        std::size_t s = body.find("stream");
        // Both keywords must be present. A body that mentions "stream" without "endstream" is kept
        // whole as a dictionary.
        if (s != std::string::npos && body.find("endstream") != std::string::npos) {
            o.dict = body.substr(0, s);
            // Skips the six letters of "stream", then one optional CR and one optional LF, the end
            // of line between the keyword and the data.
            std::size_t dataStart = s + 6;
            if (body[dataStart] == '\r')
                ++dataStart;
            if (body[dataStart] == '\n')
                ++dataStart;
            // rfind takes the last "endstream" in the body, so the data ends at that keyword.
            std::size_t dataEnd = body.rfind("endstream");
            std::string data = body.substr(dataStart, dataEnd - dataStart);
            o.stream = o.dict.find("FlateDecode") != std::string::npos ? inflate(data) : data;
        } else {
            o.dict = body;
        }
        out[id] = std::move(o);
        // The next search resumes just past the six letters of "endobj", so the same object is
        // never matched twice.
        pos = end + 6;
        from = pdf.begin() + long(pos);
    }
    return out;
}

// Encodes cp as UTF-8 in one, two or three bytes, which covers code points up to 0xFFFF. For
// example, 0xF1 gives 0xC3 0xB1.
void appendUtf8(std::string &out, unsigned cp)
{
    if (cp < 0x80)
        out += char(cp);
    else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

// Reads four hex digits at a time as one 16-bit unit, and ignores a tail of fewer than four
// digits. For example, "00660069" gives "fi".
std::string utf16Hex(const std::string &hex)
{
    std::string out;
    for (std::size_t i = 0; i + 4 <= hex.size(); i += 4)
        appendUtf8(out, unsigned(std::stoul(hex.substr(i, 4), nullptr, 16)));
    return out;
}

using CMap = std::map<unsigned, std::string>;

// Builds code-to-text entries from every bfchar and bfrange block. When a code appears in several
// entries, the last one assigned wins, and ranges are applied after single characters.
CMap parseCMap(const std::string &text)
{
    CMap map;
    static const std::regex single(R"(<([0-9A-Fa-f]+)>\s*<([0-9A-Fa-f]+)>)");
    static const std::regex range(R"(<([0-9A-Fa-f]+)>\s*<([0-9A-Fa-f]+)>\s*<([0-9A-Fa-f]+)>)");
    static const std::regex rangeArray(R"(<([0-9A-Fa-f]+)>\s*<([0-9A-Fa-f]+)>\s*\[([^\]]*)\])");
    for (std::size_t at = text.find("beginbfchar"); at != std::string::npos; at = text.find("beginbfchar", at + 1)) {
        // Each block runs from its begin keyword to the matching end keyword that follows it.
        std::string block = text.substr(at, text.find("endbfchar", at) - at);
        for (std::sregex_iterator it(block.begin(), block.end(), single), end; it != end; ++it)
            map[unsigned(std::stoul((*it)[1], nullptr, 16))] = utf16Hex((*it)[2]);
    }
    for (std::size_t at = text.find("beginbfrange"); at != std::string::npos; at = text.find("beginbfrange", at + 1)) {
        std::string block = text.substr(at, text.find("endbfrange", at) - at);
        // Array form: the codes from lo onward get each listed string in turn. The high bound of
        // the range is not read here.
        for (std::sregex_iterator it(block.begin(), block.end(), rangeArray), end; it != end; ++it) {
            unsigned lo = unsigned(std::stoul((*it)[1], nullptr, 16));
            std::string items = (*it)[3];
            static const std::regex hex(R"(<([0-9A-Fa-f]+)>)");
            unsigned code = lo;
            for (std::sregex_iterator h(items.begin(), items.end(), hex), e; h != e; ++h)
                map[code++] = utf16Hex((*h)[1]);
        }
        // Removes the arrays so that the three-value pattern below only sees ranges that have a
        // single destination.
        std::string noArrays = std::regex_replace(block, std::regex(R"(\[[^\]]*\])"), "");
        for (std::sregex_iterator it(noArrays.begin(), noArrays.end(), range), end; it != end; ++it) {
            unsigned lo = unsigned(std::stoul((*it)[1], nullptr, 16));
            unsigned hi = unsigned(std::stoul((*it)[2], nullptr, 16));
            unsigned dst = unsigned(std::stoul((*it)[3], nullptr, 16));
            // The destination is one code point that is counted upward across the range. For
            // example, <0003> <0005> <0041> maps codes 3, 4 and 5 to A, B and C.
            for (unsigned c = lo; c <= hi; ++c) {
                std::string s;
                appendUtf8(s, dst + (c - lo));
                map[c] = s;
            }
        }
    }
    return map;
}

// The tokens of a content stream or an array: numbers, names, hex strings,
// brackets and operators.
struct Token
{
    // Hex holds the digits inside the angle brackets, Name holds the text after the slash, and
    // Number also fills number.
    enum Kind { Number, Name, Hex, Open, Close, Operator } kind;
    std::string text;
    double number = 0;
};

std::vector<Token> tokens(const std::string &s)
{
    std::vector<Token> out;
    std::size_t i = 0;
    while (i < s.size()) {
        const char c = s[i];
        if (std::isspace(static_cast<unsigned char>(c))) {
            ++i;
        } else if (c == '[' || c == ']') {
            out.push_back({c == '[' ? Token::Open : Token::Close, std::string(1, c)});
            ++i;
        } else if (c == '<' && i + 1 < s.size() && s[i + 1] == '<') {
            out.push_back({Token::Operator, "<<"});
            i += 2;
        } else if (c == '>' && i + 1 < s.size() && s[i + 1] == '>') {
            out.push_back({Token::Operator, ">>"});
            i += 2;
        } else if (c == '<') {
            // A hex string runs to the next '>'. The code assumes one is present.
            const std::size_t end = s.find('>', i);
            out.push_back({Token::Hex, s.substr(i + 1, end - i - 1)});
            i = end + 1;
        } else if (c == '/') {
            std::size_t end = i + 1;
            while (end < s.size() && !std::isspace(static_cast<unsigned char>(s[end])) &&
                   std::string("/[]<>()").find(s[end]) == std::string::npos)
                ++end;
            out.push_back({Token::Name, s.substr(i + 1, end - i - 1)});
            i = end;
        } else if (std::isdigit(static_cast<unsigned char>(c)) || c == '-' || c == '.' || c == '+') {
            std::size_t end = i + 1;
            while (end < s.size() && (std::isdigit(static_cast<unsigned char>(s[end])) || s[end] == '.'))
                ++end;
            Token t{Token::Number, s.substr(i, end - i)};
            t.number = std::stod(t.text);
            out.push_back(t);
            i = end;
        } else {
            // Everything else, such as BT, Tj or cm, becomes an operator token. It runs up to
            // whitespace or a delimiter character.
            std::size_t end = i + 1;
            while (end < s.size() && !std::isspace(static_cast<unsigned char>(s[end])) &&
                   std::string("/[]<>()").find(s[end]) == std::string::npos)
                ++end;
            out.push_back({Token::Operator, s.substr(i, end - i)});
            i = end;
        }
    }
    return out;
}

// The six PDF matrix values, with points treated as row vectors: x' = a x + c y + e and y' = b x +
// d y + f.
struct Matrix
{
    double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;
    // This matrix, then `m`.
    Matrix then(const Matrix &m) const
    {
        // Composition that applies this matrix first and m second. For example, the translation
        // {1,0,0,1,5,0} followed by a scale of 2 gives e = 5*2 = 10.
        return {a * m.a + b * m.c, a * m.b + b * m.d,       c * m.a + d * m.c,
                c * m.b + d * m.d, e * m.a + f * m.c + m.e, e * m.b + f * m.d + m.f};
    }
};

// unicode maps glyph codes to UTF-8 text. widths are in thousandths of text space, and
// defaultWidth stays 1000 unless the descendant has a /DW entry.
struct Font
{
    CMap unicode;
    std::map<unsigned, double> widths;
    double defaultWidth = 1000;
};

// A CID font's /W array: "c [w1 w2 ...]" and "first last w".
std::map<unsigned, double> widthsOf(const std::string &dict)
{
    std::map<unsigned, double> out;
    const std::size_t at = dict.find("/W");
    if (at == std::string::npos)
        return out;
    // Finds the bracket that closes the /W array by counting depth, so the nested per-code arrays
    // stay inside it.
    const std::size_t open = dict.find('[', at);
    int depth = 0;
    std::size_t end = open;
    for (; end < dict.size(); ++end) {
        depth += dict[end] == '[' ? 1 : dict[end] == ']' ? -1 : 0;
        if (depth == 0)
            break;
    }
    const std::vector<Token> t = tokens(dict.substr(open + 1, end - open - 1));
    // Two entry shapes. "3 [500 600]" gives code 3 width 500 and code 4 width 600. "10 12 250"
    // gives codes 10 to 12 width 250 each.
    for (std::size_t i = 0; i < t.size();) {
        const unsigned first = unsigned(t[i].number);
        if (i + 1 < t.size() && t[i + 1].kind == Token::Open) {
            unsigned code = first;
            for (i += 2; i < t.size() && t[i].kind != Token::Close; ++i)
                out[code++] = t[i].number;
            ++i;
        } else if (i + 2 < t.size()) {
            for (unsigned code = first; code <= unsigned(t[i + 1].number); ++code)
                out[code] = t[i + 2].number;
            i += 3;
        } else {
            // A trailing number that fits neither shape ends the parse.
            break;
        }
    }
    return out;
}

// Each font resource name ("F1") to its font: the ToUnicode map and, for a
// Type 0 font, the widths of its descendant.
std::map<std::string, Font> fontsOf(const std::map<int, Object> &objs)
{
    std::map<std::string, Font> fonts;
    static const std::regex fontRef(R"(/(F\d+)\s+(\d+)\s+0\s+R)");
    static const std::regex toUnicode(R"(/ToUnicode\s+(\d+)\s+0\s+R)");
    static const std::regex descendant(R"(/DescendantFonts\s*\[\s*(\d+)\s+0\s+R)");
    static const std::regex defaultWidth(R"(/DW\s+([\d.]+))");
    // Every object's dictionary is searched for "/Fn N 0 R", so resource dictionaries are found
    // wherever they are. If a name appears in several of them, the one in the object with the
    // highest number wins.
    for (const auto &[id, o] : objs) {
        (void)id;
        for (std::sregex_iterator it(o.dict.begin(), o.dict.end(), fontRef), end; it != end; ++it) {
            auto font = objs.find(std::stoi((*it)[2]));
            if (font == objs.end())
                continue;
            Font f;
            std::smatch m;
            // Without a ToUnicode stream the font's map stays empty, and its glyphs read as empty
            // text.
            if (std::regex_search(font->second.dict, m, toUnicode)) {
                auto cmap = objs.find(std::stoi(m[1]));
                if (cmap != objs.end())
                    f.unicode = parseCMap(cmap->second.stream);
            }
            // Only a Type 0 font names a descendant. Other fonts keep no widths, and every glyph
            // advances by 1000.
            if (std::regex_search(font->second.dict, m, descendant)) {
                auto cid = objs.find(std::stoi(m[1]));
                if (cid != objs.end()) {
                    f.widths = widthsOf(cid->second.dict);
                    if (std::regex_search(cid->second.dict, m, defaultWidth))
                        f.defaultWidth = std::stod(m[1]);
                }
            }
            fonts[(*it)[1]] = f;
        }
    }
    return fonts;
}

// The content stream of each page, in the order of the page tree; null for a
// page without one.
std::vector<const std::string *> pageContents(const std::map<int, Object> &objs)
{
    std::vector<const std::string *> out;
    static const std::regex kids(R"(/Kids\s*\[([^\]]*)\])");
    static const std::regex ref(R"((\d+)\s+0\s+R)");
    static const std::regex contents(R"(/Contents\s+(\d+)\s+0\s+R)");
    for (const auto &[id, o] : objs) {
        (void)id;
        std::smatch m;
        // Any object whose dictionary holds "/Pages" and a /Kids array adds its kids in order.
        // Each kid gets one entry, and the entry is null when the kid has no single "/Contents N 0
        // R" reference.
        if (o.dict.find("/Pages") == std::string::npos || !std::regex_search(o.dict, m, kids))
            continue;
        const std::string list = m[1];
        for (std::sregex_iterator it(list.begin(), list.end(), ref), end; it != end; ++it) {
            auto page = objs.find(std::stoi((*it)[1]));
            std::smatch c;
            const std::string *content = nullptr;
            if (page != objs.end() && std::regex_search(page->second.dict, c, contents)) {
                auto stream = objs.find(std::stoi(c[1]));
                if (stream != objs.end())
                    content = &stream->second.stream;
            }
            out.push_back(content);
        }
    }
    return out;
}

} // namespace

// Returns one glyph list per page entry, with an empty list for a null page. The loop interprets
// q/Q, cm, BT, Tf, Tz, Tm, Td/TD, Tj and TJ, collecting operands until an operator consumes them.
std::vector<std::vector<PdfGlyph>> pdfGlyphs(const std::string &path)
{
    const std::map<int, Object> objs = objects(readFile(path));
    const std::map<std::string, Font> fonts = fontsOf(objs);
    std::vector<std::vector<PdfGlyph>> out;
    for (const std::string *content : pageContents(objs)) {
        out.emplace_back();
        if (!content)
            continue;
        std::vector<Matrix> saved;
        Matrix ctm, tm, line;
        const Font *font = nullptr;
        double size = 0, scaleH = 1;
        std::vector<Token> operands;
        // Each four-digit code becomes one glyph, placed at the current text matrix before it
        // advances. The advance is width/1000*size*scaleH, so width 500 at size 10 and Tz 100
        // moves 5 units.
        auto show = [&](const std::string &hex) {
            for (std::size_t i = 0; font && i + 4 <= hex.size(); i += 4) {
                const unsigned code = unsigned(std::stoul(hex.substr(i, 4), nullptr, 16));
                // The glyph origin is tm followed by ctm. Its translation part, e and f, gives the
                // glyph's position on the page.
                const Matrix at = tm.then(ctm);
                auto text = font->unicode.find(code);
                PdfGlyph g{text == font->unicode.end() ? std::string() : text->second, at.e, at.f, size};
                std::replace(g.text.begin(), g.text.end(), '\t', ' ');
                out.back().push_back(g);
                auto w = font->widths.find(code);
                const double advance =
                    (w == font->widths.end() ? font->defaultWidth : w->second) / 1000 * size * scaleH;
                // The translation is put before tm, so the advance runs along the text's own x
                // axis, even when tm is scaled or rotated.
                tm = Matrix{1, 0, 0, 1, advance, 0}.then(tm);
            }
        };
        for (const Token &t : tokens(*content)) {
            if (t.kind != Token::Operator) {
                operands.push_back(t);
                continue;
            }
            // num(i) is the i-th of the last six operands. cm and Tm only call it after checking
            // that six operands are present.
            auto num = [&](std::size_t i) { return operands[operands.size() - 6 + i].number; };
            const std::string &op = t.text;
            if (op == "q") {
                saved.push_back(ctm);
            } else if (op == "Q" && !saved.empty()) {
                ctm = saved.back();
                saved.pop_back();
            } else if (op == "cm" && operands.size() >= 6) {
                ctm = Matrix{num(0), num(1), num(2), num(3), num(4), num(5)}.then(ctm);
            } else if (op == "BT") {
                // BT resets the text and line matrices to identity. ctm carries over from before.
                tm = line = Matrix{};
            } else if (op == "Tf" && operands.size() >= 2) {
                // The font name is the second to last operand, and the size is the last. An
                // unknown name sets font to null, and show then emits nothing.
                auto f = fonts.find(operands[operands.size() - 2].text);
                font = f == fonts.end() ? nullptr : &f->second;
                size = operands.back().number;
            } else if (op == "Tz" && !operands.empty()) {
                scaleH = operands.back().number / 100;
            } else if (op == "Tm" && operands.size() >= 6) {
                tm = line = Matrix{num(0), num(1), num(2), num(3), num(4), num(5)};
            } else if ((op == "Td" || op == "TD") && operands.size() >= 2) {
                // Td and TD offset from the start of the current line, not from the point after
                // the last glyph. The leading that TD sets is not tracked.
                tm = line = Matrix{1, 0, 0, 1, operands[operands.size() - 2].number, operands.back().number}.then(line);
            } else if (op == "Tj" && !operands.empty()) {
                show(operands.back().text);
            } else if (op == "TJ") {
                // Walks back to the '[' to take the array's items. A number n shifts by
                // -n/1000*size*scaleH, so -250 at size 10 moves 2.5 units right.
                std::size_t from = operands.size();
                while (from > 0 && operands[from - 1].kind != Token::Open)
                    --from;
                for (std::size_t i = from; i < operands.size(); ++i) {
                    if (operands[i].kind == Token::Hex)
                        show(operands[i].text);
                    else if (operands[i].kind == Token::Number)
                        tm = Matrix{1, 0, 0, 1, -operands[i].number / 1000 * size * scaleH, 0}.then(tm);
                }
            }
            // Operands are cleared after every operator, including unknown ones, so they never
            // carry over to the next operator.
            operands.clear();
        }
    }
    return out;
}

// Gives text only, without positions. Pages without content are skipped here, while pdfGlyphs
// keeps an empty entry for them, so page indices of the two can differ.
std::vector<std::string> pdfPageTexts(const std::string &path)
{
    const std::map<int, Object> objs = objects(readFile(path));
    const std::map<std::string, Font> fonts = fontsOf(objs);
    std::vector<std::string> out;
    // The pattern has three alternatives: a font selection with Tf, a hex string, or the ET
    // keyword.
    static const std::regex token(R"(/(F\d+)\s+[\d.]+\s+Tf|<([0-9A-Fa-f]*)>|\bET\b)");
    for (const std::string *page : pageContents(objs)) {
        if (!page)
            continue;
        const std::string &content = *page;
        std::string text;
        const Font *font = nullptr;
        bool pending = false;
        for (std::sregex_iterator it(content.begin(), content.end(), token), end; it != end; ++it) {
            if ((*it)[1].matched) {
                auto f = fonts.find((*it)[1]);
                font = f == fonts.end() ? nullptr : &f->second;
            } else if ((*it)[2].matched) {
                std::string hex = (*it)[2];
                for (std::size_t i = 0; font && i + 4 <= hex.size(); i += 4) {
                    auto c = font->unicode.find(unsigned(std::stoul(hex.substr(i, 4), nullptr, 16)));
                    if (c != font->unicode.end())
                        text += c->second;
                }
                // pending makes ET add a newline only when text was shown since the last break.
                // Empty text objects add no blank lines.
                pending = true;
            } else if (pending) {
                text += "\n";
                pending = false;
            }
        }
        // Qt's subset maps the blank glyph to a tab; the checks compare blanks.
        std::replace(text.begin(), text.end(), '\t', ' ');
        out.push_back(text);
    }
    return out;
}

// Collects every BT to ET block of every stream, with "ET\n" included, in object-number order. It
// finds only blocks whose keywords are followed by a newline.
std::vector<std::string> pdfTextBlocks(const std::string &path)
{
    std::vector<std::string> out;
    for (const auto &[id, o] : objects(readFile(path))) {
        (void)id;
        for (std::size_t at = o.stream.find("BT\n"); at != std::string::npos; at = o.stream.find("BT\n", at + 1)) {
            const std::size_t end = o.stream.find("ET\n", at);
            if (end == std::string::npos)
                break;
            out.push_back(o.stream.substr(at, end + 3 - at));
        }
    }
    return out;
}

// Lists each object's dictionary without its /Length entries, and leaves out any object holding
// /CreationDate. Streams are given by their size and SHA-256 digest, so two listings compare equal
// when the files have the same structure and data.
std::string pdfShown(const std::string &path)
{
    static const std::regex length(R"(\s*/Length\s+\d+)");
    std::string out;
    for (const auto &[id, o] : objects(readFile(path))) {
        if (o.dict.find("/CreationDate") != std::string::npos)
            continue;
        std::string dict = std::regex_replace(o.dict, length, "");
        // Trims spaces, CRs and LFs from both ends, and an empty dictionary becomes "".
        const std::size_t from = dict.find_first_not_of(" \r\n"), to = dict.find_last_not_of(" \r\n");
        dict = from == std::string::npos ? std::string() : dict.substr(from, to - from + 1);
        out += std::to_string(id) + ": " + dict;
        // A stream part is printed when there is data or a /Length key. An empty stream still
        // shows its size of 0 and its digest.
        if (!o.stream.empty() || o.dict.find("/Length") != std::string::npos)
            out += " stream " + std::to_string(o.stream.size()) + " bytes sha256 " +
                   QCryptographicHash::hash(QByteArray::fromStdString(o.stream), QCryptographicHash::Sha256)
                       .toHex()
                       .toStdString();
        out += "\n";
    }
    return out;
}

} // namespace report::test
