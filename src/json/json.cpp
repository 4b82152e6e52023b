// The lenient reader. Its quirks are kept on purpose, because texts written
// for it rely on them: a lone "/" or "*" between tokens is skipped, a failed
// value ends its container while the parent goes on, a number that runs to the
// end of the text is empty, "\q" reads as "q". Two things are bounded here
// that would otherwise never end: an invalid literal inside an array is read
// once and passed over, and nesting deeper than MaxNesting stops the parse.
#include "json/json.h"

#include "platform/errors/error.h"
#include "platform/runtime/utf8.h"
#include "json/text16.h"

#include <deque>
#include <memory>
#include <optional>
#include <string_view>
#include <unordered_map>

namespace JSON {

namespace {

// The module's state: the error text of the last parse, and the depth and
// stop mark of the parse running.
struct State
{
    std::u16string errors;
    int depth = 0;
    bool stopped = false;
    // Per depth, the members or elements of the container being read there:
    // they grow here, where the capacity stays from one container to the
    // next, and each container takes them at its close in one allocation.
    std::deque<json::Object> objects;
    std::deque<json::Array> arrays;
};

// At namespace scope, so that each step reaches it without a guard; nothing
// reads JSON while the program's statics are being made.
State theState;

State &state()
{
    return theState;
}

// Past this many distinct keys a document is not one of repeated records:
// further keys are not shared, so that the table stays small.
constexpr std::size_t MaxSharedKeys = 4096;

constexpr char32_t None = 0xFFFFFFFF;

std::u16string number(std::int64_t n)
{
    return json::toUtf16(std::to_string(static_cast<std::int32_t>(n)));
}

// A character that the key's reading looks at: the others are taken as they come.
constexpr bool endsKeyRun(char32_t c)
{
    return c == '"' || c == '\'' || c == ':' || c == '\r' || c == '\n' || c == '\t' || c == ' ';
}

// What one parse keeps from one text or key to the next: the blocks of its
// texts and containers,
// and the buffer each text is read into, whose capacity stays, so that a text
// costs no allocation of its own.
struct Reading
{
    json::TextArena arena;
    json::ContainerPool pool;
    std::u16string text;

    // The key being read, and the keys met so far, each given to every member
    // that repeats it.
    std::u16string key;
    const std::u16string &keyText() const { return key; }
    // The key read, from the table or else in `spare`.
    const json::Key &sharedKey(std::optional<json::Key> &spare)
    {
        // Records repeat their keys: a key met lately is found by its length
        // and end units before the table is asked.
        const std::size_t slot =
            key.empty() ? 0 : (key.size() * 31 + key.front() * 7 + key.back()) % std::size(recent_);
        if (recent_[slot] && recent_[slot]->text() == key)
            return *recent_[slot];
        const auto found = keys_.find(std::u16string_view(key));
        if (found != keys_.end())
            return *(recent_[slot] = &found->second);
        json::Key made(key);
        if (keys_.size() >= MaxSharedKeys)
            return spare.emplace(std::move(made));
        const std::u16string_view text = made.text();
        return *(recent_[slot] = &keys_.emplace(text, std::move(made)).first->second);
    }

private:
    std::unordered_map<std::u16string_view, json::Key> keys_;
    const json::Key *recent_[64] = {};
};

// The text read as the UTF-16 units it is: positions are its units, 1-based.
class Units16 : public Reading
{
public:
    Units16(const std::u16string &texto, std::int64_t posicion) : pos(posicion), t_(texto) {}

    std::int64_t pos;

    bool within() const { return pos >= 1 && static_cast<std::uint64_t>(pos) <= t_.size(); }
    // The unit `ahead` of the position; past either end it equals no character tested.
    char32_t at(std::int64_t ahead = 0) const
    {
        const std::int64_t p = pos + ahead;
        return p >= 1 && static_cast<std::uint64_t>(p) <= t_.size() ? t_[static_cast<std::size_t>(p - 1)] : None;
    }
    std::int64_t position() const { return pos; }
    std::u16string next(std::size_t units = std::u16string::npos) const
    {
        return within() ? t_.substr(static_cast<std::size_t>(pos - 1), units) : std::u16string();
    }
    std::u16string lastTwenty() const { return t_.size() <= 20 ? t_ : t_.substr(t_.size() - 20); }
    // Appends the run of units up to the quote or a backslash; false when there is none.
    bool readRun(std::u16string &into, char32_t quote)
    {
        const std::size_t start = static_cast<std::size_t>(pos - 1);
        std::size_t run = start;
        while (run < t_.size() && t_[run] != quote && t_[run] != u'\\')
            ++run;
        if (run == start)
            return false;
        into.append(t_, start, run - start);
        pos += static_cast<std::int64_t>(run - start);
        return true;
    }
    // After "\u": four units on, whatever they were.
    void passEscapedUnits() { pos += 4; }

    // A key is gathered a run of units at a time: up to a quote, a colon or a blank.
    void takeKeyCharacters()
    {
        const std::size_t start = static_cast<std::size_t>(pos - 1);
        std::size_t end = start + 1;
        while (end < t_.size() && !endsKeyRun(t_[end]))
            ++end;
        key.append(t_, start, end - start);
        pos += static_cast<std::int64_t>(end - start);
    }

private:
    const std::u16string &t_;
};

// A text that would be read differently as UTF-8 than as UTF-16 units: a
// "\u" whose four units end inside a character's surrogate pair. (No byte of
// a longer character is ASCII, overlong forms included: the runtime's reader
// takes those as invalid bytes.)
struct ReadAsUnits
{
};

// The text read as the UTF-8 bytes it is, giving what the same text converted
// to UTF-16 would give. Every character the reader tests is ASCII, and no byte
// of a longer character is, so the bytes are walked as the units would be;
// texts are widened a run at a time and keys a character at a time, and
// positions in the error lines are counted in units when a line needs one.
class Utf8Text : public Reading
{
public:
    explicit Utf8Text(std::string_view texto) : t_(texto) {}

    std::int64_t pos = 1;

    bool within() const { return pos >= 1 && static_cast<std::uint64_t>(pos) <= t_.size(); }
    char32_t at(std::int64_t ahead = 0) const
    {
        const std::int64_t p = pos + ahead;
        return p >= 1 && static_cast<std::uint64_t>(p) <= t_.size()
                   ? static_cast<unsigned char>(t_[static_cast<std::size_t>(p - 1)])
                   : None;
    }
    // The position in units. Lines ask for positions further on, mostly:
    // the count goes on from the last one asked.
    std::int64_t position() const
    {
        if (pos < 1)
            return pos;
        const std::size_t target = std::min(static_cast<std::size_t>(pos - 1), t_.size());
        if (target < countedBytes_) {
            countedBytes_ = 0;
            countedUnits_ = 0;
        }
        while (countedBytes_ < target) {
            const std::size_t length = characterLength(countedBytes_);
            countedUnits_ += unitsOf(length);
            countedBytes_ += length;
        }
        return static_cast<std::int64_t>(countedUnits_) + (pos - 1 - static_cast<std::int64_t>(target)) + 1;
    }
    std::u16string next(std::size_t units = std::u16string::npos) const
    {
        if (!within())
            return {};
        const std::size_t start = static_cast<std::size_t>(pos - 1);
        std::size_t end = start, counted = 0;
        while (end < t_.size() && counted < units) {
            const std::size_t length = characterLength(end);
            counted += unitsOf(length);
            end += length;
        }
        std::u16string out = json::toUtf16(t_.substr(start, end - start));
        if (out.size() > units)
            out.resize(units);
        return out;
    }
    std::u16string lastTwenty() const
    {
        // Eighty bytes hold at least twenty units; the widening starts at an
        // ASCII byte, which always begins a character.
        std::size_t start = t_.size() > 80 ? t_.size() - 80 : 0;
        while (start > 0 && static_cast<unsigned char>(t_[start]) >= 0x80)
            --start;
        std::u16string tail = json::toUtf16(t_.substr(start));
        return tail.size() <= 20 ? tail : tail.substr(tail.size() - 20);
    }
    bool readRun(std::u16string &into, char32_t quote)
    {
        const std::size_t start = static_cast<std::size_t>(pos - 1);
        std::size_t run = start;
        while (run < t_.size() && static_cast<unsigned char>(t_[run]) != quote && t_[run] != '\\')
            ++run;
        if (run == start)
            return false;
        const std::size_t had = into.size();
        into.resize(had + (run - start));
        into.resize(had + json::toUtf16(t_.substr(start, run - start), into.data() + had));
        pos += static_cast<std::int64_t>(run - start);
        return true;
    }
    void passEscapedUnits()
    {
        for (int units = 0; units < 4;) {
            if (!within()) {
                pos += 4 - units;
                return;
            }
            const std::size_t at = static_cast<std::size_t>(pos - 1);
            const std::size_t length = characterLength(at);
            units += static_cast<int>(unitsOf(length));
            if (units > 4)
                throw ReadAsUnits{};
            pos += static_cast<std::int64_t>(length);
        }
    }

    // A key is gathered a run of ASCII at a time, and a longer character on
    // its own: the quotes and blanks the key drops may stand between bytes
    // that are no character, which must not join into one.
    void takeKeyCharacters()
    {
        const std::size_t at = static_cast<std::size_t>(pos - 1);
        if (static_cast<unsigned char>(t_[at]) < 0x80) {
            std::size_t end = at + 1;
            while (end < t_.size() && static_cast<unsigned char>(t_[end]) < 0x80 && !endsKeyRun(t_[end]))
                ++end;
            const std::size_t had = key.size();
            key.resize(had + (end - at));
            for (std::size_t i = at; i < end; ++i)
                key[had + (i - at)] = static_cast<char16_t>(t_[i]);
            pos += static_cast<std::int64_t>(end - at);
            return;
        }
        const std::size_t length = characterLength(at);
        const std::size_t had = key.size();
        key.resize(had + length);
        key.resize(had + json::toUtf16(t_.substr(at, length), key.data() + had));
        pos += static_cast<std::int64_t>(length);
    }

private:
    std::size_t characterLength(std::size_t at) const
    {
        return static_cast<unsigned char>(t_[at]) < 0x80 ? 1 : rt::utf8::charLength(t_, at);
    }
    // As json::toUtf16 widens it: a character of four bytes is past the
    // first plane, two units; every other one, an invalid byte included, one.
    static std::size_t unitsOf(std::size_t length) { return length < 4 ? 1 : 2; }

    std::string_view t_;
    mutable std::size_t countedBytes_ = 0, countedUnits_ = 0;
};

template <class Container> Container &scratch(std::deque<Container> &perDepth)
{
    const auto depth = static_cast<std::size_t>(state().depth);
    while (perDepth.size() <= depth)
        perDepth.emplace_back();
    Container &c = perDepth[depth];
    Container stale;
    stale.takeFrom(c); // left by a read that ended in an exception
    return c;
}

// Keeps the depth right on every way out of a container.
class DepthGuard
{
public:
    DepthGuard() { ++state().depth; }
    ~DepthGuard() { --state().depth; }
    DepthGuard(const DepthGuard &) = delete;
    DepthGuard &operator=(const DepthGuard &) = delete;
};

void addLine(const std::u16string &line)
{
    state().errors += line;
    state().errors += u"\r\n";
}

bool isLetter(char32_t c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool isNumberCharacter(char32_t c)
{
    return (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.' || c == 'e' || c == 'E';
}

int hexDigit(char32_t c)
{
    if (c >= '0' && c <= '9')
        return int(c - '0');
    if (c >= 'a' && c <= 'f')
        return int(c - 'a') + 10;
    if (c >= 'A' && c <= 'F')
        return int(c - 'A') + 10;
    return -1;
}

// The value of the leading hexadecimal digits of up to four units; 0 for none.
template <class Text> char16_t leadingHex(const Text &text)
{
    unsigned code = 0;
    for (std::int64_t i = 0; i < 4; ++i) {
        int digit = hexDigit(text.at(i));
        if (digit < 0)
            break;
        code = code * 16 + unsigned(digit);
    }
    return static_cast<char16_t>(code);
}

// The literal's ASCII characters at the position.
template <class Text> bool literalAt(const Text &text, std::string_view literal)
{
    for (std::size_t i = 0; i < literal.size(); ++i) {
        if (text.at(static_cast<std::int64_t>(i)) != static_cast<unsigned char>(literal[i]))
            return false;
    }
    return true;
}

// One more container may open at the position; otherwise the parse stops here.
template <class Text> bool nestingAllows(const Text &text)
{
    if (state().depth < MaxNesting)
        return true;
    addLine(u"Nesting level exceeded at position " + number(text.position()) + u" : " + text.next(20));
    state().stopped = true;
    return false;
}

// A value whose reading met the nesting limit has nothing to add.
bool cutByLimit(const json::Value &value)
{
    return state().stopped && value.kind() == json::Kind::Nothing;
}

template <class Text> void skipBlanks(Text &text)
{
    // Most calls stand on a token already.
    const char32_t first = text.at();
    if (first > ' ' && first != '(' && first != ')' && first != '/' && first != '*')
        return;
    // marker: the last comment character seen was "/" or "*".
    bool marker = false, comment = false, block = false;
    while (text.within()) {
        char32_t c = text.at();
        if (c == '\r' || c == '\n') {
            if (!block)
                marker = comment = false;
        } else if (c == '\t' || c == ' ' || c == '(' || c == ')') {
        } else if (c == '/') {
            if (!block && !marker) {
                marker = true;
                comment = block = false;
            } else if (!block) {
                marker = false;
                comment = true;
            } else if (marker) {
                marker = comment = block = false;
            }
        } else if (c == '*') {
            if (marker) {
                marker = false;
                comment = block = true;
            } else {
                marker = true;
            }
        } else if (!comment) {
            return;
        }
        ++text.pos;
    }
}

// The loop of both containers, after the opening character: up to the closing
// one, commas optional, a member or element read by `readOne`, which says
// whether the container goes on.
template <class Text, class ReadOne>
void readMembers(Text &text, char16_t close, const std::u16string &missing, ReadOne readOne)
{
    while (!state().stopped) {
        skipBlanks(text);
        char32_t c = text.at();
        if (c == close) {
            ++text.pos;
            return;
        }
        if (c == ',') {
            ++text.pos;
            skipBlanks(text);
        } else if (!text.within()) {
            addLine(missing + text.lastTwenty());
            return;
        }
        if (!readOne())
            return;
    }
}

template <class Text> json::Value readValue(Text &text);
template <class Text> void readKey(Text &text);

template <class Text> json::Value readObject(Text &text)
{
    skipBlanks(text);
    if (text.at() != '{') {
        addLine(u"Invalid Object at position " + number(text.position()) + u" : " + text.next());
        return json::Value(std::make_unique<json::Object>());
    }
    if (!nestingAllows(text))
        return json::Value::nothing();
    DepthGuard guard;
    json::Object &members = scratch(state().objects);
    ++text.pos;
    readMembers(text, u'}', u"Missing '}': ", [&] {
        text.key.clear();
        readKey(text);
        // A key the table does not hold stays here while its value is read,
        // which may read keys of its own.
        std::optional<json::Key> spare;
        const json::Key &key = text.sharedKey(spare);
        try {
            json::Value value = readValue(text);
            if (cutByLimit(value))
                return false;
            members.add(key, std::move(value));
        } catch (const rt::Error &e) {
            addLine(json::toUtf16(e.description()) + u": " + key.text());
            return false;
        }
        return true;
    });
    auto object = json::Object::withRoomFor(static_cast<std::size_t>(members.count()), &text.pool);
    object->takeFrom(members);
    return json::Value(std::move(object));
}

template <class Text> json::Value readArray(Text &text)
{
    skipBlanks(text);
    if (text.at() != '[') {
        addLine(u"Invalid Array at position " + number(text.position()) + u" : " + text.next(20));
        return json::Value(std::make_unique<json::Array>());
    }
    if (!nestingAllows(text))
        return json::Value::nothing();
    DepthGuard guard;
    json::Array &items = scratch(state().arrays);
    ++text.pos;
    readMembers(text, u']', u"Missing ']': ", [&] {
        const std::int64_t start = text.pos;
        try {
            json::Value value = readValue(text);
            if (cutByLimit(value))
                return false;
            items.add(std::move(value));
        } catch (const rt::Error &e) {
            addLine(json::toUtf16(e.description()) + u": " + text.next(20));
            return false;
        }
        // An invalid literal leaves the position where it was; reading it
        // again would never end, so its letters are passed over.
        if (text.pos == start) {
            while (isLetter(text.at()))
                ++text.pos;
        }
        return true;
    });
    auto array = json::Array::withRoomFor(static_cast<std::size_t>(items.count()), &text.pool);
    array->takeFrom(items);
    return json::Value(std::move(array));
}

// What AnalizarTexto reads, appended to `collected`.
template <class Text> void readText(Text &text, std::u16string &collected)
{
    skipBlanks(text);
    const char32_t quote = text.at();
    ++text.pos;
    // The text is built in place: a run of plain units is appended at once,
    // an escape adds its one unit.
    while (text.within()) {
        if (text.readRun(collected, quote))
            continue;
        if (text.at() == quote) {
            ++text.pos;
            break;
        }
        ++text.pos;
        const char32_t escaped = text.at();
        switch (escaped) {
        case '"':
        case '\\':
        case '/':
        case '\'':
            collected += static_cast<char16_t>(escaped);
            ++text.pos;
            break;
        case 'b':
            collected += u'\b';
            ++text.pos;
            break;
        case 'f':
            collected += u'\f';
            ++text.pos;
            break;
        case 'n':
            collected += u'\n';
            ++text.pos;
            break;
        case 'r':
            collected += u'\r';
            ++text.pos;
            break;
        case 't':
            collected += u'\t';
            ++text.pos;
            break;
        case 'u':
            ++text.pos;
            collected += leadingHex(text);
            text.passEscapedUnits();
            break;
        default:
            // Read on the next pass as an ordinary character: the backslash is dropped.
            break;
        }
    }
}

// The runtime's reading of a number. The plain forms a document mostly holds,
// a sign, up to 18 digits and a decimal point, give their parts straight, as
// that reading would.
rt::Decimal decimalOf(std::string_view collected)
{
    std::size_t i = 0;
    bool negative = false;
    if (i < collected.size() && (collected[i] == '-' || collected[i] == '+'))
        negative = collected[i++] == '-';
    std::uint64_t magnitude = 0;
    int digits = 0, scale = 0;
    bool point = false;
    for (; i < collected.size(); ++i) {
        const char c = collected[i];
        if (c >= '0' && c <= '9') {
            if (++digits > 18)
                return rt::Decimal::parse(collected);
            magnitude = magnitude * 10 + static_cast<std::uint64_t>(c - '0');
            scale += point ? 1 : 0;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            return rt::Decimal::parse(collected);
        }
    }
    if (digits == 0)
        return rt::Decimal::parse(collected);
    // No significant digit reads as a plain zero, whatever its sign and decimals.
    if (magnitude == 0)
        return rt::Decimal();
    return rt::Decimal::fromParts(negative, magnitude, scale);
}

template <class Text> json::Value readNumber(Text &text)
{
    skipBlanks(text);
    std::string collected;
    while (text.within()) {
        char32_t c = text.at();
        if (!isNumberCharacter(c))
            return json::Value(decimalOf(collected));
        collected += static_cast<char>(c);
        ++text.pos;
    }
    return json::Value();
}

template <class Text> bool readBoolean(Text &text)
{
    skipBlanks(text);
    if (literalAt(text, "true")) {
        text.pos += 4;
        return true;
    }
    if (literalAt(text, "false")) {
        text.pos += 5;
        return false;
    }
    addLine(u"Invalid Boolean at position " + number(text.position()) + u" : " + text.next());
    return false;
}

template <class Text> json::Value readNull(Text &text)
{
    skipBlanks(text);
    if (literalAt(text, "null")) {
        text.pos += 4;
        return json::Value::null();
    }
    addLine(u"Invalid null value at position " + number(text.position()) + u" : " + text.next());
    return json::Value();
}

template <class Text> json::Value readValue(Text &text)
{
    skipBlanks(text);
    switch (text.at()) {
    case '{':
        return readObject(text);
    case '[':
        return readArray(text);
    case '"':
    case '\'':
        text.text.clear();
        readText(text, text.text);
        return text.arena.text(text.text);
    case 't':
    case 'f':
        return json::Value(readBoolean(text));
    case 'n':
        return readNull(text);
    default:
        return readNumber(text);
    }
}

// Reads a key into text.key.
template <class Text> void readKey(Text &text)
{
    bool doubleQuoted = false, singleQuoted = false;
    skipBlanks(text);
    while (text.within()) {
        char32_t c = text.at();
        if (c == '"' || c == '\'') {
            ++text.pos;
            bool &flag = c == '"' ? doubleQuoted : singleQuoted;
            flag = !flag;
            if (flag)
                continue;
            skipBlanks(text);
            if (text.at() != ':') {
                addLine(u"Invalid Key at position " + number(text.position()) + u" : " + text.keyText());
                return;
            }
            continue;
        }
        if (c == ':') {
            ++text.pos;
            if (!doubleQuoted && !singleQuoted)
                return;
            text.key += ':';
        } else if (c != '\r' && c != '\n' && c != '\t' && c != ' ') {
            text.takeKeyCharacters();
        } else {
            ++text.pos;
        }
    }
}

template <class Text> json::Value readRoot(Text &text)
{
    State &s = state();
    s.errors.clear();
    s.depth = 0;
    s.stopped = false;
    // The per-depth members are not kept past the parse: a large document's
    // would stay allocated.
    struct Release
    {
        State &s;
        ~Release()
        {
            s.objects.clear();
            s.arrays.clear();
        }
    } release{s};
    try {
        skipBlanks(text);
        char32_t c = text.at();
        if (c == '{')
            return readObject(text);
        if (c == '[')
            return readArray(text);
    } catch (const rt::Error &) {
        return json::Value::nothing();
    }
    s.errors = u"Invalid JSON";
    return json::Value::nothing();
}

// A step of the reader called on its own: the position is given back on
// every way out, as the step left it.
class Step : public Units16
{
public:
    Step(const std::u16string &texto, std::int32_t &posicion) : Units16(texto, posicion), posicion_(posicion) {}
    ~Step() { posicion_ = static_cast<std::int32_t>(pos); }
    Step(const Step &) = delete;
    Step &operator=(const Step &) = delete;

private:
    std::int32_t &posicion_;
};

} // namespace

json::Value Analizar(const std::u16string &texto)
{
    Units16 text(texto, 1);
    return readRoot(text);
}

json::Value AnalizarUtf8(std::string_view texto)
{
    try {
        Utf8Text text(texto);
        return readRoot(text);
    } catch (const ReadAsUnits &) {
        return Analizar(json::toUtf16(texto));
    }
}

std::u16string ErroresAnalisis()
{
    return state().errors;
}

void SaltarBlancos(const std::u16string &texto, std::int32_t &posicion)
{
    Step text(texto, posicion);
    skipBlanks(text);
}

json::Value AnalizarObjeto(const std::u16string &texto, std::int32_t &posicion)
{
    Step text(texto, posicion);
    return readObject(text);
}

json::Value AnalizarArreglo(const std::u16string &texto, std::int32_t &posicion)
{
    Step text(texto, posicion);
    return readArray(text);
}

json::Value AnalizarValor(const std::u16string &texto, std::int32_t &posicion)
{
    Step text(texto, posicion);
    return readValue(text);
}

std::u16string AnalizarTexto(const std::u16string &texto, std::int32_t &posicion)
{
    Step text(texto, posicion);
    std::u16string collected;
    readText(text, collected);
    return collected;
}

json::Value AnalizarNumero(const std::u16string &texto, std::int32_t &posicion)
{
    Step text(texto, posicion);
    return readNumber(text);
}

bool AnalizarBooleano(const std::u16string &texto, std::int32_t &posicion)
{
    Step text(texto, posicion);
    return readBoolean(text);
}

json::Value AnalizarNulo(const std::u16string &texto, std::int32_t &posicion)
{
    Step text(texto, posicion);
    return readNull(text);
}

std::u16string AnalizarClave(const std::u16string &texto, std::int32_t &posicion)
{
    Step text(texto, posicion);
    readKey(text);
    return text.key;
}

} // namespace JSON
