#include "EditorMode.h"

#include "MainForm.h"
#include "TDataModule1.h"
#include "TReportPrintModule.h"

#include "Bilingual.h"
#include "Prompt.h"

#include <QApplication>

int RunTemplateEditor(TDataModule1& data, TReportPrintModule& dispatch) {
    if (tarvex::isHeadless()) {
        tarvex::prompt().error(tarvex::Pick(QStringLiteral(
            "Редактору шаблонов нужен дисплей (DISPLAY или WAYLAND_DISPLAY); печать по маске задания работает без него\r\n"
            "The template editor needs a display (DISPLAY or WAYLAND_DISPLAY); printing with a job mask works without one")));
        return 2;
    }
    TMainPrintForm editor(data, dispatch.templateSettings());
    editor.designerOpener = [](const TDesignRequest&) {
        tarvex::prompt().information(tarvex::Pick(QStringLiteral(
            "Дизайнер отчетов в этой сборке недоступен\r\nThe report designer is not available in this build")));
    };
    editor.show();
    QApplication::exec();
    return 0;
}
