// A parsed formula expression. Texts are parsed once and shared: the same text
// handed in again (every page, every subreport) gets the same tree back.
#pragma once

#include "platform/report/formula/field_ref.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace report::formula {

struct Node;

class Expression
{
public:
    // Throws rt::Error (errors.h) on a syntax error, an unknown function or a
    // wrong number of arguments. A blank text gives a blank expression.
    static std::shared_ptr<const Expression> parse(std::string_view text);

    const std::string &text() const { return text_; }
    bool isBlank() const { return root_ == nullptr; }
    // The fields and formula fields the expression uses, each once (letter
    // case ignored), in order of first use, spelt as first written. Their
    // positions here are the slots a binding fills.
    const std::vector<FieldRef> &fields() const { return fields_; }
    const std::vector<std::string> &formulas() const { return formulas_; }

    const Node *root() const { return root_.get(); }

    Expression(std::string text, std::unique_ptr<Node> root, std::vector<FieldRef> fields,
               std::vector<std::string> formulas);
    ~Expression();
    Expression(const Expression &) = delete;
    Expression &operator=(const Expression &) = delete;

private:
    std::string text_;
    std::unique_ptr<Node> root_;
    std::vector<FieldRef> fields_;
    std::vector<std::string> formulas_;
};

} // namespace report::formula
