// The one table from a format's name to its export code: every spelling the
// settings and the file endings use, and nothing else.
#include "platform/report/export_format.h"
#include "platform/report/exporters.h"

#include <gtest/gtest.h>

namespace {

TEST(ExportFormat, EachNameItsCode)
{
    struct Case
    {
        const char *name;
        long code;
    };
    const Case cases[] = {
        {"HTML", report::exportcode::Html},
        {"htm", report::exportcode::Html},
        {" Rtf ", report::exportcode::Rtf},
        {"XLS", report::exportcode::Spreadsheet},
        {"pdf", report::exportcode::Pdf},
        {"PDF", report::exportcode::Pdf},
        {"RPT", report::exportcode::SavedReport},
        {"", 0},
        {"DOC", 0},
        {"PDFX", 0},
        {"HT", 0},
        {".PDF", 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(report::exportCodeOfFormat(c.name), c.code) << '"' << c.name << '"';
}

TEST(ExportFormat, EveryCodeOfTheTableHasAnExporter)
{
    for (const char *name : {"HTML", "HTM", "RTF", "XLS", "PDF", "RPT"}) {
        const long code = report::exportCodeOfFormat(name);
        ASSERT_NE(code, 0) << name;
        EXPECT_TRUE(report::hasExporter(code)) << name;
    }
}

} // namespace
