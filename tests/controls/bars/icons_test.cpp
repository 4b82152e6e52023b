// Bar icons: the icon folder, the files of an item and their variants, and
// the drawing of a PNG into the icon surface.
#include "entorno_barras.h"

#include "controls/bars/pintor_barra.h"

#include <QFile>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

using namespace bars;

namespace {

class Iconos : public ::testing::Test
{
protected:
    void SetUp() override { prueba::asegurarAplicacion(); }
    std::string ruta(const std::string &relativa) const { return entorno.carpeta() + "/" + relativa; }

    // The icon surface of a slot painted alone on a canvas of its own size.
    static QImage pintarSuperficie(const MotorBarra &b, int slot)
    {
        // The element is copied, moved to the origin and made visible. The canvas, sized in pixels
        // from the element's twips, then holds exactly the icon surface, and pintarElemento draws
        // it whatever the item's own state.
        Elemento e = b.controles().at(Arreglo::ImgIcon, slot);
        e.left = 0;
        e.top = 0;
        e.visible = true;
        const double t = b.twipsPorPixel();
        QImage im(static_cast<int>(e.width / t), static_cast<int>(e.height / t), QImage::Format_RGB32);
        // The black fill marks every pixel the painter leaves alone, so probes can tell the icon
        // and its background from blank canvas.
        im.fill(Qt::black);
        QPainter p(&im);
        pintarElemento(p, e, true, t);
        return im;
    }
    // Returns the first image operation in the icon's drawing list, or nullptr when the surface
    // draws no image, as for an unreadable PNG.
    static const OpDibujo *imagenDe(const MotorBarra &b, int slot)
    {
        for (const OpDibujo &op : b.controles().at(Arreglo::ImgIcon, slot).dibujo)
            if (op.tipo == OpDibujo::Tipo::Imagen)
                return &op;
        return nullptr;
    }
    prueba::Entorno entorno;
};

} // namespace

// A folder set through LoadIconsFromFolder that exists on disk is preferred over the default
// img_menu folder, even when both exist.
TEST_F(Iconos, ExistingImageFolderWins)
{
    entorno.crearCarpeta("img_menu");
    entorno.crearCarpeta("propia");
    auto b = prueba::utilKorvel();
    b->LoadIconsFromFolder(ruta("propia"));
    EXPECT_EQ(b->ResolverCarpetaImagenes(), ruta("propia/"));
}

TEST_F(Iconos, CandidateFoldersInOrder)
{
    auto b = prueba::utilKorvel();
    // With no candidate on disk, the plain img_menu/ path is still returned. Each folder created
    // afterwards outranks the ones before it, so the order of preference is img_menu, then
    // imagenes/img_menu, then images/img_menu.
    EXPECT_EQ(b->ResolverCarpetaImagenes(), ruta("img_menu/"));
    entorno.crearCarpeta("images/img_menu");
    EXPECT_EQ(b->ResolverCarpetaImagenes(), ruta("images/img_menu/"));
    entorno.crearCarpeta("imagenes/img_menu");
    EXPECT_EQ(b->ResolverCarpetaImagenes(), ruta("imagenes/img_menu/"));
    entorno.crearCarpeta("img_menu");
    EXPECT_EQ(b->ResolverCarpetaImagenes(), ruta("img_menu/"));
    // A configured folder that does not exist is passed over.
    b->LoadIconsFromFolder(ruta("no_existe"));
    EXPECT_EQ(b->ResolverCarpetaImagenes(), ruta("img_menu/"));
}

TEST_F(Iconos, LoadIconsFromFolderNormalisesAndReloads)
{
    entorno.crearPng("img_menu/A.png", 4, 4);
    auto b = prueba::utilKorvel();
    b->AddItem("A", "a");
    ASSERT_TRUE(b->item(0).PngCargado);
    // The file is removed so that the reload triggered by the folder change cannot find it and
    // must clear the item's PNG.
    QFile::remove(QString::fromStdString(ruta("img_menu/A.png")));
    int acomodos = 0;
    b->alAcomodar = [&] { ++acomodos; };
    // The folder is trimmed and given a trailing slash, backslashes become slashes, and a blank
    // value becomes empty. The change reloads every item's icons with exactly one layout.
    b->LoadIconsFromFolder("  /x/y  ");
    EXPECT_EQ(b->ImageFolder(), "/x/y/");
    EXPECT_FALSE(b->item(0).PngCargado);
    EXPECT_EQ(b->item(0).ArchivoIcono, "");
    EXPECT_EQ(acomodos, 1);
    EXPECT_EQ(MotorBarra::NormalizarCarpeta(" C:\\iconos "), "C:/iconos/");
    EXPECT_EQ(MotorBarra::NormalizarCarpeta("   "), "");
}

TEST_F(Iconos, VariantFollowsTheItemsState)
{
    entorno.crearPng("img_menu/ENVIAR.png", 8, 8);
    entorno.crearPng("img_menu/ENVIAR_over.png", 8, 8);
    auto b = prueba::utilKorvel();
    b->AddItem("Otro", "o");
    b->AddItem("Enviar", "Enviar");
    const std::string normal = ruta("img_menu/ENVIAR.png");
    const std::string over = ruta("img_menu/ENVIAR_over.png");
    // Hover and active both pick the _over file. A disabled item falls back to the plain file
    // while no _dis file exists.
    EXPECT_EQ(b->IconoSegunEstado(1), normal);
    b->CambiarHover(1);
    EXPECT_EQ(b->IconoSegunEstado(1), over);
    EXPECT_EQ(b->item(1).UltimoPngDibujado, over);
    b->CambiarHover(0);
    b->SetActive("ENVIAR");
    EXPECT_EQ(b->IconoSegunEstado(1), over);
    b->SetItemEnabled("Enviar", false);
    EXPECT_EQ(b->IconoSegunEstado(1), normal);

    // RefreshIcons is called after creating the file so that the new _dis variant is taken up.
    entorno.crearPng("img_menu/ENVIAR_dis.png", 8, 8);
    b->RefreshIcons();
    EXPECT_EQ(b->IconoSegunEstado(1), ruta("img_menu/ENVIAR_dis.png"));
    b->SetItemEnabled("Enviar", true);
    // Disabling the whole bar, with the item itself enabled, also selects _dis and draws in grey
    // 105,105,105.
    b->SetEnabled(false);
    EXPECT_EQ(b->IconoSegunEstado(1), ruta("img_menu/ENVIAR_dis.png"));
    EXPECT_EQ(b->item(1).UltimoColorDibujado, RGB(105, 105, 105));
}

TEST_F(Iconos, FileNamesMatchWithoutRegardToCase)
{
    // The tag Enviar matches enviar.PNG because name and extension are compared without regard to
    // case. The file's own spelling is kept in ArchivoIcono and in the debug line.
    entorno.crearPng("img_menu/enviar.PNG", 8, 8);
    auto b = prueba::utilKorvel();
    b->AddItem("Enviar", "Enviar");
    EXPECT_TRUE(b->item(0).PngCargado);
    EXPECT_EQ(b->item(0).ArchivoIcono, ruta("img_menu/enviar.PNG"));
    EXPECT_EQ(b->ultimaLineaDebug(), "Tag=Enviar PNG cargado: " + ruta("img_menu/enviar.PNG"));
}

TEST_F(Iconos, HiddenFilesAndFoldersAreNoIcons)
{
    // A directory carrying an icon's file name is not taken as an icon, and ExisteArchivo reports
    // false for it.
    entorno.crearCarpeta("img_menu/A.png");
    auto b = prueba::utilKorvel();
    b->AddItem("A", "a");
    EXPECT_FALSE(b->item(0).PngCargado);
    EXPECT_EQ(b->ultimaLineaDebug(), "Tag=A sin PNG. Se usa icono base.");
    EXPECT_FALSE(MotorBarra::ExisteArchivo(ruta("img_menu/A.png")));
}

TEST_F(Iconos, FileGoneBeforeTheLoadFallsBackToTheBasePicture)
{
    entorno.crearPng("img_menu/ENVIAR.png", 8, 8);
    auto b = prueba::utilKorvel();
    b->AddItem("Enviar", "Enviar");
    ASSERT_TRUE(b->item(0).PngCargado);
    QFile::remove(QString::fromStdString(ruta("img_menu/ENVIAR.png")));
    // CargarIconosItem looks for the file again, so a file deleted after AddItem gives the "PNG
    // inexistente" line and the base picture.
    b->CargarIconosItem(0);
    EXPECT_FALSE(b->item(0).PngCargado);
    EXPECT_EQ(b->ultimaLineaDebug(),
              "Tag=Enviar PNG inexistente: " + ruta("img_menu/ENVIAR.png") + " | Se usa icono base.");
}

TEST_F(Iconos, UnreadableFileDrawsNothingAndKeepsTheLastRecord)
{
    // The file exists but is not an image. PngCargado records only that a file was found, while no
    // image operation is made and UltimoPngDibujado stays empty.
    entorno.escribir("img_menu/ROTO.png", "no es una imagen");
    auto b = prueba::utilKorvel();
    b->AddItem("Roto", "r");
    EXPECT_TRUE(b->item(0).PngCargado);
    EXPECT_EQ(b->item(0).UltimoPngDibujado, "");
    EXPECT_EQ(imagenDe(*b, 0), nullptr);
}

TEST_F(Iconos, LargeIconIsReducedAndCentred)
{
    entorno.crearPng("img_menu/GRANDE.png", 64, 32, 0x00C000);
    auto b = prueba::utilKorvel();
    b->setTamanoSuperficie(9000, 900);
    b->SetItemHeight(720); // a 56 x 48 pixel surface
    b->AddItem("Grande", "g");
    // Worked case: the 64 x 32 image is reduced to 42 x 21, keeping its 2:1 shape, then centred.
    // x1 = (56 - 42) / 2 = 7 and y1 = (48 - 21) / 2 = 13.5, stored as 13. x2 and y2 hold width and
    // height, all in twips at 15 per pixel.
    const OpDibujo *op = imagenDe(*b, 0);
    ASSERT_NE(op, nullptr);
    EXPECT_EQ(op->x1, 7 * 15);
    EXPECT_EQ(op->y1, 13 * 15);
    EXPECT_EQ(op->x2, 42 * 15);
    EXPECT_EQ(op->y2, 21 * 15);

    const QImage im = pintarSuperficie(*b, 0);
    ASSERT_EQ(im.size(), QSize(56, 48));
    const QColor verde(0, 0xC0, 0);
    const QColor fondo = aQColor(b->elemento(Arreglo::ImgIcon, 0).backColor);
    // Green spans pixels 7..48 by 13..33, which is 42 by 21. The four background probes each sit
    // one pixel outside an edge.
    EXPECT_EQ(im.pixelColor(7, 13), verde);
    EXPECT_EQ(im.pixelColor(48, 33), verde);
    EXPECT_EQ(im.pixelColor(6, 13), fondo);
    EXPECT_EQ(im.pixelColor(49, 20), fondo);
    EXPECT_EQ(im.pixelColor(20, 12), fondo);
    EXPECT_EQ(im.pixelColor(20, 34), fondo);
}

TEST_F(Iconos, SmallIconIsNotEnlarged)
{
    entorno.crearPng("img_menu/CHICO.png", 16, 16, 0x0000C0);
    auto b = prueba::utilKorvel();
    b->setTamanoSuperficie(9000, 900);
    b->SetItemHeight(720);
    b->AddItem("Chico", "c");
    const OpDibujo *op = imagenDe(*b, 0);
    ASSERT_NE(op, nullptr);
    // A 16 x 16 image keeps its size and is only centred: (56 - 16) / 2 = 20 and (48 - 16) / 2 =
    // 16. Its last pixel is therefore 35,31, and 36 lies outside.
    EXPECT_EQ(op->x1, 20 * 15);
    EXPECT_EQ(op->y1, 16 * 15);
    EXPECT_EQ(op->x2, 16 * 15);
    EXPECT_EQ(op->y2, 16 * 15);
    const QImage im = pintarSuperficie(*b, 0);
    EXPECT_EQ(im.pixelColor(20, 16), QColor(0, 0, 0xC0));
    EXPECT_EQ(im.pixelColor(35, 31), QColor(0, 0, 0xC0));
    EXPECT_NE(im.pixelColor(36, 31), QColor(0, 0, 0xC0));
}

TEST_F(Iconos, ReportToolbarPaintsAtFortyTwoPixels)
{
    entorno.crearPng("img_menu/PANTALLA.png", 64, 32);
    auto r = prueba::tbarRep();
    r->setTamanoSuperficie(11775, 855);
    // SetIconPx(24) still leaves the report toolbar at 42 pixels, so the 64 x 32 image of slot 0
    // is drawn at 42 x 21.
    r->SetIconPx(24);
    EXPECT_EQ(r->IconPx(), 42);
    r->LoadDefaultItems();
    r->RefreshIcons();
    const OpDibujo *op = imagenDe(*r, 0);
    ASSERT_NE(op, nullptr);
    EXPECT_EQ(op->x2, 42 * 15);
    EXPECT_EQ(op->y2, 21 * 15);
}

TEST_F(Iconos, UtilKorvelPaintsAtItsIconSide)
{
    entorno.crearPng("img_menu/A.png", 64, 32);
    auto b = prueba::utilKorvel();
    // UtilKorvel takes the side it is given, so the same 64 x 32 image is drawn at 24 x 12.
    b->SetIconPx(24);
    b->AddItem("A", "a");
    const OpDibujo *op = imagenDe(*b, 0);
    ASSERT_NE(op, nullptr);
    EXPECT_EQ(op->x2, 24 * 15);
    EXPECT_EQ(op->y2, 12 * 15);
}

TEST_F(Iconos, BaseIconsByName)
{
    auto b = prueba::utilKorvel();
    auto r = prueba::tbarRep();
    // Base icon lookup depends on the bar: Consulta is known only to the report toolbar. Names are
    // trimmed and compared without regard to case.
    EXPECT_EQ(b->IndiceIconoBase("Consulta"), -1);
    EXPECT_EQ(r->IndiceIconoBase("Consulta"), 3);
    EXPECT_EQ(b->IndiceIconoBase(" procesar con i.a. "), 14);
    EXPECT_EQ(b->IndiceIconoBase("CHANGE"), 12);
    EXPECT_EQ(b->IndiceIconoBase("caja"), 11);
    EXPECT_TRUE(b->IconosBaseCapturados());
    // With no items loaded, NUEVO names no item, so SetItemIcon reports failure.
    EXPECT_FALSE(b->SetItemIcon("NUEVO", "/tmp/x.png"));
}
