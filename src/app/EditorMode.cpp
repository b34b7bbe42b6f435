#include "EditorMode.h"

#include "Dispatcher.h"
#include "ReportSession.h"
#include "TemplateEditorWindow.h"

#include "Bilingual.h"
#include "Prompt.h"

#include "DesignerSettings.h"
#include "DesignerWindow.h"
#include "JobPreviewFill.h"

#include <QApplication>
#include <QEventLoop>

using namespace tarvex::ui;

using namespace tarvex::reports;

namespace tarvex::app {

int RunTemplateEditor(ReportSession& data, Dispatcher& dispatch) {
    if (tarvex::isHeadless()) {
        tarvex::prompt().error(
            tarvex::Pick(QStringLiteral("Редактору шаблонов нужен дисплей (DISPLAY или WAYLAND_DISPLAY); "
                                        "печать по маске задания работает без него\r\n"
                                        "The template editor needs a display (DISPLAY or WAYLAND_DISPLAY); "
                                        "printing with a job mask works without one")));
        return 2;
    }
    TemplateEditorWindow editor(data, dispatch.templateSettings());
    // The program's folder is not writable on this system: templates are kept where the designer
    // saves them, and the assignment dialog looks there first.
    editor.templateFolder = tarvex::designer::DesignerSettings::userTemplatesFolder();
    editor.designerOpener = [&editor](const DesignRequest& request) {
        OpenTemplateDesigner(&editor, request);
    };
    editor.show();
    QApplication::exec();
    return 0;
}

void OpenTemplateDesigner(QWidget* parent, const DesignRequest& request) {
    auto* designer = new tarvex::designer::DesignerWindow(parent);
    designer->setAttribute(Qt::WA_DeleteOnClose);
    designer->setWindowModality(Qt::ApplicationModal);
    // The preview can show the template filled with the job the host published, as printing would.
    designer->setJobPreview(MakeJobPreview(request.kind));
    // The window shows at once; a large template then loads with the progress in its status bar.
    designer->show();
    // A built-in template is never written back: saving asks for a file of the user's own. An
    // assigned file is opened as itself, so Save writes it.
    const bool opened = request.filePath.isEmpty() ? designer->openTemplate(request.fr3, request.title, true)
                                                   : designer->openFile(request.filePath);
    if (!opened) {
        delete designer;
        return;
    }
    // Modal like a dialog: the editor waits until the designer window has closed.
    QEventLoop loop;
    QObject::connect(designer, &QObject::destroyed, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace tarvex::app
