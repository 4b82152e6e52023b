// trelvox: the sales and purchases reporting program. Starts the Qt runtime,
// installs the dialog service with real windows and opens the main window.
#include "platform/ui/qt/qt_dialogs.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>

#include <memory>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName("trelvox");
    ui::setDialogs(std::make_unique<ui::QtDialogs>());

    QMainWindow window;
    window.setObjectName("Rp_Trelvox");
    window.setWindowTitle("trelvox");
    auto *label = new QLabel(&window);
    label->setAlignment(Qt::AlignCenter);
    window.setCentralWidget(label);
    window.resize(800, 600);
    window.show();
    return app.exec();
}
