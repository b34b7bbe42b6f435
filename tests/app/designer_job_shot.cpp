// Not a test: a picture of the designer as the template editor opens it, its preview filled with
// the job the host published, for the documentation. Publish a job first, then run it under
// xvfb-run:
//   designer_job_shot LANG OUT.png [OBJECT]      (LANG 1 Russian, 2 English)

#include "Bilingual.h"
#include "DesignDocument.h"
#include "DesignerWindow.h"
#include "JobPreviewFill.h"
#include "Prompt.h"
#include "Templates.h"

#include <QApplication>
#include <QCheckBox>
#include <QScreen>
#include <QTest>
#include <cstdio>

using namespace tarvex::app;

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() < 3) {
        std::fprintf(stderr, "usage: designer_job_shot LANG OUT.png [OBJECT]\n");
        return 2;
    }
    tarvex::setLanguageIndex(args[1].toInt());
    tarvex::setPrompt(std::make_unique<tarvex::StderrPrompt>());
    tarvex::designer::DesignerWindow window;
    if (!window.openTemplate(tarvex::templates::bytes(QStringLiteral("CommonReport.fr3")),
                             QStringLiteral("CommonReport"), true))
        return 1;
    window.setJobPreview(MakeJobPreview(1));
    if (args.size() > 3)
        if (auto* doc = window.findChild<tarvex::designer::DesignDocument*>(QStringLiteral("document")))
            if (auto* o = doc->report().findObject(args[3]))
                doc->setSelection({o});
    if (const QScreen* screen = window.screen())
        window.setGeometry(screen->availableGeometry());
    window.show();
    (void)QTest::qWaitForWindowExposed(&window);
    auto* jobData = window.findChild<QCheckBox*>(QStringLiteral("previewJobData"));
    if (!jobData || !jobData->isEnabled()) {
        std::fprintf(stderr, "designer_job_shot: no job to preview (%s)\n",
                     jobData ? qPrintable(jobData->toolTip()) : "");
        return 3;
    }
    jobData->click();
    QTest::qWait(800);
    const bool ok = window.grab().save(args[2]);
    std::fprintf(stderr, "%s %s\n", ok ? "wrote" : "could not write", qPrintable(args[2]));
    return ok ? 0 : 4;
}
