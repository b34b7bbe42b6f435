// tarvex-designer: lets template authors open a .fr3 file, or a built-in template, in the designer
// without going through the template editor. It can also grab the window as a picture, which the
// documentation's screenshots are made with.

#include "Bilingual.h"
#include "DesignCanvas.h"
#include "DesignDocument.h"
#include "DesignerWindow.h"
#include "PageEditor.h"
#include "Prompt.h"
#include "Templates.h"
#include "UiStrings.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QScreen>
#include <QScrollArea>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>

#include <cerrno>
#include <cstdio>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

using tarvex::designer::DesignDocument;
using tarvex::designer::DesignerWindow;

namespace {

// Writes where a script can click: "tab NAME X Y", "action NAME X Y" and, for the page shown,
// "text PAGE NAME X Y" for each text object whose middle is in view; "shown PAGE" ends the block.
void printPositions(const DesignerWindow& window) {
    auto line = [](const QString& kind, const QString& name, const QPoint& at, const QString& page = {}) {
        std::printf("%s %s%s %d %d\n", kind.toUtf8().constData(),
                    page.isEmpty() ? "" : (page + QLatin1Char(' ')).toUtf8().constData(),
                    name.toUtf8().constData(), at.x(), at.y());
    };
    auto* tabs = window.findChild<QTabWidget*>();
    if (!tabs)
        return;
    for (int i = 0; i < tabs->count(); ++i)
        line(QStringLiteral("tab"), tabs->tabText(i),
             tabs->tabBar()->mapToGlobal(tabs->tabBar()->tabRect(i).center()));
    if (auto* tools = window.findChild<QToolBar*>(QStringLiteral("tools")))
        for (QAction* a : tools->actions())
            if (QWidget* w = tools->widgetForAction(a); w && !a->objectName().isEmpty())
                line(QStringLiteral("action"), a->objectName(), w->mapToGlobal(w->rect().center()));
    QString shown;
    for (const auto* canvas : tabs->currentWidget()->findChildren<tarvex::designer::DesignCanvas*>()) {
        const tarvex::engine::Page* page = canvas->page();
        const QWidget* viewport = canvas->parentWidget();
        if (!page || !viewport)
            continue;
        shown = page->name;
        std::function<void(const tarvex::engine::Object&)> walk = [&](const tarvex::engine::Object& o) {
            if (o.kind() == tarvex::engine::ObjectKind::Memo && tarvex::designer::isPlacedObject(&o)) {
                const QPoint px = canvas->toPixels(canvas->sheetRect(&o).center()).toPoint();
                const QPoint inView = canvas->mapTo(viewport, px);
                if (viewport->rect().adjusted(4, 4, -4, -4).contains(inView))
                    line(QStringLiteral("text"), o.name, viewport->mapToGlobal(inView), page->name);
            }
            for (const auto& c : o.children())
                walk(*c);
        };
        walk(*page);
    }
    std::printf("shown %s\n", shown.toUtf8().constData());
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv) {
    // Qt wants a private runtime folder; a session started from a service may not have one.
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        const QByteArray dir = "/tmp/runtime-" + QByteArray::number(::getuid());
        if (::mkdir(dir.constData(), 0700) == 0 || errno == EEXIST)
            qputenv("XDG_RUNTIME_DIR", dir);
    }
    // Without a display (or with one named that cannot be reached) Qt must not abort: it starts on
    // the offscreen platform, where --help and --version still answer and a picture can still be
    // taken; the window itself then is refused below with the reason.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        const bool wayland =
            qgetenv("XDG_SESSION_TYPE") == "wayland" && !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
        qputenv("QT_QPA_PLATFORM", tarvex::isHeadless() ? "offscreen"
                                   : wayland            ? "wayland;xcb;offscreen"
                                                        : "xcb;offscreen");
    }
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tarvex-designer"));
    QCoreApplication::setApplicationVersion(QStringLiteral(TARVEX_VERSION));

    QCommandLineParser cli;
    cli.setApplicationDescription(QStringLiteral(
        "Opens a .fr3 report template in the template designer. Without a file it opens the built-in\n"
        "CommonReport, which is saved as a new file (the built-in one is never written over)."));
    cli.addHelpOption();
    cli.addVersionOption();
    cli.addPositionalArgument(QStringLiteral("TEMPLATE.fr3"),
                              QStringLiteral("The template to open (optional)."));
    const QCommandLineOption builtInOpt(
        QStringLiteral("builtin"), QStringLiteral("Open a built-in template by name (default CommonReport)."),
        QStringLiteral("name"), QStringLiteral("CommonReport"));
    const QCommandLineOption langOpt(
        QStringLiteral("lang"),
        QStringLiteral("Language of the window: ru or en (default: the host's setting)."),
        QStringLiteral("ru|en"));
    const QCommandLineOption selectOpt(QStringLiteral("select"),
                                       QStringLiteral("Select the objects of these names (comma-separated)."),
                                       QStringLiteral("name[,name...]"));
    const QCommandLineOption shotOpt(
        QStringLiteral("screenshot"),
        QStringLiteral("Show the window, save a picture of it to this file and quit."),
        QStringLiteral("file.png"));
    const QCommandLineOption locateOpt(
        QStringLiteral("locate"),
        QStringLiteral(
            "Once the window shows, bring the object of this name into view and print \"NAME X Y\",\n"
            "its centre on the screen (for scripts that drive the window)."),
        QStringLiteral("name"));
    const QCommandLineOption positionsOpt(
        QStringLiteral("positions"),
        QStringLiteral(
            "For scripts that drive the window (tests/gui): write to standard output the screen\n"
            "places of the page tabs, the toolbar buttons and the visible texts of the page shown,\n"
            "again each time another page is shown."));
    cli.addOptions({builtInOpt, langOpt, selectOpt, shotOpt, locateOpt, positionsOpt});
    cli.process(app);

    // The language the editor would open the designer in, unless the command line names one; the
    // engine's own texts follow it as they do in the program.
    using tarvex::Language;
    const int language = !cli.isSet(langOpt)                         ? tarvex::hostLanguageIndex()
                         : cli.value(langOpt) == QLatin1String("en") ? static_cast<int>(Language::English)
                                                                     : static_cast<int>(Language::Russian);
    tarvex::setLanguageIndex(language);
    tarvex::engine::setUiStrings(tarvex::templates::engineStrings(language));
    tarvex::setPrompt(tarvex::makeDefaultPrompt());
    // A picture of the window can be taken offscreen; a window to work in needs a display.
    if (tarvex::isHeadless() && !cli.isSet(shotOpt)) {
        tarvex::prompt().error(tarvex::Pick(
            QStringLiteral("Дизайнеру шаблонов нужен дисплей (DISPLAY или WAYLAND_DISPLAY)\r\n"
                           "The template designer needs a display (DISPLAY or WAYLAND_DISPLAY)")));
        return 2;
    }

    DesignerWindow window;
    // The window shows at once; a large template then loads with the progress in its status bar.
    window.showMaximized();
    // Without a window manager nothing maximises the window: give it the screen's size.
    if ((cli.isSet(shotOpt) || cli.isSet(positionsOpt)) && window.screen())
        window.setGeometry(window.screen()->availableGeometry());
    QCoreApplication::processEvents();
    const QStringList args = cli.positionalArguments();
    bool opened = false;
    if (!args.isEmpty()) {
        opened = window.openFile(args.front());
    } else {
        const QString name = cli.value(builtInOpt);
        const QByteArray bytes = tarvex::templates::bytes(name + QStringLiteral(".fr3"));
        if (bytes.isEmpty())
            tarvex::prompt().error(
                tarvex::Pick(
                    QStringLiteral("Встроенного шаблона %1 нет.\r\nThere is no built-in template %1."))
                    .arg(name));
        else
            opened = window.openTemplate(bytes, name, true);
    }
    if (cli.isSet(selectOpt)) {
        if (auto* doc = window.findChild<DesignDocument*>(QStringLiteral("document"))) {
            QList<tarvex::engine::Object*> picked;
            for (const QString& name : cli.value(selectOpt).split(QLatin1Char(','), Qt::SkipEmptyParts))
                if (auto* o = doc->report().findObject(name.trimmed()))
                    picked << o;
            doc->setSelection(picked);
        }
    }
    if (cli.isSet(positionsOpt)) {
        auto* tabs = window.findChild<QTabWidget*>();
        QTimer::singleShot(1000, &window, [&window] { printPositions(window); });
        if (tabs)
            QObject::connect(tabs, &QTabWidget::currentChanged, &window, [&window] {
                QTimer::singleShot(300, &window, [&window] { printPositions(window); });
            });
    }
    if (cli.isSet(shotOpt)) {
        const QString file = cli.value(shotOpt);
        QTimer::singleShot(1500, &window, [&window, file] {
            const bool ok = window.grab().save(file);
            std::fprintf(stderr, "%s %s\n", ok ? "wrote" : "could not write", file.toLocal8Bit().constData());
            QApplication::exit(ok ? 0 : 4);
        });
    }
    if (cli.isSet(locateOpt)) {
        const QString name = cli.value(locateOpt);
        QTimer::singleShot(1000, &window, [&window, name] {
            auto* doc = window.findChild<DesignDocument*>(QStringLiteral("document"));
            auto* tabs = window.findChild<QTabWidget*>(QStringLiteral("pageTabs"));
            tarvex::engine::Object* o = doc ? doc->report().findObject(name) : nullptr;
            for (int i = 0; o && tabs && i < tabs->count(); ++i) {
                auto* editor = qobject_cast<tarvex::designer::PageEditor*>(tabs->widget(i));
                tarvex::designer::DesignCanvas* canvas = editor ? editor->canvas() : nullptr;
                if (!canvas || canvas->pixelRectOf(o).isNull())
                    continue;
                tabs->setCurrentIndex(i);
                const QPoint centre = canvas->pixelRectOf(o).center();
                if (auto* scroll = editor->findChild<QScrollArea*>())
                    scroll->ensureVisible(centre.x(), centre.y(), 80, 80);
                QApplication::processEvents();
                const QPoint at = canvas->mapToGlobal(canvas->pixelRectOf(o).center());
                std::printf("%s %d %d\n", name.toLocal8Bit().constData(), at.x(), at.y());
                std::fflush(stdout);
                return;
            }
            std::printf("%s not found\n", name.toLocal8Bit().constData());
            std::fflush(stdout);
        });
    }
    const int rc = app.exec();
    return opened || rc != 0 ? rc : 2;
}
