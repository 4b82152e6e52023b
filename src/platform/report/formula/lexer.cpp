/*
 * Turns formula text into tokens in one left-to-right pass. Each token carries its byte offset for
 * error messages, and the list always ends with a token at the end of the text. Numbers,
 * apostrophe texts, {table.field} and {@formula} references, names and operator symbols are each
 * read by their own method. The lexer tracks whether each '(' opened an argument list, because
 * inside one a comma separates arguments, while outside one it can be a decimal comma.
 * Unterminated texts and references, malformed references and unknown characters throw
 * formulaError.
 */
#include "platform/report/formula/lexer.h"

#include "platform/errors/error.h"
#include "platform/report/formula/errors.h"
#include "platform/report/formula/field_ref.h"

namespace report::formula {

namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}
bool isNameStart(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}
bool isNameChar(char c)
{
    return isNameStart(c) || isDigit(c);
}
bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Names that are operators or constants: a parenthesis after them groups.
bool isKeyword(std::string_view name)
{
    // Case is ignored, so "not (" groups just as "NOT (" does.
    for (const char *k : {"AND", "OR", "NOT", "LIKE", "STARTSWITH", "TRUE", "FALSE"}) {
        if (sameName(name, k))
            return true;
    }
    return false;
}

std::string_view trimBlanks(std::string_view s)
{
    while (!s.empty() && isBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

class Lexer
{
public:
    explicit Lexer(std::string_view text) : s_(text) {}

    std::vector<Token> run()
    {
        std::vector<Token> out;
        for (;;) {
            while (i_ < s_.size() && isBlank(s_[i_]))
                ++i_;
            Token t;
            t.offset = i_;
            // The end token keeps its default kind, and its offset is the text length;
            // parseRecordOrder counts on it being there.
            if (i_ >= s_.size()) {
                out.push_back(std::move(t));
                return out;
            }
            const char c = s_[i_];
            if (isDigit(c))
                number(t);
            else if (c == '\'')
                textLiteral(t);
            else if (c == '{')
                reference(t);
            else if (isNameStart(c))
                name(t);
            else
                symbol(t);
            // Recorded for symbol(): only a name that is not a keyword, directly before '(', makes
            // the parenthesis an argument list. Abs( opens one, but NOT( and (( do not.
            lastWasName_ = t.kind == Token::Kind::Name && !isKeyword(t.text);
            out.push_back(std::move(t));
        }
    }

private:
    void number(Token &t)
    {
        t.kind = Token::Kind::Number;
        while (i_ < s_.size() && isDigit(s_[i_]))
            t.text += s_[i_++];
        // A fraction needs a digit after the separator. ',' counts as a decimal comma only outside
        // every argument list, so 1,5 at top level reads as 1.5, while in Iif(x,1,2), and even in
        // Abs((1,5)), the comma separates. The text keeps '.' either way, and "1." leaves the '.'
        // to symbol().
        if (i_ + 1 < s_.size() && isDigit(s_[i_ + 1]) && (s_[i_] == '.' || (s_[i_] == ',' && functionDepth_ == 0))) {
            t.text += '.';
            ++i_;
            while (i_ < s_.size() && isDigit(s_[i_]))
                t.text += s_[i_++];
        }
    }

    void textLiteral(Token &t)
    {
        t.kind = Token::Kind::Text;
        ++i_;
        for (;;) {
            if (i_ >= s_.size())
                throw formulaError(errnum::UnterminatedText, "Texto sin su apóstrofo de cierre", s_, t.offset);
            if (s_[i_] == '\'') {
                // A doubled apostrophe stands for one, so a value can never end its literal early.
                if (i_ + 1 < s_.size() && s_[i_ + 1] == '\'') {
                    t.text += '\'';
                    i_ += 2;
                    continue;
                }
                ++i_;
                return;
            }
            t.text += s_[i_++];
        }
    }

    void reference(Token &t)
    {
        // The first '}' after the brace closes the reference, so no name can contain '}'. The text
        // between the braces is trimmed.
        const std::size_t close = s_.find('}', i_);
        if (close == std::string_view::npos)
            throw formulaError(errnum::UnterminatedText, "Referencia a campo sin su \"}\" de cierre", s_, t.offset);
        const std::string_view inner = trimBlanks(s_.substr(i_ + 1, close - i_ - 1));
        if (!inner.empty() && inner.front() == '@') {
            t.kind = Token::Kind::Formula;
            t.text = trimBlanks(inner.substr(1));
            if (t.text.empty())
                throw formulaError(errnum::Syntax, "Se esperaba el nombre de una fórmula", s_, t.offset);
        } else {
            // The split is at the first '.', so {a.b.c} has the table a and the field b.c.
            const std::size_t dot = inner.find('.');
            if (dot == std::string_view::npos)
                throw formulaError(errnum::Syntax, "Referencia a campo sin \"tabla.campo\"", s_, t.offset);
            t.kind = Token::Kind::Field;
            t.text = trimBlanks(inner.substr(0, dot));
            t.field = trimBlanks(inner.substr(dot + 1));
            if (t.text.empty() || t.field.empty())
                throw formulaError(errnum::Syntax, "Referencia a campo sin \"tabla.campo\"", s_, t.offset);
        }
        // Resumes after the '}', skipping the whole reference.
        i_ = close + 1;
    }

    void name(Token &t)
    {
        t.kind = Token::Kind::Name;
        while (i_ < s_.size() && isNameChar(s_[i_]))
            t.text += s_[i_++];
    }

    void symbol(Token &t)
    {
        const char c = s_[i_];
        const char next = i_ + 1 < s_.size() ? s_[i_ + 1] : '\0';
        using K = Token::Kind;
        std::size_t len = 1;
        switch (c) {
        case '(':
            t.kind = K::LParen;
            // A parenthesis right after a name opens an argument list.
            parens_.push_back(lastWasName_);
            functionDepth_ += lastWasName_ ? 1 : 0;
            break;
        case ')':
            t.kind = K::RParen;
            // An unmatched ')' still becomes a token, but it changes no depth.
            if (!parens_.empty()) {
                functionDepth_ -= parens_.back() ? 1 : 0;
                parens_.pop_back();
            }
            break;
        case ',':
            t.kind = K::Comma;
            break;
        case '+':
            t.kind = K::Plus;
            break;
        case '-':
            t.kind = K::Minus;
            break;
        case '*':
            t.kind = K::Star;
            break;
        case '/':
            t.kind = K::Slash;
            break;
        case '=':
            t.kind = K::Eq;
            break;
        case '<':
            // Lookahead picks two-character operators; at the end of the text, next is '\0' and
            // matches neither.
            if (next == '>') {
                t.kind = K::Ne;
                len = 2;
            } else if (next == '=') {
                t.kind = K::Le;
                len = 2;
            } else {
                t.kind = K::Lt;
            }
            break;
        case '>':
            if (next == '=') {
                t.kind = K::Ge;
                len = 2;
            } else {
                t.kind = K::Gt;
            }
            break;
        default:
            // Any character not listed, such as '.', '"' or '&', is a Syntax error at its own
            // byte.
            throw formulaError(errnum::Syntax, "Carácter inesperado", s_, i_);
        }
        i_ += len;
    }

    std::string_view s_;
    std::size_t i_ = 0;
    bool lastWasName_ = false;
    std::vector<bool> parens_; // true: the parenthesis opened an argument list
    int functionDepth_ = 0;
};

} // namespace

std::vector<Token> tokenize(std::string_view text)
{
    return Lexer(text).run();
}

} // namespace report::formula
