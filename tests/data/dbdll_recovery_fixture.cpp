/*
 * Keeps the recovery tests' database in a folder of its own and lets a test break and restore it
 * on disk. SetUp records each reconnection pause in `pauses_` instead of sleeping, and makes each
 * reconnection window a VentanaGuardada that copies its final state into `window_` when destroyed.
 * TearDown clears both hooks before the base teardown, since their lambdas capture this fixture.
 * expectWindow queues a scripted answer for the next "frmReconectar" form.
 */
#include "dbdll_recovery_fixture.h"

#include "platform/adodb/sqlite/sqlite_database.h"

#include <filesystem>

namespace fs = std::filesystem;

namespace dbdlltest {

namespace {

// Copies itself out when the series lets it go.
class VentanaGuardada : public data::PlainFrmReconectar
{
public:
    explicit VentanaGuardada(std::optional<data::PlainFrmReconectar> &destino) : destino_(destino) {}
    // The cast slices to the plain window, so the optional receives only its state as the series
    // left it.
    ~VentanaGuardada() override { destino_ = static_cast<const data::PlainFrmReconectar &>(*this); }

private:
    // Refers to the fixture's `window_`, so the window must be destroyed before the fixture is.
    std::optional<data::PlainFrmReconectar> &destino_;
};

} // namespace

void RecoveryTest::SetUp()
{
    DbDllTest::SetUp();
    base_ = folder_ + "/base";
    fs::create_directories(base_);
    createBaseDatabase("prueba", Schema);
    data::tiemposReconexion().dormir = [this](int ms) { pauses_.push_back(ms); };
    data::setFrmReconectarFactory([this] { return std::make_unique<VentanaGuardada>(window_); });
}

void RecoveryTest::TearDown()
{
    data::tiemposReconexion() = {};
    data::setFrmReconectarFactory({});
    DbDllTest::TearDown();
}

void RecoveryTest::createBaseDatabase(const std::string &name, const std::string &script) const
{
    adodb::sqlite::createDatabase((fs::path(base_) / (name + ".db")).string(), script);
}

void RecoveryTest::openBase(DB_Dll &db, const std::string &name) const
{
    db.gServidor = "sqlite:" + base_;
    db.gDBName = name;
    db.gUsuario = name;
    db.gUserPassWord = name;
    db.OpenServerADODB(false, 3, {}, false, true);
    db.gEsAdmin = false;
    ASSERT_TRUE(db.gOpenFlag);
}

void RecoveryTest::replaceFile(const std::string &name) const
{
    const fs::path file = fs::path(base_) / (name + ".db");
    const fs::path copy = fs::path(base_) / (name + ".copia");
    // Same bytes under a new file: the open connection now points at a file no longer at the path.
    fs::copy_file(file, copy, fs::copy_options::overwrite_existing);
    fs::remove(file);
    fs::rename(copy, file);
}

void RecoveryTest::loseTheLog(const std::string &name) const
{
    const fs::path file = fs::path(base_) / (name + ".db");
    const fs::path aside = fs::path(base_) / (name + ".aparte");
    fs::rename(file, aside);
    fs::remove(file.string() + "-wal");
    fs::remove(file.string() + "-shm");
    fs::rename(aside, file);
}

void RecoveryTest::takeFolder() const
{
    fs::rename(base_, base_ + "-aparte");
}

void RecoveryTest::restoreFolder() const
{
    fs::rename(base_ + "-aparte", base_);
}

void RecoveryTest::expectWindow(std::function<void(data::PlainFrmReconectar &)> guion)
{
    dialogs_->answerForm("frmReconectar", [guion](ui::ModalForm &f) {
        auto &window = dynamic_cast<data::PlainFrmReconectar &>(f);
        // With no script, the window runs as it would unattended; execModal's return is the form's
        // answer.
        if (guion)
            guion(window);
        return window.execModal();
    });
}

} // namespace dbdlltest
