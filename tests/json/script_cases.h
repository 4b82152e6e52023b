// Scripts of the command interpreter with the output each gives on a fresh
// object under the default regional settings, with no box shown. The fuzz
// script seeds its corpus from them too.
#pragma once

namespace json::test {

// Each entry pairs a script with the exact text it gives. The table shows the conventions the
// cases depend on: single-quoted strings, command names matched without regard to case ('RETURN'),
// and a missing 'get' with no default giving empty text. A name given as the number 1 to 'set' is
// not found again, while a name '1' is.
struct ScriptCase
{
    // Script text in the reader's relaxed syntax, handed to the interpreter as it stands.
    const char *script;
    // Expected output, compared whole. Commands the interpreter does not run come out as
    // "<%NAME(args)%>" markers with their arguments joined by commas. Numbers inside a marker
    // follow the regional settings, as 2.5 becomes "2,5". At the top level the same number prints
    // as "2.5".
    const char *output;
};

// clang-format off
inline constexpr ScriptCase scriptCases[] = {
    {"['Hola ', {'return':'mundo'}]", "Hola mundo"},
    {"[{'set':{'name':'x','value':'5'}}, {'get':{'name':'x'}}]", "5"},
    {"[{'get':{'name':'y','default':'d'}}]", "d"},
    {"[{'get':{'name':'y'}}]", ""},
    {"[{'set':{'name':1,'value':'v'}}, {'get':{'name':1,'default':'d'}}]", "d"},
    {"[{'set':{'name':'1','value':'v'}}, {'get':{'name':1,'default':'d'}}]", "v"},
    {"[{'set':{'name':'x','value':''}}, {'get':{'name':'x','default':{'return':'dflt'}}}]", "dflt"},
    {"[{'set':{'name':'x','value':{'return':'a'}}}, {'set':{'name':'x','value':'b'}}, {'get':{'name':'x'}}]", "b"},
    {"[{'return':'a','x':'b'}]", "a<%X(b)%>"},
    {"[{'RETURN':'up'}]", "up"},
    {"{}", ""},
    {"[]", ""},
    {"[null, 'a', null]", "nullanull"},
    {"[{'if':{'value1':'b','value2':'a','type':'gt','true':'yes','false':'no'}}]", "yes"},
    {"[{'if':{'value1':'10','value2':'9','type':'gt','true':'yes','false':'no'}}]", "no"},
    {"[{'if':{'value1':'ABC','value2':'abc','type':'EQ','true':'yes','false':'no'}}]", "yes"},
    {"[{'if':{'value1':'ABC','value2':'abc','type':'lt','true':'yes','false':'no'}}]", "yes"},
    {"[{'if':{'value1':'a','value2':'a','type':'gte','true':'yes','false':'no'}}]", "yes"},
    {"[{'if':{'value1':'a','value2':'a','type':'lte','true':'yes','false':'no'}}]", "yes"},
    {"[{'if':{'value1':'a','value2':'a','type':'same','true':'yes','false':'no'}}]", "no"},
    {"[{'if':{'value1':{'return':'q'},'value2':'q','type':'eq','true':{'x':'1'}}}]", "<%X(1)%>"},
    {"[{'switch':{'case':'B','default':'none','items':[{'case':'a','return':'A!'},{'case':'b','return':'B!'}]}}]", "B!"},
    {"[{'switch':{'case':'c','default':'none','items':[{'case':'a','return':'A!'},{'case':'b','return':'B!'}]}}]", "none"},
    {"[{'switch':{'case':'b','items':[{'case':'B','return':'first'},{'case':'b','return':'second'}]}}]", "first"},
    {"[{'switch':{'case':{'return':'A'},'items':[{'case':'a','return':{'return':'via command'}}]}}]", "via command"},
    {"[{'campo':'CLIENTE'}]", "<%CAMPO(CLIENTE)%>"},
    {"[{'fmt':{'a':'1','b':'2'}}]", "<%FMT(1,2)%>"},
    {"[{'fmt':{'a':2.5,'b':true,'c':null}}]", "<%FMT(2,5,True,)%>"},
    {"[{'f':[1]}]", "<%F()%>"},
    {"[[12, true, null]]", "12truenull"},
    {"[[2.5, -1e3, 0.10]]", "2.5-10000.1"},
    {"[['a', ['b', {'return':'c'}]]]", "abc"},
};
// clang-format on

} // namespace json::test
