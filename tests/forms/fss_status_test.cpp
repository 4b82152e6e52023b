// The status animation control.
#include "entorno_formularios.h"

#include "forms/fss_status.h"

#include <QLabel>
#include <QTimer>

namespace {

// Fixture for the status control tests. Google Test builds a new fixture for each test, so every
// test starts from a freshly built FSS_Status that has not yet been through Inicializar.
class FssStatusTest : public EntornoFormularios
{
protected:
    // The frame of the set that shows (-1: none, -2: more than one).
    int cuadroVisible(int conjunto) const
    {
        // -1 means no shown frame has been found yet. The first shown frame stores its index. A
        // second one turns the result into -2, and it stays -2 because later hits no longer see
        // -1. For example, if frames 0 and 2 are shown, the result goes 0, then -2.
        int visto = -1;
        for (int i = 0; i < 3; ++i)
            if (!estado.Img(conjunto, i)->isHidden())
                visto = visto == -1 ? i : -2;
        return visto;
    }
    int visibles() const
    {
        // Counts the shown pictures across all 14 sets of 3 frames, 42 pictures in all. The tests
        // use it to prove that at most one picture is on screen.
        int n = 0;
        for (int k = 1; k <= 14; ++k)
            for (int i = 0; i < 3; ++i)
                n += estado.Img(k, i)->isHidden() ? 0 : 1;
        return n;
    }
    FSS_Status estado;
};

TEST_F(FssStatusTest, StepsShowTheFramesInTurnAndTheMessageAtOnce)
{
    // These are the state after construction, before any Inicializar call: a one-second timer, the
    // placeholder message and no picture shown.
    EXPECT_EQ(estado.Timer1->interval(), 1000);
    EXPECT_EQ(estado.lblMsn->text(), "...");
    EXPECT_EQ(visibles(), 0);
    estado.Opcion = 1;
    estado.Inicializar();
    estado.mensaje = "Cargando Reporte, espere por favor";
    // The first tick shows frame 0 of set 1 and copies mensaje into the label at once.
    estado.Timer1_Timer();
    EXPECT_EQ(estado.lblMsn->text(), "Cargando Reporte, espere por favor");
    EXPECT_EQ(cuadroVisible(1), 0);
    std::vector<int> vistos;
    // Four more ticks give 1, 2, 0, 1. Each tick moves to the next frame and wraps after frame 2,
    // hiding the previous frame.
    for (int i = 0; i < 4; ++i) {
        estado.Timer1_Timer();
        vistos.push_back(cuadroVisible(1));
    }
    EXPECT_EQ(vistos, (std::vector<int>{1, 2, 0, 1}));
    EXPECT_EQ(visibles(), 1);
    // Inicializar moved the set's frames over one another.
    EXPECT_EQ(estado.Img(1, 0)->pos(), estado.Img(1, 1)->pos());
    // Frame 2 of set 2 sits apart from set 1's frame 2, so the stacking reached set 1's frames
    // without placing set 2's frame 2 there too.
    EXPECT_NE(estado.Img(1, 2)->pos(), estado.Img(2, 2)->pos());
}

TEST_F(FssStatusTest, StopFreezesThePictureButNotTheMessage)
{
    estado.Opcion = 3;
    estado.Inicializar();
    estado.Timer1_Timer();
    estado.Timer1_Timer();
    // Two ticks leave frame 1 of set 3 on screen.
    ASSERT_EQ(cuadroVisible(3), 1);
    estado.gStop = true;
    estado.mensaje = "Detenido";
    // While gStop is set, each tick still copies the message but leaves the shown frame where it
    // was.
    estado.Timer1_Timer();
    estado.Timer1_Timer();
    EXPECT_EQ(estado.lblMsn->text(), "Detenido");
    EXPECT_EQ(cuadroVisible(3), 1);
    // Resuming goes on from the next frame.
    estado.gStop = false;
    estado.Timer1_Timer();
    EXPECT_EQ(cuadroVisible(3), 2);
}

TEST_F(FssStatusTest, AnOptionOutsideTheSetsShowsNoFrame)
{
    // 0, 15 and -1 all lie outside the sets 1 to 14. A new FSS_Status is built for each value so
    // that no earlier iteration leaves a frame shown.
    for (std::int16_t opcion : {0, 15, -1}) {
        FSS_Status otro;
        otro.Opcion = opcion;
        otro.Inicializar();
        otro.mensaje = "Sin imagen";
        otro.Timer1_Timer();
        EXPECT_EQ(otro.lblMsn->text(), "Sin imagen");
        for (int k = 1; k <= 14; ++k)
            for (int i = 0; i < 3; ++i)
                EXPECT_TRUE(otro.Img(k, i)->isHidden());
    }
}

TEST_F(FssStatusTest, ChangingTheOptionWithoutInicializarKeepsTheOldFrame)
{
    estado.Opcion = 2;
    estado.Inicializar();
    // Only set 2 is stacked here, so set 5's pictures stay at their design places.
    estado.Timer1_Timer(); // set 2, frame 0
    const QPoint diseno = estado.Img(5, 1)->pos();
    estado.Opcion = 5;
    // The frame counter keeps running across the option change, so the second tick shows frame 1,
    // now from set 5. Set 2's frame 0 stays visible because nothing hides it.
    estado.Timer1_Timer(); // set 5, frame 1, at its design place
    EXPECT_EQ(cuadroVisible(2), 0);
    EXPECT_EQ(cuadroVisible(5), 1);
    EXPECT_EQ(estado.Img(5, 1)->pos(), diseno);
}

TEST_F(FssStatusTest, PicturesHaveTheirSetsSizes)
{
    for (int k = 1; k <= 14; ++k) {
        for (int i = 0; i < 3; ++i) {
            const QPixmap p = estado.Img(k, i)->pixmap();
            ASSERT_FALSE(p.isNull()) << k << "/" << i;
            // Every frame of set 14 is 61 x 52. In sets 1 to 13, frames 0 and 1 are 60 x 70 and
            // frame 2 is 95 x 112.
            const QSize esperado = k == 14 ? QSize(61, 52) : (i == 2 ? QSize(95, 112) : QSize(60, 70));
            EXPECT_EQ(p.size(), esperado) << k << "/" << i;
        }
    }
    EXPECT_TRUE(estado.Img(1, 1)->hasScaledContents());
    EXPECT_FALSE(estado.Img(1, 0)->hasScaledContents());
}

} // namespace
