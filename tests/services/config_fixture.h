// The main and the statistics databases of the demo schema, empty, in a
// temporary folder that is also the program folder; the shared data-access
// object and gDBEstadisticas opened on them; scripted dialogs; and a plain
// SQLite handle on each file to arrange rows and look at what was written.
#pragma once

#include "platform/ui/scripted_dialogs.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

struct sqlite3;

namespace configtest {

// A plain connection with the dialect's collation and functions.
class Archivo
{
public:
    explicit Archivo(const std::string &file);
    ~Archivo();
    Archivo(const Archivo &) = delete;
    Archivo &operator=(const Archivo &) = delete;

    void exec(const std::string &sql) const;
    // The first column of the first row; nullopt for no row or a null.
    std::optional<std::string> scalar(const std::string &sql) const;
    std::vector<std::vector<std::optional<std::string>>> rows(const std::string &sql) const;

private:
    sqlite3 *db_ = nullptr;
};

class ConfigTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    Archivo &principal() { return *principal_; }
    Archivo &estadisticas() { return *estadisticas_; }
    // Every text the shared object sends from now on.
    std::vector<std::string> &observar();
    // The cache on for this test: the running executable joins the list.
    void activarCache() const;

    std::string folder_;
    ui::ScopedScriptedDialogs dialogs_;
    std::unique_ptr<Archivo> principal_;
    std::unique_ptr<Archivo> estadisticas_;
    std::vector<std::string> enviadas_;
};

} // namespace configtest
