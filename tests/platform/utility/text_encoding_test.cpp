// Guessing a text's encoding with the runtime's UTF-8 reader: a text that
// holds an overlong form, a surrogate or a code point past U+10FFFF is not
// UTF-8, so it is read as Windows-1252 like any other byte that is no
// character.
#include "platform/utility/text_encoding.h"

#include <gtest/gtest.h>

namespace {

TEST(TextEncoding, IllFormedSequencesAreTakenAsWindows1252)
{
    const std::pair<const char *, bool> casos[] = {
        {"Peña €", true},        {"\xF0\x9F\x98\x80", true},  {"\xF4\x8F\xBF\xBF", true},
        {"\xC0\xA2", false},     {"\xE0\x80\xAF", false},     {"\xF0\x80\x80\xAF", false},
        {"\xED\xA0\x80", false}, {"\xF4\x90\x80\x80", false}, {"\xF5\x80\x80\x80", false},
        {"\xE2\x82", false},
    };
    for (const auto &[texto, valido] : casos)
        EXPECT_EQ(platform::isValidUtf8(texto), valido) << texto;

    // Each byte its Windows-1252 character, never the quote or slash imitated.
    EXPECT_EQ(platform::toUtf8("a\xE0\x80\xA2"), "aà€¢");
    EXPECT_EQ(platform::toUtf8("\xC0\xAF"), "À¯");
    EXPECT_EQ(platform::utf8ToWindows1252("\xED\xA0\x80"), "\xED\xA0\x80");
    EXPECT_EQ(platform::utf8ToWindows1252("Peña"), "Pe\xF1"
                                                   "a");
}

} // namespace
