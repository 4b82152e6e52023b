// The conformance table of the JSON reader, in the manner of a strict-parser
// test suite: each input is grouped as one a strict parser must accept, must
// reject, or may do either with, and carries what this reader makes of it (the
// tree as dump.h writes it, and the whole error text). `differs` marks the rows
// where this reader's verdict is not a strict parser's: texts it reads cleanly
// although they are not JSON, and JSON it does not take (a bare value as root).
// The fuzz script seeds its corpus from these inputs.
#pragma once

namespace json::test {

// The verdict a strict JSON parser owes an input. Accept and Reject are required verdicts. Either
// covers inputs where strict parsers may go either way, such as a duplicate key, a number beyond
// the reader's range or a lone surrogate escape. The conformance test compares differs with the
// reader's result only for Accept and Reject rows; for an Either row it only requires differs to
// be false.
enum class Strict { Accept, Reject, Either };

// One row of the table. Every field is a string literal or a plain value, so the whole array is
// constexpr. The conformance tests and the seed writer walk it in order. The tests compare the
// dump of the reader's root with tree, and the text of ErroresAnalisis with errors, through both
// the UTF-16 and the UTF-8 entry.
struct ConformanceCase
{
    // Section name. In the shown tests it appears only in the trace message, next to the input.
    const char *group;
    // What a strict parser must do with input; the conformance test pairs it with differs to
    // choose which check it makes.
    Strict strict;
    // UTF-8 text passed as is to AnalizarUtf8, and through toUtf16 to Analizar. It may be empty,
    // hold raw tabs or newlines, or never close. The j(...)j raw-string delimiters let quotes and
    // backslashes stand unescaped.
    const char *input;
    // Expected dump of the root. It is "nothing" when the reader refuses the whole text. Otherwise
    // it is the tree the reader builds even when it reports errors; for example, [1,] gives [1]
    // with a Type mismatch line.
    const char *tree;
    // The whole error text expected after the parse. It is empty when the reader reports nothing.
    // It is the bare "Invalid JSON" when the root is nothing. Otherwise it is lines each ended by
    // CR LF, several when one fault leads to another: [{] gives a Missing '}' line and then a
    // Missing ']' line.
    const char *errors;
    // The reader counts as clean when its root is not nothing and its error text is empty. An
    // Accept row differs when the read is not clean, as with a bare "x" at the root. A Reject row
    // differs when the read is clean, as with [01] giving [1] and no error. [1,] is Reject, but it
    // yields an error line, so it is not clean and differs stays false.
    bool differs;
};

// clang-format off
inline constexpr ConformanceCase conformanceCases[] = {
    // structure
    {"structure", Strict::Accept, R"j([])j", R"j([])j", "", false},
    {"structure", Strict::Accept, R"j({})j", R"j({})j", "", false},
    {"structure", Strict::Accept, R"j([1,2,3])j", R"j([1,2,3])j", "", false},
    {"structure", Strict::Accept, R"j({"a":1,"b":[true,false,null]})j", R"j({'a':1,'b':[true,false,null]})j", "", false},
    {"structure", Strict::Accept, " \t\r\n[ 1 , 2 ]\n", R"j([1,2])j", "", false},
    {"structure", Strict::Accept, R"j([{},[],""])j", R"j([{},[],''])j", "", false},
    {"structure", Strict::Accept, R"j("x")j", "nothing", "Invalid JSON", true},
    {"structure", Strict::Accept, R"j(123)j", "nothing", "Invalid JSON", true},
    {"structure", Strict::Accept, R"j(null)j", "nothing", "Invalid JSON", true},
    {"structure", Strict::Reject, "", "nothing", "Invalid JSON", false},
    {"structure", Strict::Reject, R"j(])j", "nothing", "Invalid JSON", false},
    {"structure", Strict::Reject, R"j((1))j", "nothing", "Invalid JSON", false},
    {"structure", Strict::Reject, R"j(([1]))j", R"j([1])j", "", true},
    {"structure", Strict::Reject, R"j([1,])j", R"j([1])j", "Type mismatch: ]\r\n", false},
    {"structure", Strict::Reject, R"j([,1])j", R"j([1])j", "", true},
    {"structure", Strict::Reject, R"j([1 2])j", R"j([1,2])j", "", true},
    {"structure", Strict::Reject, R"j([1,,2])j", R"j([1])j", "Type mismatch: ,2]\r\n", false},
    {"structure", Strict::Reject, R"j({"a":1,})j", R"j({'a':1,'}':empty})j", "Missing '}': {\"a\":1,}\r\n", false},
    {"structure", Strict::Reject, R"j({"a" 1})j", R"j({'a':1})j", "Invalid Key at position 6 : a\r\n", false},
    {"structure", Strict::Reject, R"j({"a"::1})j", R"j({})j", "Type mismatch: a\r\n", false},
    {"structure", Strict::Reject, R"j({a:1})j", R"j({'a':1})j", "", true},
    {"structure", Strict::Reject, R"j({1:2})j", R"j({'1':2})j", "", true},
    {"structure", Strict::Reject, R"j({'a':'b'})j", R"j({'a':'b'})j", "", true},
    {"structure", Strict::Reject, R"j({"a":1 "b":2})j", R"j({'a':1,'b':2})j", "", true},
    {"structure", Strict::Accept, R"j({"a b":1})j", R"j({'ab':1})j", "", false},
    {"structure", Strict::Either, R"j({"a":1,"a":2})j", R"j({'a':1})j", "This key is already associated with an element of this collection: a\r\n", false},
    {"structure", Strict::Reject, R"j([)j", R"j([])j", "Missing ']': [\r\n", false},
    {"structure", Strict::Reject, R"j({)j", R"j({})j", "Missing '}': {\r\n", false},
    // numbers
    {"numbers", Strict::Accept, R"j([0,-0,-1.25])j", R"j([0,0,-1.25])j", "", false},
    {"numbers", Strict::Accept, R"j([1.5e2,1E-2,1e+2])j", R"j([150,0.01,100])j", "", false},
    {"numbers", Strict::Accept, R"j([1,5])j", R"j([1,5])j", "", false},
    {"numbers", Strict::Either, R"j([123456789012345678901234567890])j", R"j([])j", "Overflow: ]\r\n", false},
    {"numbers", Strict::Either, R"j([1.000000000000000000000000000001])j", R"j([1])j", "", false},
    {"numbers", Strict::Either, R"j([1e-400])j", R"j([0])j", "", false},
    {"numbers", Strict::Reject, R"j([01])j", R"j([1])j", "", true},
    {"numbers", Strict::Reject, R"j([.5])j", R"j([0.5])j", "", true},
    {"numbers", Strict::Reject, R"j([2.])j", R"j([2])j", "", true},
    {"numbers", Strict::Reject, R"j([+1])j", R"j([1])j", "", true},
    {"numbers", Strict::Reject, R"j([1 000])j", R"j([1,0])j", "", true},
    {"numbers", Strict::Reject, R"j([1.2.3])j", R"j([])j", "Type mismatch: ]\r\n", false},
    {"numbers", Strict::Reject, R"j([-])j", R"j([])j", "Type mismatch: ]\r\n", false},
    {"numbers", Strict::Reject, R"j([1e])j", R"j([])j", "Type mismatch: ]\r\n", false},
    {"numbers", Strict::Reject, R"j([Infinity])j", R"j([])j", "Type mismatch: Infinity]\r\n", false},
    {"numbers", Strict::Reject, R"j([NaN])j", R"j([])j", "Type mismatch: NaN]\r\n", false},
    {"numbers", Strict::Reject, R"j([0x10])j", R"j([0])j", "Type mismatch: x10]\r\n", false},
    {"numbers", Strict::Reject, R"j([1)j", R"j([empty])j", "Missing ']': [1\r\n", false},
    // strings
    {"strings", Strict::Accept, R"j(["abc",""])j", R"j(['abc',''])j", "", false},
    {"strings", Strict::Accept, "[\"\xC3\xA9\"]", "['\xC3\xA9']", "", false},
    {"strings", Strict::Accept, R"j(["it's"])j", R"j(['it's'])j", "", false},
    {"strings", Strict::Reject, R"j(['abc'])j", R"j(['abc'])j", "", true},
    {"strings", Strict::Reject, R"j(['say "hi"'])j", R"j(['say "hi"'])j", "", true},
    {"strings", Strict::Reject, R"j(["a"'b'])j", R"j(['a','b'])j", "", true},
    {"strings", Strict::Reject, "[\"tab\tin\"]", R"j(['tab\u0009in'])j", "", true},
    {"strings", Strict::Reject, R"j(["abc)j", R"j(['abc'])j", "Missing ']': [\"abc\r\n", false},
    // escapes
    {"escapes", Strict::Accept, R"j(["a\"b\\c\/d"])j", R"j(['a"b\c/d'])j", "", false},
    {"escapes", Strict::Accept, R"j(["\b\f\n\r\t"])j", R"j(['\u0008\u000C\u000A\u000D\u0009'])j", "", false},
    {"escapes", Strict::Accept, R"j(["\u0041\u00e9"])j", "['A\xC3\xA9']", "", false},
    {"escapes", Strict::Accept, R"j(["\uD834\uDD1E"])j", R"j(['\uD834\uDD1E'])j", "", false},
    {"escapes", Strict::Either, R"j(["\uD800"])j", R"j(['\uD800'])j", "", false},
    {"escapes", Strict::Reject, R"j(["a\qb"])j", R"j(['aqb'])j", "", true},
    {"escapes", Strict::Reject, R"j(["\x41"])j", R"j(['x41'])j", "", true},
    {"escapes", Strict::Reject, R"j(['\''])j", R"j(['''])j", "", true},
    {"escapes", Strict::Reject, R"j(["\u12"])j", R"j(['\u0012'])j", "Missing ']': [\"\\u12\"]\r\n", false},
    // literals
    {"literals", Strict::Accept, R"j([true,false,null])j", R"j([true,false,null])j", "", false},
    {"literals", Strict::Reject, R"j([True])j", R"j([])j", "Type mismatch: True]\r\n", false},
    {"literals", Strict::Reject, R"j([tru])j", R"j([false])j", "Invalid Boolean at position 2 : tru]\r\n", false},
    {"literals", Strict::Reject, R"j([nul])j", R"j([empty])j", "Invalid null value at position 2 : nul]\r\n", false},
    {"literals", Strict::Reject, R"j([truex])j", R"j([true])j", "Type mismatch: x]\r\n", false},
    {"literals", Strict::Reject, R"j({"a":nil})j", R"j({'a':empty,'nil}':empty})j", "Invalid null value at position 6 : nil}\r\nMissing '}': {\"a\":nil}\r\n", false},
    // comments
    {"comments", Strict::Reject, R"j([1 /* c */])j", R"j([1])j", "", true},
    {"comments", Strict::Reject, "[1, // c\n2]", R"j([1,2])j", "", true},
    {"comments", Strict::Reject, "// c\n{}", R"j({})j", "", true},
    {"comments", Strict::Reject, R"j(/* c */ [1])j", R"j([1])j", "", true},
    {"comments", Strict::Reject, R"j([1 * 2])j", R"j([1,2])j", "", true},
    {"comments", Strict::Reject, R"j([1 /* never closed)j", R"j([1])j", "Missing ']': [1 /* never closed\r\n", false},
    {"comments", Strict::Reject, R"j([1 /* 2*3 */, 4])j", R"j([1])j", "Missing ']': [1 /* 2*3 */, 4]\r\n", false},
    // nesting
    {"nesting", Strict::Accept, R"j([[[[[[[[[[[[[[[[[[[[]]]]]]]]]]]]]]]]]]]])j", R"j([[[[[[[[[[[[[[[[[[[[]]]]]]]]]]]]]]]]]]]])j", "", false},
    {"nesting", Strict::Accept, R"j({"a":[{"b":[{"c":[]}]}]})j", R"j({'a':[{'b':[{'c':[]}]}]})j", "", false},
    {"nesting", Strict::Reject, R"j([[])j", R"j([[]])j", "Missing ']': [[]\r\n", false},
    {"nesting", Strict::Reject, R"j([{])j", R"j([{']':empty}])j", "Missing '}': [{]\r\nMissing ']': [{]\r\n", false},
    {"nesting", Strict::Reject, R"j({"a":[})j", R"j({'a':[]})j", "Type mismatch: }\r\n", false},
    // trailing text
    {"trailing", Strict::Accept, "[1] \n", R"j([1])j", "", false},
    {"trailing", Strict::Reject, R"j([1] x)j", R"j([1])j", "", true},
    {"trailing", Strict::Reject, R"j([1]])j", R"j([1])j", "", true},
    {"trailing", Strict::Reject, R"j({} {})j", R"j({})j", "", true},
    {"trailing", Strict::Reject, R"j([1] /*)j", R"j([1])j", "", true},
};
// clang-format on

} // namespace json::test
