/*
 * Runs a JSON script and builds its output text. Eval parses with JSON::Analizar and shows any
 * parse error in a dialog, then walks the root array. ExecCommand turns one value into text by its
 * kind and sends command objects to runCommands, which runs each member through runCommand.
 * runCommand reads its arguments through evaluate, which looks a member up and calls ExecCommand
 * on it again. Two pieces of state are shared across all calls: the nesting counter, kept by
 * NestingScope, and the variable map, created on first use. Every failure is a runtime error
 * raised by fail.
 */
#include "json/json_script.h"

#include "platform/errors/error.h"
#include "platform/errors/msgbox_codes.h"
#include "platform/runtime/datetime.h"
#include "platform/runtime/regional.h"
#include "platform/runtime/variant.h"
#include "platform/ui/dialog_service.h"
#include "json/json.h"
#include "json/string_builder.h"
#include "json/text16.h"

using json::lowerCase16;
using json::toUtf16;
using json::toUtf8;
using json::upperCase16;

namespace {

// Raises the runtime error with this number as an exception and never returns, so the switch cases
// that call it need no break.
[[noreturn]] void fail(std::int32_t number)
{
    throw rt::Error::runtime(number);
}

// Restores the nesting counter on every way out, an error's included, so
// that failed scripts do not leave the object counting calls long gone.
class NestingScope
{
public:
    explicit NestingScope(std::int32_t &counter) : counter_(counter) { ++counter_; }
    ~NestingScope() { --counter_; }
    NestingScope(const NestingScope &) = delete;
    NestingScope &operator=(const NestingScope &) = delete;

private:
    std::int32_t &counter_;
};

// Eval and ExecCommand both use this, so a date reads the same at the root and when nested.
std::u16string dateText(rt::DateTime date)
{
    return json::toUtf16(rt::Variant(date).toString());
}

// A value used where a text is wanted, as the runtime converts it: numbers
// with the regional mark, Booleans as the runtime prints them. Null cannot be
// a text (94) unless it is being joined, where it reads as "".
std::u16string textOf(const json::Value &value, bool nullAsEmpty = false)
{
    switch (value.kind()) {
    case json::Kind::Text:
        return std::u16string(value.text());
    case json::Kind::Empty:
        return {};
    case json::Kind::Number:
        return json::toUtf16(value.number().toString());
    case json::Kind::Boolean:
        return json::toUtf16(rt::Variant(value.boolean()).toString());
    case json::Kind::Date:
        return dateText(value.date());
    case json::Kind::Null:
        if (nullAsEmpty)
            return {};
        // Without nullAsEmpty this raises 94; fail does not return, so control never falls into
        // the container cases.
        fail(rt::errnum::InvalidUseOfNull);
    case json::Kind::Object:
    case json::Kind::Array:
    case json::Kind::Nothing:
        break;
    }
    fail(rt::errnum::TypeMismatch);
}

// A member of an object argument; a missing one is added empty. An array has
// no named members: looking one up is an invalid call, as a keyed lookup in
// the collection it stands for.
json::Value &member(json::Value &argument, const std::u16string &key)
{
    if (argument.kind() == json::Kind::Object)
        return argument.object().item(key);
    if (argument.kind() == json::Kind::Array)
        fail(rt::errnum::InvalidProcedureCall);
    fail(rt::errnum::ObjectRequired);
}

// The first member tags the kind, so equal texts of different kinds stay apart: 0 empty, 1 null, 2
// Boolean, 3 number, 4 text, 5 date. Containers cannot name a variable and raise 13.
cJSONScript::VariableName nameOf(const json::Value &value)
{
    switch (value.kind()) {
    case json::Kind::Empty:
        return {0, {}};
    case json::Kind::Null:
        return {1, {}};
    case json::Kind::Boolean:
        // A Boolean becomes "1" or "0", however the runtime prints it.
        return {2, value.boolean() ? u"1" : u"0"};
    // Invariant text without trailing zeros: one name for 1 and 1.0.
    case json::Kind::Number:
        return {3, json::toUtf16(value.number().toInvariantString())};
    case json::Kind::Text:
        return {4, std::u16string(value.text())};
    case json::Kind::Date:
        // A date is named by its serial number, so the name does not change with the regional date
        // form.
        return {5, json::toUtf16(std::to_string(value.date().serial()))};
    case json::Kind::Object:
    case json::Kind::Array:
    case json::Kind::Nothing:
        break;
    }
    fail(rt::errnum::TypeMismatch);
}

// Takes the regional text of the number and turns every comma into a point: 1,5 in a comma locale
// becomes "1.5". An empty value gives "".
std::u16string numberText(const json::Value &value)
{
    std::u16string text = value.isEmpty() ? std::u16string() : json::toUtf16(value.number().toString());
    for (char16_t &c : text) {
        if (c == u',')
            c = u'.';
    }
    return text;
}

} // namespace

std::u16string cJSONScript::Eval(const std::u16string &sJSON)
{
    json::Value root = JSON::Analizar(sJSON);
    std::u16string errors = JSON::ErroresAnalisis();
    // Any reported error stops the run even when a tree was built; a Nothing root shows the text
    // "Invalid JSON".
    if (!errors.empty() || root.kind() == json::Kind::Nothing) {
        ui::dialogs().msgBox(json::toUtf8(errors), vb::Exclamation, "Parser Error");
        return {};
    }
    cStringBuilder output;
    if (root.kind() == json::Kind::Object) {
        // Items are taken by position, and a position is no key of an
        // object: the first item looked up is empty, which is no object.
        if (root.object().count() > 0)
            fail(rt::errnum::ObjectRequired);
        return {};
    }
    // Root items are 1-based. Numbers, Booleans and empty values at the root raise 424, although
    // ExecCommand writes them when they are nested.
    std::int32_t count = root.array().count();
    for (std::int32_t i = 1; i <= count; ++i) {
        json::Value &item = root.array().item(i);
        switch (item.kind()) {
        case json::Kind::Null:
            output.Append(u"null");
            break;
        case json::Kind::Text:
            output.Append(std::u16string(item.text()));
            break;
        case json::Kind::Date:
            output.Append(dateText(item.date()));
            break;
        case json::Kind::Object:
        case json::Kind::Array:
            output.Append(ExecCommand(item));
            break;
        default:
            fail(rt::errnum::ObjectRequired);
        }
    }
    return output.toString();
}

std::u16string cJSONScript::ExecCommand(json::Value &obj)
{
    // The check comes before the scope. Call k enters with nesting_ at k-1, so the 42nd nested
    // call is the first to get the message, and that message is appended like any other output.
    if (nesting_ > MaxNesting)
        return u"ERROR: Nesting level exceeded.";
    NestingScope scope(nesting_);
    switch (obj.kind()) {
    case json::Kind::Null:
        return u"null";
    case json::Kind::Text:
        return std::u16string(obj.text());
    case json::Kind::Date:
        return dateText(obj.date());
    case json::Kind::Object:
        return runCommands(obj.object());
    case json::Kind::Array: {
        cStringBuilder output;
        std::int32_t count = obj.array().count();
        for (std::int32_t i = 1; i <= count; ++i)
            output.Append(ExecCommand(obj.array().item(i)));
        return output.toString();
    }
    case json::Kind::Boolean:
        return obj.boolean() ? u"true" : u"false";
    case json::Kind::Nothing:
        return {};
    case json::Kind::Number:
    case json::Kind::Empty:
        return numberText(obj);
    }
    return {};
}

std::u16string cJSONScript::runCommands(json::Object &commands)
{
    cStringBuilder output;
    std::int32_t count = commands.count();
    // Members run in stored order. A value that is not a text, object or array raises 424 when it
    // is reached, after the earlier members' dialogs and variable changes have already happened.
    for (std::int32_t i = 1; i <= count; ++i) {
        std::u16string key = commands.keyAt(i);
        json::Value &argument = commands.valueAt(i);
        if (argument.kind() != json::Kind::Text && !argument.isObjectOrArray())
            fail(rt::errnum::ObjectRequired);
        output.Append(runCommand(key, argument));
    }
    return output.toString();
}

std::u16string cJSONScript::evaluate(json::Value &argument, const std::u16string &key)
{
    // member adds a missing key as an empty value, so an absent argument evaluates to "" through
    // numberText, and the argument object gains that key.
    return ExecCommand(member(argument, key));
}

std::u16string cJSONScript::runCommand(const std::u16string &key, json::Value &argument)
{
    // Command names match without regard to case; only the placeholder uses the key's own letters,
    // upper-cased.
    const std::u16string name = lowerCase16(key);
    if (name == u"return") {
        if (argument.kind() != json::Kind::Text)
            fail(rt::errnum::TypeMismatch);
        return std::u16string(argument.text());
    }
    bool known =
        name == u"alert" || name == u"input" || name == u"switch" || name == u"set" || name == u"get" || name == u"if";
    if (!known) {
        // Unknown commands are not run. For an object argument, the member values are joined by
        // commas, with nulls as "": {"Foo":{"a":1,"b":null}} gives "<%FOO(1,)%>". An array
        // argument leaves the parentheses empty, and a nested container among the values raises
        // 13.
        std::u16string args = argument.kind() == json::Kind::Text ? std::u16string(argument.text()) : std::u16string();
        if (argument.kind() == json::Kind::Object) {
            json::Object &members = argument.object();
            for (std::int32_t i = 1; i <= members.count(); ++i) {
                if (i > 1)
                    args += u',';
                args += textOf(members.valueAt(i), true);
            }
        }
        return u"<%" + upperCase16(key) + u"(" + args + u")%>";
    }
    // An array passes this check, but its first named lookup raises 5.
    if (!argument.isObjectOrArray())
        fail(rt::errnum::ObjectRequired);

    if (name == u"alert") {
        // Members are evaluated in this order, so any dialog inside message runs before those in
        // title.
        std::u16string message = evaluate(argument, u"message");
        std::u16string title = evaluate(argument, u"title");
        ui::dialogs().msgBox(toUtf8(message), vb::Information, toUtf8(title));
        return {};
    }
    if (name == u"input") {
        std::u16string prompt = evaluate(argument, u"prompt");
        std::u16string title = evaluate(argument, u"title");
        std::u16string defaultText = evaluate(argument, u"default");
        return toUtf16(ui::dialogs().inputBox(toUtf8(prompt), toUtf8(title), toUtf8(defaultText)));
    }
    if (name == u"switch") {
        // The default is evaluated before any case is compared, so its side effects happen even
        // when a case matches.
        std::u16string result = evaluate(argument, u"default");
        std::u16string wanted = lowerCase16(evaluate(argument, u"case"));
        json::Value &items = member(argument, u"items");
        if (items.kind() == json::Kind::Object) {
            // As at the root: an object's items by position are empty values.
            if (items.object().count() > 0)
                fail(rt::errnum::ObjectRequired);
            return result;
        }
        if (items.kind() != json::Kind::Array)
            fail(rt::errnum::ObjectRequired);
        std::int32_t count = items.array().count();
        for (std::int32_t i = 1; i <= count; ++i) {
            json::Value &element = items.array().item(i);
            // Each element's case is taken as a raw value through textOf, not evaluated, and
            // compared against the evaluated case without regard to case. An element with no case
            // reads as "" and matches an empty wanted text. The first match wins.
            if (lowerCase16(textOf(member(element, u"case"))) == wanted) {
                result = evaluate(element, u"return");
                break;
            }
        }
        return result;
    }
    if (name == u"set") {
        // The name keeps its kind through nameOf. The value is evaluated to text, so every stored
        // variable holds a text.
        VariableName variableName = nameOf(member(argument, u"name"));
        setVariable(variableName, evaluate(argument, u"value"));
        return {};
    }
    if (name == u"get") {
        // The lookup always uses tag 4, the one nameOf gives texts, with the name converted by
        // textOf. A variable set under a number or Boolean name carries another tag and is not
        // reached here.
        VariableName variableName{4, textOf(member(argument, u"name"))};
        std::u16string value = ExecCommand(variable(variableName));
        // An empty result falls back to the default, and that includes a variable set to "".
        if (value.empty())
            value = evaluate(argument, u"default");
        return value;
    }
    // "if"
    std::u16string left = evaluate(argument, u"value1");
    std::u16string right = evaluate(argument, u"value2");
    // eq compares without regard to case. The other types compare code unit by code unit and are
    // case-sensitive, so "10" gt "9" is false because '1' comes before '9'. An unknown or missing
    // type leaves holds false and runs the false branch.
    std::u16string type = lowerCase16(textOf(member(argument, u"type")));
    bool holds = false;
    if (type == u"eq")
        holds = lowerCase16(left) == lowerCase16(right);
    else if (type == u"gt")
        holds = left > right;
    else if (type == u"lt")
        holds = left < right;
    else if (type == u"gte")
        holds = left >= right;
    else if (type == u"lte")
        holds = left <= right;
    // Only the chosen branch is evaluated, after both operands.
    return evaluate(argument, holds ? u"true" : u"false");
}

json::Value &cJSONScript::variable(const VariableName &name)
{
    if (!variables_)
        variables_ = std::make_unique<std::map<VariableName, json::Value>>();
    // operator[] inserts a default value for a name it does not know, so reading an unset name
    // adds an entry; std::map keeps the returned reference valid.
    return (*variables_)[name];
}

void cJSONScript::setVariable(const VariableName &name, std::u16string value)
{
    variable(name) = json::Value(std::move(value));
}
