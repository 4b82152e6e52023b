// Texts of one shape: the program writes the same SELECT again and again
// with other values pasted in as text literals (a voucher's balance, a row
// looked up per voucher). Such a text is taken apart into its shape (the text
// with each literal replaced by a placeholder) and its literals, so that the
// shape is translated and prepared once and the literals are bound to it.
#pragma once

#include "platform/tsql/plan.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tsql {

struct Shape
{
    // The text with each text literal replaced by a placeholder of the literal's
    // kind: the translator treats a literal it reads as a date differently, so
    // such a literal's placeholder is a date too.
    std::string key;
    std::vector<std::string> literals; // as written, apostrophes included
};

// Nullopt when the text is not a lone SELECT with text literals, or holds what
// a shape does not carry: "?" parameters, a placeholder's own text, more
// literals than a statement binds comfortably.
std::optional<Shape> shapeOf(std::string_view text);

// A shape's translation: one SQLite SELECT in which literal k (from 1) is the
// parameter ?k.
struct ShapedSelect
{
    std::string sql;
    std::vector<std::string> attach; // other databases the text names
};

// The translation of `shape`, kept only when, with the literals put back in
// place of their parameters, it is exactly `concrete`: the translation of the
// text the shape was taken from. Nullopt otherwise (the translator made
// something of a literal besides the literal itself).
std::optional<ShapedSelect> translateShape(const Shape &shape, const Plan &concrete);

} // namespace tsql
