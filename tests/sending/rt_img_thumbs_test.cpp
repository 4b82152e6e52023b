// Thumbnails of the WhatsApp pictures: the fitting shared with the viewer,
// the thumbnail files and the completion of a path on the program folder. A
// thumbnail's name that is a link to a database the program holds is never
// written through.
#include "sending_fixture.h"

#include "held_database.h"
#include "process_locks.h"
#include "qt_application.h"

#include "platform/errors/error.h"
#include "platform/errors/msgbox_codes.h"
#include "sending/controles_imagen.h"
#include "sending/rt_img_thumbs.h"

#include <QImage>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;
using namespace Rt_ImgThumbs;

TEST(AjustarProporcion, TheSizeFitsTheBoxKeepingItsProportionAndIsNeverEnlarged)
{
    struct Caso
    {
        float ancho, alto;
        int anchoFinal, altoFinal; // rounded halves to even
    };
    const Caso casos[] = {
        {2200, 1100, 1100, 550}, {1100, 2200, 475, 950}, {800, 600, 800, 600},
        {1300, 1200, 1029, 950}, {2000, 2000, 950, 950}, {1100, 950, 1100, 950},
        {1101, 10, 1100, 10},    {10, 951, 10, 950},     {5000, 100, 1100, 22},
    };
    for (const Caso &c : casos) {
        float ancho = c.ancho, alto = c.alto, maxAncho = 1100, maxAlto = 950, anchoFinal = 0, altoFinal = 0;
        AjustarProporcion(ancho, alto, maxAncho, maxAlto, anchoFinal, altoFinal);
        EXPECT_EQ(static_cast<int>(std::nearbyint(anchoFinal)), c.anchoFinal) << c.ancho << "x" << c.alto;
        EXPECT_EQ(static_cast<int>(std::nearbyint(altoFinal)), c.altoFinal) << c.ancho << "x" << c.alto;
        EXPECT_EQ(ancho, c.ancho); // the arguments stay as given
    }
    // 13 wide for 12 high: width first, then height, in 32-bit floats.
    float ancho = 1300, alto = 1200, maxAncho = 1100, maxAlto = 950, anchoFinal = 0, altoFinal = 0;
    AjustarProporcion(ancho, alto, maxAncho, maxAlto, anchoFinal, altoFinal);
    float porcentaje = 1200.0f * 100.0f / 1300.0f;
    float altoTrasAncho = 1100.0f * porcentaje / 100.0f;
    porcentaje = 1100.0f * 100.0f / altoTrasAncho;
    EXPECT_EQ(anchoFinal, 950.0f * porcentaje / 100.0f);
    EXPECT_EQ(altoFinal, 950.0f);
}

TEST(ReducirProporcional, AZeroMeasureLeavesTheOtherSideAtZero)
{
    float medida = 0, otro = 50, reduccion = -10;
    ReducirProporcional(medida, otro, reduccion);
    EXPECT_EQ(medida, 10.0f);
    EXPECT_EQ(otro, 0.0f);
}

TEST(DibujarAjustada, AnEmptyPictureLeavesTheBoxAsItWas)
{
    testsupport::qtApplication();
    envios::CajaImagen caja;
    caja.resize(200, 100);
    QImage imagen(40, 20, QImage::Format_RGB32);
    imagen.fill(Qt::red);
    envios::DibujarAjustada(imagen, caja);
    const QImage antes = caja.lienzo();
    ASSERT_EQ(caja.ultimoDibujo(), QRect(80, 40, 40, 20)); // natural size, in the middle
    envios::DibujarAjustada(QImage(), caja);
    EXPECT_EQ(caja.ultimoDibujo(), QRect(80, 40, 40, 20));
    EXPECT_EQ(caja.lienzo(), antes);
}

class Miniaturas : public sendingtest::SendingTest
{
protected:
    void SetUp() override
    {
        SendingTest::SetUp();
        testsupport::qtApplication();
    }
    std::string png(const std::string &nombre, int ancho, int alto)
    {
        QImage imagen(ancho, alto, QImage::Format_RGB32);
        imagen.fill(Qt::red);
        const std::string ruta = folder_ + "/" + nombre;
        EXPECT_TRUE(imagen.save(QString::fromStdString(ruta), "PNG"));
        return ruta;
    }
};

TEST_F(Miniaturas, TheCopyAndTheBitmapThumbnailGoUnderTheProgramFolder)
{
    const std::string origen = png("foto.png", 2200, 1100);
    std::string nombre;
    ASSERT_TRUE(GenerarMiniatura("IMAGENES/", origen, " 20260305090704 ", 0, nombre, 1100, 950));
    EXPECT_EQ(nombre, "IMAGENES/20260305090704.png");
    EXPECT_TRUE(fs::is_regular_file(folder_ + "/IMAGENES/20260305090704.png"));
    // The thumbnail's name keeps the id as given.
    const std::string miniatura = folder_ + "/IMAGENES/thumbs5/ 20260305090704 .bmp";
    std::ifstream archivo(miniatura, std::ios::binary);
    char firma[2] = {};
    archivo.read(firma, 2);
    EXPECT_EQ(std::string(firma, 2), "BM");
    QImage leida;
    ASSERT_TRUE(leida.load(QString::fromStdString(miniatura), "BMP"));
    EXPECT_EQ(leida.size(), QSize(1100, 550));

    // An index goes into the copy's name as the runtime writes a number.
    ASSERT_TRUE(GenerarMiniatura("IMAGENES/", origen, "x", 3, nombre, 1100, 950));
    EXPECT_EQ(nombre, "IMAGENES/x_ 3.png");
}

TEST_F(Miniaturas, AMissingOrUnreadablePictureGivesFalse)
{
    std::string nombre;
    dialogs_->answer(vb::OK);
    EXPECT_FALSE(GenerarMiniatura("IMAGENES/", folder_ + "/no-esta.png", "1", 0, nombre, 1100, 950));
    EXPECT_EQ(dialogs_->last().prompt, "No se pudo cargar la imagen " + folder_ + "/no-esta.png\r\nen IMAGENES/1.png");
    EXPECT_EQ(dialogs_->last().buttons(), vb::OKOnly);

    std::ofstream(folder_ + "/roto.jpg") << "no es una imagen";
    EXPECT_FALSE(GenerarMiniatura("IMAGENES/", folder_ + "/roto.jpg", "2", 0, nombre, 1100, 950));
    EXPECT_FALSE(fs::exists(folder_ + "/IMAGENES/thumbs5/2.bmp"));
    EXPECT_EQ(dialogs_->shown().size(), 1u);
}

// A link planted under the thumbnail's name, to a database the workstation
// has open: written through, the database would be emptied and the close of
// the write would drop the workstation's locks. No thumbnail, and the
// database, its locks and its rows as they were.
TEST_F(Miniaturas, AThumbnailsNameThatLinksToAHeldDatabaseIsNotWrittenThrough)
{
    fs::create_directories(folder_ + "/datos");
    testsupport::HeldDatabase held(folder_ + "/datos", "DEMO");
    fs::create_directories(folder_ + "/IMAGENES/thumbs5");
    fs::create_symlink(held.file(), folder_ + "/IMAGENES/thumbs5/7.bmp");
    // Asked of the file system alone: a read here would drop the locks.
    const auto estado = [](const std::string &ruta) {
        struct stat st = {};
        ::stat(ruta.c_str(), &st);
        return std::to_string(st.st_ino) + " " + std::to_string(st.st_size) + " " + std::to_string(st.st_mtim.tv_sec) +
               "." + std::to_string(st.st_mtim.tv_nsec);
    };
    const std::string antes = estado(held.file());
    ASSERT_EQ(testsupport::missingDatabaseLocks(::getpid(), held.file()), "");

    std::string nombre;
    EXPECT_FALSE(GenerarMiniatura("IMAGENES/", png("foto.png", 300, 200), "7", 0, nombre, 1100, 950));
    EXPECT_EQ(estado(held.file()), antes);
    EXPECT_TRUE(fs::is_symlink(folder_ + "/IMAGENES/thumbs5/7.bmp"));
    EXPECT_EQ(testsupport::missingDatabaseLocks(::getpid(), held.file()), "") << "the workstation's locks are gone";
    EXPECT_EQ(held.addNote(), 2);
}

TEST_F(Miniaturas, RutaCompletaPutsRelativePathsOnTheProgramFolder)
{
    struct Caso
    {
        std::string ruta, esperado;
    };
    const std::string base = folder_ + "/";
    const Caso casos[] = {
        {"a", ""},
        {"ab", ""},
        {"/abs/x.bmp", "/abs/x.bmp"},
        {"C:\\x.bmp", "C:\\x.bmp"},
        {"\\\\server\\x.bmp", "\\\\server\\x.bmp"},
        {"IMAGENES\\thumbs5\\1.bmp", base + "IMAGENES/thumbs5/1.bmp"},
        {"IMAGENES", base + "IMAGENES/"},
        {"IMAGENES\\\\", base + "IMAGENES/"},
        {".oculto", base + ".oculto/"},
        {"/abs/carpeta", "/abs/carpeta/"},
    };
    for (const Caso &c : casos)
        EXPECT_EQ(RutaCompleta(c.ruta), c.esperado) << c.ruta;
}

TEST_F(Miniaturas, FoldersAreFoundAndMadeOneLevelAtATime)
{
    EXPECT_FALSE(ExisteCarpeta(folder_ + "/IMAGENES"));
    EXPECT_EQ(CrearCarpeta(folder_ + "/IMAGENES"), folder_ + "/IMAGENES");
    EXPECT_TRUE(ExisteCarpeta(folder_ + "\\IMAGENES"));
    EXPECT_THROW(CrearCarpeta(folder_ + "/a/b"), rt::Error);
    EXPECT_TRUE(BitmapAPicture(QImage()).isNull());
}

} // namespace
