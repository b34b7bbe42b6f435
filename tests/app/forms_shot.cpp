// Not a test: pictures of the template editor and the assignment dialog for the documentation,
// and the 48-pixel icon drawn from the scalable one. Run it under xvfb-run:
//   forms_shot editor|dialog LANG OUT.png      (LANG 1 Russian, 2 English)
//   forms_shot icon IN.svg SIZE OUT.png

#include "Bilingual.h"
#include "ReportSession.h"
#include "TemplateAssignmentDialog.h"
#include "TemplateAssignments.h"
#include "TemplateEditorWindow.h"

#include <QApplication>
#include <QFile>
#include <QImageReader>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <cstdio>

using namespace tarvex::ui;

using namespace tarvex::reports;

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() == 5 && args[1] == QStringLiteral("icon")) {
        QImageReader reader(args[2]);
        const int size = args[3].toInt();
        reader.setScaledSize(QSize(size, size));
        const QImage image = reader.read();
        if (image.isNull() || !image.save(args[4])) {
            std::fprintf(stderr, "forms_shot: cannot draw %s: %s\n", qPrintable(args[2]),
                         qPrintable(reader.errorString()));
            return 1;
        }
        return 0;
    }
    if (args.size() != 4) {
        std::fprintf(stderr, "usage: forms_shot editor|dialog LANG OUT.png | icon IN.svg SIZE OUT.png\n");
        return 2;
    }
    tarvex::setLanguageIndex(args[2].toInt());
    ReportSession data;
    TemplateAssignments settings;
    // Files that exist, so the editor's list shows the assigned path as what prints.
    QTemporaryDir folder;
    for (const char* name : {"chromatogram-lab2.fr3", "calibration.fr3"}) {
        QFile f(folder.filePath(QString::fromLatin1(name)));
        if (!f.open(QIODevice::WriteOnly))
            return 1;
    }
    settings.check[1] = true;
    settings.file[1] = folder.filePath(QStringLiteral("chromatogram-lab2.fr3"));
    settings.file[5] = folder.filePath(QStringLiteral("calibration.fr3"));
    std::unique_ptr<QWidget> window;
    if (args[1] == QStringLiteral("editor")) {
        auto editor = std::make_unique<TemplateEditorWindow>(data, settings);
        editor->tree()->setCurrentItem(editor->tree()->topLevelItem(0));
        window = std::move(editor);
    } else {
        window = std::make_unique<TemplateAssignmentDialog>(settings);
    }
    window->show();
    if (!QTest::qWaitForWindowExposed(window.get()))
        return 1;
    QTest::qWait(300);
    if (!window->grab().save(args[3])) {
        std::fprintf(stderr, "forms_shot: cannot write %s\n", qPrintable(args[3]));
        return 1;
    }
    return 0;
}
