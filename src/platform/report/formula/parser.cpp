// Recursive descent over the token list. Precedence, lowest first: OR, AND,
// NOT, comparisons (one per operand pair), + and -, * and /, unary minus.
#include "platform/report/formula/expression.h"

#include "platform/errors/error.h"
#include "platform/report/formula/errors.h"
#include "platform/report/formula/lexer.h"
#include "platform/report/formula/node.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <mutex>
#include <unordered_map>

namespace report::formula {

namespace {

// Deep enough for any formula a person or the program writes, shallow enough
// that a hostile text cannot exhaust the stack.
constexpr int MaxNesting = 256;
// Long chains ("a OR b OR c ...") nest in the tree too, and evaluation walks
// it recursively; a thousand-odd terms is more than any report asks for.
constexpr std::size_t MaxNodes = 4000;

using NodePtr = std::unique_ptr<Node>;
using K = Token::Kind;

// One entry of the function table: the name as written, the node it becomes and its exact argument
// count. An arity of 0 also lets the name stand without parentheses.
struct FunctionInfo
{
    const char *name;
    Op op;
    std::size_t arity;
};

constexpr FunctionInfo Functions[] = {
    {"ISNULL", Op::IsNull, 1},           {"ABS", Op::Abs, 1},       {"TRIMLEFT", Op::TrimLeft, 1},
    {"TRIMRIGHT", Op::TrimRight, 1},     {"DATE", Op::MakeDate, 3}, {"INSTR", Op::InStr, 2},
    {"CURRENTDATE", Op::CurrentDate, 0}, {"IIF", Op::Iif, 3},
};

// Scans the eight entries in order; a null result makes name() raise UnknownFunction.
const FunctionInfo *findFunction(std::string_view name)
{
    for (const auto &f : Functions) {
        if (sameName(name, f.name))
            return &f;
    }
    return nullptr;
}

// One parser per text. It walks tokens_ once with pos_ and fills fields and formulas with each
// distinct reference, so a node's slot indexes these lists; Expression::parse then moves both
// lists into the Expression.
class Parser
{
public:
    explicit Parser(std::string_view text) : text_(text), tokens_(tokenize(text)) {}

    // An empty text yields a null root, not an error. Any token left after the top expression is
    // an error: a stray ")" gets its own message. In "a = b = c" the second "=" is left over, so
    // the message asks for an operator.
    NodePtr run()
    {
        if (peek().kind == K::End)
            return nullptr;
        NodePtr root = orExpr();
        if (peek().kind != K::End)
            fail(errnum::Syntax, peek().kind == K::RParen ? "\")\" sin su \"(\"" : "Se esperaba un operador");
        return root;
    }

    std::vector<FieldRef> fields;
    std::vector<std::string> formulas;

private:
    const Token &peek() const { return tokens_[pos_]; }
    // The last token is End and take() never moves past it, so peek() stays in range however often
    // a failing rule takes.
    const Token &take() { return tokens_[pos_ == tokens_.size() - 1 ? pos_ : pos_++]; }
    bool isKeyword(const char *word) const { return peek().kind == K::Name && sameName(peek().text, word); }

    // The error points at the offset of the token being looked at.
    [[noreturn]] void fail(std::int32_t number, std::string_view what) const
    {
        throw formulaError(number, what, text_, peek().offset);
    }

    // Every node counts toward MaxNodes, including nodes that are later folded away.
    NodePtr make(Op op, std::size_t offset)
    {
        if (++nodes_ > MaxNodes)
            throw formulaError(errnum::Syntax, "Fórmula demasiado larga", text_, offset);
        auto n = std::make_unique<Node>();
        n->op = op;
        n->offset = offset;
        return n;
    }
    NodePtr binary(Op op, std::size_t offset, NodePtr a, NodePtr b)
    {
        NodePtr n = make(op, offset);
        n->args.push_back(std::move(a));
        n->args.push_back(std::move(b));
        return n;
    }

    NodePtr orExpr()
    {
        NodePtr left = andExpr();
        // Left-associative: "a OR b OR c" becomes Or(Or(a,b),c), and each Or node carries its
        // keyword's offset.
        while (isKeyword("OR")) {
            const std::size_t at = take().offset;
            left = binary(Op::Or, at, std::move(left), andExpr());
        }
        return left;
    }

    NodePtr andExpr()
    {
        NodePtr left = notExpr();
        while (isKeyword("AND")) {
            const std::size_t at = take().offset;
            left = binary(Op::And, at, std::move(left), notExpr());
        }
        return left;
    }

    NodePtr notExpr()
    {
        // NOT binds looser than comparisons, so "NOT a = 1" is Not(a = 1). Repeated NOTs recurse,
        // each one guarded by Nest.
        if (!isKeyword("NOT"))
            return comparison();
        const std::size_t at = take().offset;
        Nest nest(*this);
        NodePtr n = make(Op::Not, at);
        n->args.push_back(notExpr());
        return n;
    }

    NodePtr comparison()
    {
        NodePtr left = additive();
        Op op;
        switch (peek().kind) {
        case K::Eq:
            op = Op::Eq;
            break;
        case K::Ne:
            op = Op::Ne;
            break;
        case K::Lt:
            op = Op::Lt;
            break;
        case K::Gt:
            op = Op::Gt;
            break;
        case K::Le:
            op = Op::Le;
            break;
        case K::Ge:
            op = Op::Ge;
            break;
        default:
            // LIKE and STARTSWITH are Name tokens, not tokens of their own, and both become
            // Op::Like.
            if (!isKeyword("LIKE") && !isKeyword("STARTSWITH"))
                return left;
            op = Op::Like;
        }
        // Read before take(), which moves past the keyword.
        const bool prefix = op == Op::Like && isKeyword("STARTSWITH");
        const std::size_t at = take().offset;
        // The right side is parsed at additive level, so only one comparison stands per operand
        // pair; a second operator is left for run() to reject.
        NodePtr n = binary(op, at, std::move(left), additive());
        n->prefix = prefix;
        // A literal pattern is converted here, once; any other pattern stays unprepared.
        if (op == Op::Like)
            preparePattern(*n);
        return n;
    }

    NodePtr additive()
    {
        NodePtr left = multiplicative();
        for (;;) {
            const K k = peek().kind;
            if (k != K::Plus && k != K::Minus)
                return left;
            const std::size_t at = take().offset;
            left = binary(k == K::Plus ? Op::Add : Op::Sub, at, std::move(left), multiplicative());
        }
    }

    NodePtr multiplicative()
    {
        NodePtr left = unary();
        for (;;) {
            const K k = peek().kind;
            if (k != K::Star && k != K::Slash)
                return left;
            const std::size_t at = take().offset;
            left = binary(k == K::Star ? Op::Mul : Op::Div, at, std::move(left), unary());
        }
    }

    NodePtr unary()
    {
        if (peek().kind != K::Minus)
            return primary();
        const std::size_t at = take().offset;
        Nest nest(*this);
        // Minus on a number literal is folded into the literal, which takes the minus's offset.
        // "-5" is one Exact node and "--5" folds twice back to 5, while "-{T.F}" gets a Neg node.
        NodePtr operand = unary();
        // "-99999999" is a number, not an operation on one.
        if (operand->op == Op::Literal && operand->literalKind == Value::Kind::Exact) {
            operand->exact = -operand->exact;
            operand->offset = at;
            return operand;
        }
        if (operand->op == Op::Literal && operand->literalKind == Value::Kind::Real) {
            operand->real = -operand->real;
            operand->offset = at;
            return operand;
        }
        NodePtr n = make(Op::Neg, at);
        n->args.push_back(std::move(operand));
        return n;
    }

    NodePtr primary()
    {
        // t refers into tokens_, so it still names the same token that take() returns.
        const Token &t = peek();
        switch (t.kind) {
        case K::Number:
            return number(take());
        case K::Text: {
            NodePtr n = make(Op::Literal, t.offset);
            n->literalKind = Value::Kind::Text;
            n->text = take().text;
            return n;
        }
        case K::Field:
            return field(take());
        case K::Formula:
            return formula(take());
        case K::Name:
            return name();
        // Parentheses leave no node of their own; the inner tree is returned as it is.
        case K::LParen: {
            take();
            Nest nest(*this);
            NodePtr inner = orExpr();
            if (peek().kind != K::RParen)
                fail(errnum::Syntax, "Se esperaba \")\"");
            take();
            return inner;
        }
        case K::End:
            fail(errnum::Syntax, "Se esperaba un valor");
        default:
            fail(errnum::Syntax, "Se esperaba un valor");
        }
    }

    // The kind is chosen from the digits. "12.3456" (2 integer digits, 4 decimals) becomes Exact;
    // "0.12345" (5 decimals) or a 16-digit integer becomes Real.
    NodePtr number(const Token &t)
    {
        NodePtr n = make(Op::Literal, t.offset);
        const std::size_t dot = t.text.find('.');
        const std::size_t decimals = dot == std::string::npos ? 0 : t.text.size() - dot - 1;
        // 15 integer digits stay well inside the exact type's range.
        const std::size_t integerDigits = dot == std::string::npos ? t.text.size() : dot;
        if (decimals <= 4 && integerDigits <= 15) {
            n->literalKind = Value::Kind::Exact;
            n->exact = rt::Currency::parse(t.text);
        } else {
            n->literalKind = Value::Kind::Real;
            // strtod reads the whole literal (the tokenizer took digits and one
            // point only); a value beyond a double is an error of the formula,
            // not an exception of the library.
            errno = 0;
            n->real = std::strtod(t.text.c_str(), nullptr);
            // Only overflow to infinity is rejected; an underflow keeps strtod's result.
            if (errno == ERANGE && std::isinf(n->real))
                throw formulaError(errnum::Syntax, "Number out of range", text_, t.offset);
        }
        return n;
    }

    NodePtr field(const Token &t)
    {
        NodePtr n = make(Op::Field, t.offset);
        FieldRef ref{t.text, t.field};
        // Each distinct field gets one slot. The first occurrence appends it and later ones reuse
        // its index, so at most one entry can match.
        for (std::size_t i = 0; i < fields.size(); ++i) {
            if (sameField(fields[i], ref))
                n->slot = int(i);
        }
        if (n->slot < 0) {
            n->slot = int(fields.size());
            fields.push_back(std::move(ref));
        }
        return n;
    }

    NodePtr formula(const Token &t)
    {
        NodePtr n = make(Op::Formula, t.offset);
        // The same deduplication for @ names: one slot per distinct name.
        for (std::size_t i = 0; i < formulas.size(); ++i) {
            if (sameName(formulas[i], t.text))
                n->slot = int(i);
        }
        if (n->slot < 0) {
            n->slot = int(formulas.size());
            formulas.push_back(t.text);
        }
        return n;
    }

    NodePtr name()
    {
        const Token &t = take();
        // true and false are Name tokens and are checked before the function table.
        if (sameName(t.text, "true") || sameName(t.text, "false")) {
            NodePtr n = make(Op::Literal, t.offset);
            n->literalKind = Value::Kind::Bool;
            n->boolean = sameName(t.text, "true");
            return n;
        }
        const FunctionInfo *f = findFunction(t.text);
        if (!f)
            throw formulaError(errnum::UnknownFunction, "Función desconocida \"" + t.text + "\"", text_, t.offset);
        NodePtr n = make(f->op, t.offset);
        if (peek().kind != K::LParen) {
            if (f->arity == 0)
                return n; // CurrentDate needs no parentheses
            fail(errnum::Syntax, "Se esperaba \"(\"");
        }
        take();
        Nest nest(*this);
        // An empty "()" gives zero arguments. Each argument is a full expression, so commas inside
        // nested calls or parentheses belong to those.
        if (peek().kind != K::RParen) {
            n->args.push_back(orExpr());
            while (peek().kind == K::Comma) {
                take();
                n->args.push_back(orExpr());
            }
        }
        if (peek().kind != K::RParen)
            fail(errnum::Syntax, "Se esperaba \")\"");
        // The count is checked only after the closing parenthesis, and the error points at the
        // function's name: "ABS(1,2)" reports that ABS takes 1 argument.
        if (n->args.size() != f->arity) {
            throw formulaError(errnum::ArgumentCount,
                               std::string(f->name) + " lleva " + std::to_string(f->arity) + " argumento(s)", text_,
                               t.offset);
        }
        take();
        // Only Date is folded; the replaced Date node still counted toward MaxNodes.
        if (n->op == Op::MakeDate)
            return foldDate(std::move(n));
        return n;
    }

    // Date(2024,03,31) with literal parts is a constant: checked here, once.
    NodePtr foldDate(NodePtr n)
    {
        // Parts are checked left to right, and the first non-literal part stops folding. So
        // Date({T.Y},1.5,1) stays unfolded while Date(1.5,{T.M},1) fails.
        int parts[3];
        for (int i = 0; i < 3; ++i) {
            const Node &a = *n->args[i];
            if (a.op != Op::Literal)
                return n;
            if (a.literalKind != Value::Kind::Exact || a.exact.raw() % rt::Currency::Scale != 0)
                throw formulaError(errnum::TypeMismatch, "Date lleva números enteros", text_, a.offset);
            const std::int64_t whole = a.exact.raw() / rt::Currency::Scale;
            // The 0..9999 bound keeps each part within int before fromYmd judges the day. A day
            // fromYmd rejects, such as Date(2023,2,29), becomes InvalidDate at the Date's offset.
            if (whole < 0 || whole > 9999)
                throw formulaError(errnum::InvalidDate, "Date no indica un día existente", text_, n->offset);
            parts[i] = int(whole);
        }
        NodePtr d = make(Op::Literal, n->offset);
        d->literalKind = Value::Kind::Date;
        try {
            d->when = rt::DateTime::fromYmd(parts[0], parts[1], parts[2]);
        } catch (const rt::Error &) {
            throw formulaError(errnum::InvalidDate, "Date no indica un día existente", text_, n->offset);
        }
        return d;
    }

    static void preparePattern(Node &like)
    {
        // args[1] is the pattern side; only a text literal can be prepared ahead of evaluation.
        const Node &p = *like.args[1];
        if (p.op != Op::Literal || p.literalKind != Value::Kind::Text)
            return;
        like.pattern = like.prefix ? prefixPattern(p.text) : likePattern(p.text);
        like.patternReady = true;
    }

    // Counts nesting depth for the span of one recursive rule; the destructor gives the level back
    // on each normal return.
    struct Nest
    {
        explicit Nest(Parser &p) : parser(p)
        {
            if (++parser.depth_ > MaxNesting)
                parser.fail(errnum::Syntax, "Fórmula anidada demasiado profundamente");
        }
        ~Nest() { --parser.depth_; }
        Parser &parser;
    };

    std::string_view text_;
    std::vector<Token> tokens_;
    std::size_t pos_ = 0;
    int depth_ = 0;
    std::size_t nodes_ = 0;
};

// Shared by all threads: the mutex guards byText. The cached Expressions are const, so one parsed
// tree is handed to many callers.
struct Cache
{
    std::mutex mutex;
    std::unordered_map<std::string, std::shared_ptr<const Expression>> byText;
};

// Enough for every formula of a session; emptied whole when full, which costs
// only a parse per text afterwards.
constexpr std::size_t CacheLimit = 1024;

Cache &cache()
{
    static Cache c;
    return c;
}

} // namespace

namespace {

// `text` with the matcher's escape before each of `special` and itself.
std::string escaped(std::string_view text, std::string_view special)
{
    // Example: escaped("a[b", "[") gives "a\[b"; a backslash in the text is always escaped as
    // well.
    std::string out;
    out.reserve(text.size() + 1);
    for (char c : text) {
        if (c == '\\' || special.find(c) != std::string_view::npos)
            out += '\\';
        out += c;
    }
    return out;
}

} // namespace

// Example: "10%[x]" becomes "10%\[x]", so % stays a wildcard and [ is a plain character.
std::string likePattern(std::string_view pattern)
{
    // The language knows only "%" and "_"; the matcher also reads "[...]"
    // classes, so "[" and the escape itself are escaped.
    return escaped(pattern, "[");
}

// Example: "5%_" becomes "5\%\_%".
std::string prefixPattern(std::string_view prefix)
{
    // Every character stands for itself, then any run.
    return escaped(prefix, "%_[") + '%';
}

Expression::Expression(std::string text, std::unique_ptr<Node> root, std::vector<FieldRef> fields,
                       std::vector<std::string> formulas)
    : text_(std::move(text)), root_(std::move(root)), fields_(std::move(fields)), formulas_(std::move(formulas))
{
}

Expression::~Expression() = default;

// The lock is held only for lookup and insert, and parsing runs unlocked, so two threads may parse
// the same new text at once. emplace then keeps the entry already stored, and this call returns
// its own equal tree. A parse error throws before anything is cached.
std::shared_ptr<const Expression> Expression::parse(std::string_view text)
{
    Cache &c = cache();
    const std::string key(text);
    {
        std::lock_guard lock(c.mutex);
        if (auto it = c.byText.find(key); it != c.byText.end())
            return it->second;
    }
    Parser parser(text);
    NodePtr root = parser.run();
    auto e =
        std::make_shared<const Expression>(key, std::move(root), std::move(parser.fields), std::move(parser.formulas));
    std::lock_guard lock(c.mutex);
    // At the limit the whole map is dropped; Expressions already handed out stay alive through
    // their shared_ptr.
    if (c.byText.size() >= CacheLimit)
        c.byText.clear();
    c.byText.emplace(key, e);
    return e;
}

} // namespace report::formula
