// A folder of more files than stock pure-ftpd lists at once (its default
// cap is 10,000 entries, and it ends such a listing with "226 Output
// truncated to 10000 matches"), served at once by pure-ftpd with its default
// options and by vsftpd, which lists it whole. Made once per test program,
// for the tests that compare what each server lists and fetches. vsftpd
// refuses a root its account may write, and pure-ftpd hands its root to its
// account: pure-ftpd serves the folder itself, vsftpd the folder above it.
#pragma once

#include "scratch_folder.h"
#include "stock_ftp_server.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace testsupport {

class CarpetaGrande
{
public:
    // Files of one byte each ("a00000.txt" ...): a download fetches no empty file.
    static constexpr int Archivos = 10050;

    // The folder and both servers over it; nullptr when a server cannot run
    // here (`motivo` then says why, prefixed "skip: ") or did not start.
    static std::unique_ptr<CarpetaGrande> crear(std::string &motivo);

    // The local folder of the files.
    std::string carpeta() const { return arriba_.path() + "/grande"; }
    StockFtpServer &servidor(ServidorStock cual) { return cual == ServidorStock::PureFtpd ? pure_ : vsftpd_; }
    // The folder of the files on `cual`.
    static std::string remota(ServidorStock cual) { return cual == ServidorStock::PureFtpd ? "/" : "/grande"; }
    static std::string nombre(int i);

private:
    CarpetaGrande() = default;

    ScratchFolder arriba_{"carpeta-grande-"};
    StockFtpServer pure_;
    StockFtpServer vsftpd_;
};

// A test fixture `Base` with the folder made once for its suite: a test
// skips, saying why, where a server cannot run here, and fails where one did
// not start.
template <class Base> class ConCarpetaGrande : public Base
{
protected:
    static void SetUpTestSuite() { grande_ = CarpetaGrande::crear(motivo_); }
    static void TearDownTestSuite() { grande_.reset(); }
    void SetUp() override
    {
        Base::SetUp();
        if (!grande_ && motivo_.rfind("skip: ", 0) == 0)
            GTEST_SKIP() << motivo_.substr(6);
        ASSERT_NE(grande_, nullptr) << motivo_;
    }

    static inline std::unique_ptr<CarpetaGrande> grande_;
    static inline std::string motivo_;
};

} // namespace testsupport
