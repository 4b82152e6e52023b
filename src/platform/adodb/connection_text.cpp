/*
 * Splits connection texts into ordered key/value pairs, answers lookups by alias list, and writes
 * the pairs back as text. parse keeps duplicates and the order of the text. find, set and remove
 * match keys with sameName against every alias in a KeyList. toString braces any value that a
 * plain piece could not carry back through parse.
 */
#include "platform/adodb/connection_text.h"

#include "platform/adodb/data_types.h"

#include <cctype>

namespace adodb {

namespace {

std::string trim(std::string_view s)
{
    std::size_t b = 0, e = s.size();
    // The cast to unsigned char keeps std::isspace defined for bytes above 127.
    while (b < e && std::isspace(static_cast<unsigned char>(s[b])))
        ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1])))
        --e;
    return std::string(s.substr(b, e - b));
}

bool matches(const std::string &key, const KeyList &keys)
{
    for (std::string_view k : keys)
        if (detail::sameName(key, k))
            return true;
    return false;
}

} // namespace

ConnectionText ConnectionText::parse(std::string_view text)
{
    ConnectionText out;
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t eq = text.find('=', i);
        std::size_t semi = text.find(';', i);
        // A piece with no "=" before its ";" is skipped; when no "=" follows at all, parsing
        // stops.
        if (eq == std::string_view::npos || (semi != std::string_view::npos && semi < eq)) {
            // A piece without "=": nothing to keep.
            if (semi == std::string_view::npos)
                break;
            i = semi + 1;
            continue;
        }
        // The key is trimmed on both sides, so "Database =X" gives the key "Database".
        std::string key = trim(text.substr(i, eq - i));
        std::size_t v = eq + 1;
        // Only spaces are skipped here, to see whether the value opens with a quote.
        while (v < text.size() && text[v] == ' ')
            ++v;
        std::string value;
        // For "PWD={a;}}b}" the value is "a;}b": a doubled closer stands for one closer. Anything
        // after the closing quote, up to the next ";", is dropped, and an unclosed quote runs to
        // the end of the text.
        if (v < text.size() && (text[v] == '{' || text[v] == '"' || text[v] == '\'')) {
            // Quoted value: braces as ODBC writes them ("}}" inside), quotes as OLE DB does.
            char close = text[v] == '{' ? '}' : text[v];
            std::size_t j = v + 1;
            while (j < text.size()) {
                if (text[j] == close) {
                    if (j + 1 < text.size() && text[j + 1] == close) {
                        value += close;
                        j += 2;
                        continue;
                    }
                    break;
                }
                value += text[j++];
            }
            std::size_t next = text.find(';', j);
            i = next == std::string_view::npos ? text.size() : next + 1;
        } else {
            std::size_t end = semi == std::string_view::npos ? text.size() : semi;
            // An unquoted value runs to the next ";" and is trimmed.
            value = trim(text.substr(eq + 1, end - eq - 1));
            i = end + 1;
        }
        // Pieces with an empty key, such as "=x;", are dropped.
        if (!key.empty())
            out.items_.emplace_back(std::move(key), std::move(value));
    }
    return out;
}

std::optional<std::string> ConnectionText::find(const KeyList &keys) const
{
    // Returns the first pair in text order that matches any alias. For "User=a;UID=b" with
    // UserKeys, the answer is "a".
    for (const auto &[k, v] : items_)
        if (matches(k, keys))
            return v;
    return std::nullopt;
}

void ConnectionText::set(const KeyList &keys, const std::string &value)
{
    bool placed = false;
    // The first matching pair keeps its place and its spelling of the key; later matching pairs
    // are erased.
    for (auto it = items_.begin(); it != items_.end();) {
        if (!matches(it->first, keys)) {
            ++it;
            continue;
        }
        if (placed) {
            it = items_.erase(it);
            continue;
        }
        it->second = value;
        placed = true;
        ++it;
    }
    if (!placed)
        items_.emplace_back(std::string(*keys.begin()), value);
}

void ConnectionText::remove(const KeyList &keys)
{
    std::erase_if(items_, [&](const auto &item) { return matches(item.first, keys); });
}

std::string ConnectionText::toString() const
{
    std::string out;
    for (const auto &[k, v] : items_) {
        out += k;
        out += '=';
        // Braces are used when the value holds ";", "{" or "}", or starts or ends with a space.
        // Inside braces each "}" is doubled, matching what parse undoes.
        bool braces =
            v.find_first_of(";{}") != std::string::npos || (!v.empty() && (v.front() == ' ' || v.back() == ' '));
        if (braces) {
            out += '{';
            for (char c : v) {
                out += c;
                if (c == '}')
                    out += '}';
            }
            out += '}';
        } else {
            out += v;
        }
        out += ';';
    }
    return out;
}

} // namespace adodb
