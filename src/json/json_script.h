// cJSONScript: runs small scripts written as JSON and returns the text they
// produce. A script is an array whose items are texts (copied to the output)
// or command objects: each member is one command, its key the command's name
// ("alert", "input", "switch", "set", "get", "if", "return"; any other name
// leaves a placeholder "<%NAME(args)%>" for a later pass) and its value the
// argument. Variables live as long as the object, across Eval calls.
//
// Failures are the runtime's errors, raised to the caller of Eval with the
// output gathered so far lost: 424 where an object is needed and a plain value
// came, 13 where a text is needed and an object or array came. A text that
// does not parse cleanly is shown in the "Parser Error" box and runs nothing;
// the caller tells it from an empty script by JSON::ErroresAnalisis().
#pragma once

#include "json/value.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>

class cJSONScript
{
public:
    // Evaluations deeper than this answer the nesting message instead.
    static constexpr std::int32_t MaxNesting = 40;

    std::u16string Eval(const std::u16string &sJSON);
    // The output of one value: texts as they are, numbers with "." as the
    // mark, command objects run, arrays evaluated item by item. A value may
    // also carry a runtime date, written as its regional text.
    std::u16string ExecCommand(json::Value &obj);

    // ExecCommand calls running now: 0 between calls, whatever they raised.
    std::int32_t NestingLevel() const { return nesting_; }

    // A variable's name keeps its kind: the number 1 and the text "1" are two
    // names, 1 and 1.0 one.
    using VariableName = std::pair<int, std::u16string>;

private:
    std::u16string runCommands(json::Object &commands);
    std::u16string runCommand(const std::u16string &name, json::Value &argument);
    std::u16string evaluate(json::Value &argument, const std::u16string &key);
    json::Value &variable(const VariableName &name);
    void setVariable(const VariableName &name, std::u16string value);

    std::unique_ptr<std::map<VariableName, json::Value>> variables_;
    std::int32_t nesting_ = 0;
};
