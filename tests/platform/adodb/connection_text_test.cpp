#include "case_name.h"
#include "platform/adodb/ado_error.h"
#include "platform/adodb/connection_target.h"
#include "platform/adodb/connection_text.h"
#include "platform/adodb/data_sources.h"
#include "platform/adodb/provider_settings.h"

#include <gtest/gtest.h>

namespace adodb {
namespace {

TEST(ConnectionText, KeysMatchWithoutCaseAndBlanksAroundTheSign)
{
    ConnectionText t = ConnectionText::parse(
        "PROVIDER=SQLOLEDB;Server=SRV;Database =DB;UId=usr;Pwd=p{a}ss;Connect Timeout=5;;junk;Extra= {a;b}} };");
    EXPECT_EQ(t.value({"provider"}), "SQLOLEDB");
    EXPECT_EQ(t.value({"DATABASE"}), "DB");
    EXPECT_EQ(t.value({"User ID", "uid"}), "usr");
    EXPECT_EQ(t.value({"pwd"}), "p{a}ss");
    EXPECT_EQ(t.value({"connect timeout"}), "5");
    EXPECT_EQ(t.value({"extra"}), "a;b} ");
    EXPECT_FALSE(t.has({"junk"}));
    // Written back, values that need it are braced so they read the same.
    ConnectionText again = ConnectionText::parse(t.toString());
    EXPECT_EQ(again.value({"extra"}), "a;b} ");
    EXPECT_EQ(again.value({"pwd"}), "p{a}ss");
}

struct TargetCase
{
    const char *text;
    detail::ProviderKind kind;
    Dialect dialect;
    const char *provider;
    const char *expect; // the SQLite file, or a piece of the ODBC text
};

void PrintTo(const TargetCase &c, std::ostream *os)
{
    testsupport::printCase(c.text, os);
}

class ResolveTarget : public ::testing::TestWithParam<TargetCase>
{
};

TEST_P(ResolveTarget, ChoosesProviderAndWhatItOpens)
{
    const TargetCase &c = GetParam();
    detail::Target t = detail::resolveTarget(c.text, "", "");
    EXPECT_EQ(t.kind, c.kind);
    EXPECT_EQ(t.dialect, c.dialect);
    EXPECT_EQ(t.provider, c.provider);
    if (c.kind == detail::ProviderKind::SQLite)
        EXPECT_EQ(t.file, c.expect);
    else
        EXPECT_NE(t.odbcText.find(c.expect), std::string::npos) << t.odbcText;
}

INSTANTIATE_TEST_SUITE_P(
    Texts, ResolveTarget,
    ::testing::Values(
        TargetCase{"PROVIDER=SQLOLEDB;Server=sqlite:/datos/suite;Database =EMPRESA;UId=EMPRESA;Pwd=EMPRESA;",
                   detail::ProviderKind::SQLite, Dialect::SQLite, "SQLOLEDB", "/datos/suite/EMPRESA.db"},
        TargetCase{"Server=SQLITE:C:\\datos;Database=KV_ESTADISTICAS", detail::ProviderKind::SQLite, Dialect::SQLite,
                   "MSDASQL", "C:/datos/KV_ESTADISTICAS.db"},
        TargetCase{"PROVIDER=Microsoft.Jet.OLEDB.4.0;Data Source =/datos/viejo.mdb;User Id=admin;Password=;",
                   detail::ProviderKind::SQLite, Dialect::SQLite, "Microsoft.Jet.OLEDB.4.0", "/datos/viejo.mdb"},
        TargetCase{"PROVIDER=SQLOLEDB;Server=SRV\\SQL2019;Database =EMPRESA;UId=EMPRESA;Pwd=x;Connect Timeout=5;",
                   detail::ProviderKind::Odbc, Dialect::SqlServer, "SQLOLEDB",
                   "DRIVER=FreeTDS;SERVER=SRV\\SQL2019;DATABASE=EMPRESA;UID=EMPRESA;PWD=x;"},
        TargetCase{"Provider=SQLOLEDB;Data Source=10.0.0.5,1433;Initial Catalog=DB;User ID=u;Password=p",
                   detail::ProviderKind::Odbc, Dialect::SqlServer, "SQLOLEDB", "SERVER=10.0.0.5;PORT=1433;"},
        TargetCase{"Provider=OraOLEDB.Oracle.1;Data Source=ORCL;User Id=u;Password=p;", detail::ProviderKind::Odbc,
                   Dialect::Oracle, "OraOLEDB.Oracle.1", "DRIVER=Oracle;DBQ=ORCL;UID=u;PWD=p;"},
        TargetCase{"Driver=SQLite3;Database=/tmp/x.db;", detail::ProviderKind::Odbc, Dialect::Other, "MSDASQL",
                   "Driver=SQLite3;Database=/tmp/x.db;"}),
    [](const auto &info) { return testsupport::caseName(info.param.text, info.index); });

TEST(ResolveTarget, SqlServerDriverComesFromTheSettings)
{
    ProviderSettings saved = providerSettings();
    providerSettings().odbcDriverSqlServer = "ODBC Driver 18 for SQL Server";
    detail::Target t = detail::resolveTarget("PROVIDER=SQLOLEDB;Server=S;Database=D;", "", "");
    providerSettings() = saved;
    EXPECT_NE(t.odbcText.find("DRIVER=ODBC Driver 18 for SQL Server;"), std::string::npos);
    EXPECT_EQ(t.odbcText.find("ClientCharset"), std::string::npos);
}

TEST(ResolveTarget, UnknownProviderAndMissingDatabaseAreRefused)
{
    try {
        detail::resolveTarget("Provider=Nada.1;Data Source=x", "", "");
        FAIL();
    } catch (const rt::Error &e) {
        EXPECT_EQ(e.number(), errnum::ProviderNotFound);
    }
    EXPECT_THROW(detail::resolveTarget("Server=sqlite:/tmp;", "", ""), rt::Error);
}

TEST(ResolveTarget, DataSourceNamesResolveToOpenedDatabasesFirst)
{
    DataSources::global().remember("EMPRESA_DSN", "PROVIDER=SQLOLEDB;Server=sqlite:/datos;Database=EMPRESA_DSN;");
    detail::Target known = detail::resolveTarget("DSN=empresa_dsn; UID=u; PWD=p", "", "");
    EXPECT_EQ(known.kind, detail::ProviderKind::SQLite);
    EXPECT_EQ(known.file, "/datos/EMPRESA_DSN.db");
    EXPECT_TRUE(known.registeredText.empty());
    DataSources::global().forget("EMPRESA_DSN");

    detail::Target odbc = detail::resolveTarget("DSN=OTRA_BASE; UID=u; PWD=p", "", "");
    EXPECT_EQ(odbc.kind, detail::ProviderKind::Odbc);
    EXPECT_NE(odbc.odbcText.find("DSN=OTRA_BASE;"), std::string::npos);
}

} // namespace
} // namespace adodb
