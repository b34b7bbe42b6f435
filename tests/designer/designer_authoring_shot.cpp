// designer_authoring_shot OUTDIR ru|en: pictures of the designer's authoring tools for the
// documentation, taken from the screen (so that popups show): the object tree with the script
// editor marking an error, a text edited on the sheet with the data names offered, and the palette
// with a tool chosen. Run it on a display (xvfb-run).

#include "Bilingual.h"
#include "DataTree.h"
#include "DesignCanvas.h"
#include "DesignDocument.h"
#include "DesignerWindow.h"
#include "MemoView.h"
#include "ObjectTree.h"
#include "Prompt.h"
#include "ScriptEditor.h"
#include "Templates.h"

#include <QApplication>
#include <QDockWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTest>

#include <cstdio>

using namespace tarvex;
using namespace tarvex::designer;

namespace {

bool shoot(QWidget& window, const QString& file) {
    QApplication::processEvents();
    QTest::qWait(400);
    const QPixmap shot = window.screen()->grabWindow(0).copy(window.frameGeometry());
    const bool ok = shot.save(file);
    std::fprintf(stderr, "%s %s\n", ok ? "wrote" : "could not write", file.toLocal8Bit().constData());
    return ok;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: designer_authoring_shot OUTDIR ru|en\n");
        return 2;
    }
    const QString dir = QString::fromLocal8Bit(argv[1]);
    const QString lang = QString::fromLocal8Bit(argv[2]);
    setLanguageIndex(lang == QLatin1String("en") ? 2 : 1);
    setPrompt(std::make_unique<RecordingPrompt>());
    DesignerWindow window;
    window.openTemplate(templates::bytes(QStringLiteral("CommonReport.fr3")), QStringLiteral("CommonReport"),
                        true);
    window.setGeometry(window.screen()->availableGeometry());
    window.show();
    (void)QTest::qWaitForWindowExposed(&window);
    auto* doc = window.findChild<DesignDocument*>(QStringLiteral("document"));
    auto* tabs = window.findChild<QTabWidget*>(QStringLiteral("pageTabs"));
    bool ok = true;

    // 1. The object tree beside the sheet, and the script editor with an error marked.
    window.findChild<QDockWidget*>(QStringLiteral("structureDock"))->raise();
    tabs->setCurrentIndex(1);
    QApplication::processEvents();
    if (auto* o = doc->report().findObject(QStringLiteral("PassOperatorValue")))
        doc->setSelection({o});
    auto* scriptDock = window.findChild<QDockWidget*>(QStringLiteral("scriptDock"));
    scriptDock->show();
    scriptDock->raise();
    auto* panel = window.findChild<ScriptPanel*>(QStringLiteral("scriptPanel"));
    panel->editor()->setPlainText(QStringLiteral(
        "var\n  Total: Extended;\n\nprocedure PassOperatorValueOnBeforePrint(Sender: TfrxComponent);\nbegin\n"
        "  { the operator's name in capitals }\n  PassOperatorValue.Text := UpperCase(<szNameMan>);\n"
        "  Total := Total + 1\nend;\n\nbegin\n  Total := 0;\n  if Total > then\n    Total := 1;\nend."));
    QTest::mouseClick(panel->findChild<QPushButton*>(QStringLiteral("scriptCheck")), Qt::LeftButton);
    ok = shoot(window, QStringLiteral("%1/designer-tree-script-%2.png").arg(dir, lang)) && ok;

    // 2. A text edited on the sheet, the data names offered after '['.
    panel->editor()->document()->setModified(false);
    window.findChild<QDockWidget*>(QStringLiteral("previewDock"))->raise();
    window.findChild<QDockWidget*>(QStringLiteral("dataDock"))->raise();
    DesignCanvas* canvas = nullptr;
    for (DesignCanvas* c : window.findChildren<DesignCanvas*>())
        if (c->pageIndex() == 1)
            canvas = c;
    auto* memo = doc->report().findObject(QStringLiteral("PassOperatorLabel"));
    if (canvas && memo) {
        QTest::mouseDClick(canvas, Qt::LeftButton, {}, canvas->pixelRectOf(memo).center());
        if (auto* editor = canvas->findChild<QPlainTextEdit*>(QStringLiteral("inPlaceEditor"))) {
            QTest::keyClicks(editor, QStringLiteral("Operator: [szN"));
            ok = shoot(window, QStringLiteral("%1/designer-inplace-edit-%2.png").arg(dir, lang)) && ok;
            if (QWidget* popup = QApplication::activePopupWidget())
                QTest::keyClick(popup, Qt::Key_Escape);
            QTest::keyClick(editor, Qt::Key_Escape);
        }
    }

    // 3. The palette: a barcode drawn with its rows in the inspector, the check box tool chosen and
    // the sheet waiting for the drawing.
    if (canvas) {
        window.findChild<QAction*>(QStringLiteral("paletteBarcode"))->trigger();
        QPoint from = canvas->pixelRectOf(memo).bottomLeft() + QPoint(0, 40);
        for (const BandStrip& strip : canvas->strips())
            if (strip.band->name == QLatin1String("PassCommentRow"))
                from = canvas->toPixels(strip.body.topLeft() + QPointF(330, 2)).toPoint();
        QTest::mousePress(canvas, Qt::LeftButton, {}, from);
        QTest::mouseMove(canvas, from + QPoint(100, 25));
        QTest::mouseMove(canvas, from + QPoint(200, 50));
        QTest::mouseRelease(canvas, Qt::LeftButton, {}, from + QPoint(200, 50));
        window.findChild<QAction*>(QStringLiteral("paletteCheckBox"))->trigger();
        ok = shoot(window, QStringLiteral("%1/designer-palette-%2.png").arg(dir, lang)) && ok;
    }
    return ok ? 0 : 1;
}
