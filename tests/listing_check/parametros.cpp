// A test program as the listing check meets one: a table of cases whose
// struct has no print, so GoogleTest lists each as a dump of its bytes, and
// one whose struct prints as its text.
#include "case_name.h"

#include <gtest/gtest.h>

namespace {

struct SinNombre
{
    const char *texto;
    int valor;
};

struct ConNombre
{
    const char *texto;
    int valor;
};

void PrintTo(const ConNombre &c, std::ostream *os)
{
    testsupport::printCase(c.texto, os);
}

class SinImpresion : public ::testing::TestWithParam<SinNombre>
{
};
class ConImpresion : public ::testing::TestWithParam<ConNombre>
{
};

TEST_P(SinImpresion, Vale)
{
    EXPECT_GT(GetParam().valor, 0);
}
TEST_P(ConImpresion, Vale)
{
    EXPECT_GT(GetParam().valor, 0);
}

INSTANTIATE_TEST_SUITE_P(Casos, SinImpresion, ::testing::Values(SinNombre{"uno", 1}, SinNombre{"dos", 2}),
                         [](const auto &info) { return testsupport::caseName(info.param.texto); });
INSTANTIATE_TEST_SUITE_P(Casos, ConImpresion, ::testing::Values(ConNombre{"uno", 1}, ConNombre{"dos", 2}),
                         [](const auto &info) { return testsupport::caseName(info.param.texto); });

} // namespace
