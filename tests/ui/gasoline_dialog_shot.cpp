// gasoline_dialog_shot OUT.png [PAGE]: opens the gasoline protocol form on the stored values, on tab
// PAGE (from 0), and saves a picture of the window.

#include "GasolineProtocolDialog.h"

#include <QApplication>
#include <QTabWidget>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

using namespace tarvex::ui;

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: gasoline_dialog_shot OUT.png [PAGE]\n");
        return 2;
    }
    GasolineProtocolDialog form;
    form.setValues(GasolineProtocolSettings::Load());
    form.pages()->setCurrentIndex(argc > 2 ? std::atoi(argv[2]) : 0);
    form.show();
    const QString out = QString::fromLocal8Bit(argv[1]);
    int status = 1;
    QTimer::singleShot(500, &form, [&] {
        status = form.grab().save(out) ? 0 : 1;
        form.close();
        app.quit();
    });
    app.exec();
    return status;
}
