/*
 * Tests cJSONScript, which parses a text with the JSON reader and runs the tree as commands,
 * joining their output into one text. Variables persist across Eval calls on one object but not
 * between objects. Nested arrays are limited in depth, and alert and input go through the dialog
 * service. A parse fault shows one box and runs nothing, and values of the wrong kind raise
 * runtime errors. A fixture fixes Spanish (Argentina) regional settings and scripted dialogs for
 * each test, and the nesting counter must be back at 0 after every Eval, including one that
 * throws.
 */
#include "json/json_script.h"

#include "platform/errors/error.h"
#include "platform/errors/msgbox_codes.h"
#include "platform/runtime/regional.h"
#include "platform/ui/scripted_dialogs.h"
#include "script_cases.h"
#include "json/json.h"
#include "json/text16.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace json::test {
namespace {

class JsonScript : public ::testing::Test
{
protected:
    // Converts the script to UTF-16 and the output back to UTF-8 for comparison.
    std::string eval(cJSONScript &script, const std::string &text) { return toUtf8(script.Eval(toUtf16(text))); }

    // The runtime error number the script raised, 0 when none.
    int errorOf(cJSONScript &script, const std::string &text)
    {
        try {
            script.Eval(toUtf16(text));
        } catch (const rt::Error &e) {
            // The runtime's error number; exceptions of any other type are not caught and fail the
            // test.
            return e.number();
        }
        return 0;
    }

    rt::RegionalScope regional{rt::RegionalSettings::spanishArgentina()};
    // Scripted dialogs answer the boxes a test asks for and record each one shown, so tests can
    // check the kind, prompt, title and icon of every box.
    ui::ScopedScriptedDialogs dialogs;
};

// The outer bracket adds one level, so nested(40, 'x') is 41 arrays deep.
std::string nested(int arrays, const std::string &inside)
{
    std::string text = "[";
    text += std::string(static_cast<std::size_t>(arrays), '[') + inside +
            std::string(static_cast<std::size_t>(arrays), ']');
    return text + "]";
}

TEST_F(JsonScript, ScriptsAndTheirOutput)
{
    // Each row gets a fresh script object, and no row may show any dialog box.
    for (const ScriptCase &c : scriptCases) {
        SCOPED_TRACE(c.script);
        cJSONScript script;
        EXPECT_EQ(eval(script, c.script), c.output);
        EXPECT_EQ(script.NestingLevel(), 0);
    }
    EXPECT_TRUE(dialogs->shown().empty());
}

TEST_F(JsonScript, VariablesOutliveOneEval)
{
    cJSONScript script;
    EXPECT_EQ(eval(script, "[{'set':{'name':'x','value':'5'}}, {'get':{'name':'x'}}]"), "5");
    EXPECT_EQ(eval(script, "[{'get':{'name':'x'}}]"), "5");
    // 1 and 1.0 name one variable, the text "1" another.
    EXPECT_EQ(eval(script, "[{'set':{'name':1,'value':'one'}}, {'set':{'name':'1','value':'text'}}]"), "");
    EXPECT_EQ(eval(script, "[{'set':{'name':1.0,'value':'uno'}}]"), "");
    EXPECT_EQ(eval(script, "[{'get':{'name':'1'}}]"), "text");
    cJSONScript other;
    // A new object has no x, so get falls back to its default.
    EXPECT_EQ(eval(other, "[{'get':{'name':'x','default':'none'}}]"), "none");
}

TEST_F(JsonScript, NumbersUseTheDotUnderAnyRegionalSetting)
{
    cJSONScript script;
    EXPECT_EQ(eval(script, "[[2.5]]"), "2.5");
    rt::RegionalScope us(rt::RegionalSettings::englishUnitedStates());
    EXPECT_EQ(eval(script, "[[2.5]]"), "2.5");
}

TEST_F(JsonScript, ExecCommandWritesDatesAsRegionalText)
{
    cJSONScript script;
    Value date(rt::DateTime::fromParts({2024, 3, 5, 0, 0, 0}));
    // Dates come out as day/month/year text under the Spanish (Argentina) setting; nothing and
    // empty give an empty text.
    EXPECT_EQ(toUtf8(script.ExecCommand(date)), "05/03/2024");
    Value nothing = Value::nothing();
    EXPECT_EQ(toUtf8(script.ExecCommand(nothing)), "");
    Value empty;
    EXPECT_EQ(toUtf8(script.ExecCommand(empty)), "");
}

TEST_F(JsonScript, NestingAnswersTheMessageFromTheFortySecondLevel)
{
    cJSONScript script;
    EXPECT_EQ(eval(script, nested(40, "'x'")), "x");
    // 41 inner arrays plus the outer one is 42 levels, the first depth that returns the message.
    EXPECT_EQ(eval(script, nested(41, "'x'")), "ERROR: Nesting level exceeded.");
    EXPECT_EQ(eval(script, nested(42, "")), "ERROR: Nesting level exceeded.");
    // The message is appended where the value would have been; the script goes on.
    EXPECT_EQ(eval(script, "['a', " + nested(41, "'x'").substr(1, 85) + ", 'b']"), "aERROR: Nesting level exceeded.b");
    EXPECT_EQ(script.NestingLevel(), 0);
}

TEST_F(JsonScript, AlertAndInputGoThroughTheDialogService)
{
    cJSONScript script;
    dialogs->answer(vb::OK);
    EXPECT_EQ(eval(script, "[{'alert':{'message':'m','title':'t'}}]"), "");
    ASSERT_EQ(dialogs->shown().size(), 1u);
    EXPECT_EQ(dialogs->last().kind, "MsgBox");
    EXPECT_EQ(dialogs->last().prompt, "m");
    EXPECT_EQ(dialogs->last().title, "t");
    EXPECT_EQ(dialogs->last().icon(), vb::Information);

    dialogs->answerText("abc");
    // The typed answer is output in place of the input command, whatever its default.
    EXPECT_EQ(eval(script, "['<', {'input':{'prompt':'p','title':'t','default':{'return':'d'}}}, '>']"), "<abc>");
    EXPECT_EQ(dialogs->last().kind, "InputBox");
    EXPECT_EQ(dialogs->last().prompt, "p");
    EXPECT_EQ(dialogs->last().title, "t");

    dialogs->answerText(""); // cancelled
    // An empty answer, as from a cancelled box, outputs nothing.
    EXPECT_EQ(eval(script, "['<', {'input':{'prompt':'p'}}, '>']"), "<>");
    EXPECT_TRUE(dialogs->allAnswersUsed());
}

TEST_F(JsonScript, MissingMembersAreLeftInTheObjectEmpty)
{
    cJSONScript script;
    dialogs->answer(vb::OK);
    Value commands = JSON::Analizar(u"{'Alert':{'message':'m'}}");
    ASSERT_EQ(commands.kind(), Kind::Object);
    EXPECT_EQ(script.ExecCommand(commands), u"");
    EXPECT_EQ(dialogs->last().title, "");
    // ExecCommand adds the absent title member to the caller's argument object as an empty second
    // key, so the tree passed in is changed.
    Object &argument = commands.object().item(u"Alert").object();
    ASSERT_EQ(argument.count(), 2);
    EXPECT_EQ(argument.keyAt(2), u"title");
    EXPECT_TRUE(argument.valueAt(2).isEmpty());
}

TEST_F(JsonScript, AParseFaultShowsTheParserErrorBoxAndRunsNothing)
{
    cJSONScript script;
    dialogs->alwaysAnswerFor("Parser Error", vb::OK);
    // An unclosed object shows one exclamation box titled "Parser Error", whose prompt starts with
    // the reader's error line; Eval outputs nothing.
    EXPECT_EQ(eval(script, "{"), "");
    ASSERT_EQ(dialogs->shown().size(), 1u);
    EXPECT_EQ(dialogs->last().title, "Parser Error");
    EXPECT_EQ(dialogs->last().icon(), vb::Exclamation);
    EXPECT_EQ(dialogs->last().prompt.rfind("Missing '}': ", 0), 0u);
    EXPECT_EQ(JSON::ErroresAnalisis(), u"Missing '}': {\r\n");

    // A partial tree is not run either: no box from the alert, one from the parser.
    dialogs->clearShown();
    // The parse gives a partial tree and an error, so the alert in it never runs and the only box
    // is the parser's.
    EXPECT_EQ(eval(script, "[{'alert':{'message':'m'}}, tru]"), "");
    ASSERT_EQ(dialogs->shown().size(), 1u);
    EXPECT_EQ(dialogs->last().title, "Parser Error");

    dialogs->clearShown();
    EXPECT_EQ(eval(script, "not json"), "");
    // A text the reader refuses outright shows "Invalid JSON" as the prompt.
    EXPECT_EQ(dialogs->last().prompt, "Invalid JSON");
}

TEST_F(JsonScript, ValuesOfTheWrongKindRaiseTheRuntimesErrors)
{
    struct Case
    {
        const char *script;
        int error;
    };
    // Numbers, booleans, null and bare texts where an object is needed raise ObjectRequired.
    // Containers where a text is needed raise TypeMismatch. A null case raises InvalidUseOfNull,
    // and an array as the alert argument raises InvalidProcedureCall.
    const std::vector<Case> cases = {
        {"[1]", rt::errnum::ObjectRequired},
        {"[true]", rt::errnum::ObjectRequired},
        {"{'return':'x'}", rt::errnum::ObjectRequired},
        {"[{'alert':'text'}]", rt::errnum::ObjectRequired},
        {"[{'get':'x'}]", rt::errnum::ObjectRequired},
        {"[{'return':5}]", rt::errnum::ObjectRequired},
        {"[{'x':null}]", rt::errnum::ObjectRequired},
        {"[{'return':{'a':'b'}}]", rt::errnum::TypeMismatch},
        {"[{'return':['a']}]", rt::errnum::TypeMismatch},
        {"[{'fmt':{'a':{'b':'c'}}}]", rt::errnum::TypeMismatch},
        {"[{'switch':{'case':'a','items':'x'}}]", rt::errnum::ObjectRequired},
        {"[{'switch':{'case':'a','items':['x']}}]", rt::errnum::ObjectRequired},
        {"[{'switch':{'case':'a','items':[{'case':null}]}}]", rt::errnum::InvalidUseOfNull},
        {"[{'alert':['m']}]", rt::errnum::InvalidProcedureCall},
        {"[{'set':{'name':{'a':'b'},'value':'v'}}]", rt::errnum::TypeMismatch},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.script);
        cJSONScript script;
        EXPECT_EQ(errorOf(script, c.script), c.error);
        // The counter must be 0 after each raised error, and no row may show a box.
        EXPECT_EQ(script.NestingLevel(), 0);
    }
    EXPECT_TRUE(dialogs->shown().empty());
}

// Errors unwind through nested evaluations; the counter must come back down
// each time or the object would end up refusing every script.
TEST_F(JsonScript, ErrorsLeaveTheNestingCounterWhereItWas)
{
    cJSONScript script;
    // Each failure is raised five levels deep; after 100 of them the counter is 0.
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(errorOf(script, "[[[[{'alert':'text'}]]]]"), rt::errnum::ObjectRequired);
    EXPECT_EQ(script.NestingLevel(), 0);
    // A 41-level script still runs, so no level leaked from the failures.
    EXPECT_EQ(eval(script, nested(40, "'x'")), "x");
}

} // namespace
} // namespace json::test
