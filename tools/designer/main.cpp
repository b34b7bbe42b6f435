// tarvex-designer: lets template authors open a .fr3 file, or a built-in template, in the designer
// without going through the template editor. It can also grab the window as a picture, which the
// documentation's screenshots are made with.

#include "Bilingual.h"
#include "DesignDocument.h"
#include "DesignerWindow.h"
#include "Prompt.h"
#include "SettingsStore.h"
#include "Templates.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QScreen>
#include <QTimer>

#include <cstdio>

using tarvex::designer::DesignDocument;
using tarvex::designer::DesignerWindow;

int main(int argc, char** argv) {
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
    cli.addOptions({builtInOpt, langOpt, selectOpt, shotOpt});
    cli.process(app);

    using tarvex::Language;
    Language language = Language::Russian;
    if (cli.isSet(langOpt)) {
        language = cli.value(langOpt) == QLatin1String("en") ? Language::English : Language::Russian;
    } else {
        const tarvex::SettingsStore host(QStringLiteral("Orlend"), QStringLiteral("TarvexWin"));
        language = host.readInt(QStringLiteral("Lang")).value_or(1) == static_cast<int>(Language::English)
                       ? Language::English
                       : Language::Russian;
    }
    tarvex::setLanguageIndex(static_cast<int>(language));
    tarvex::setPrompt(tarvex::makeDefaultPrompt());

    DesignerWindow window;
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
    window.showMaximized();
    if (cli.isSet(shotOpt)) {
        // Without a window manager nothing maximises the window: give it the screen's size.
        if (const QScreen* screen = window.screen())
            window.setGeometry(screen->availableGeometry());
        const QString file = cli.value(shotOpt);
        QTimer::singleShot(1500, &window, [&window, file] {
            const bool ok = window.grab().save(file);
            std::fprintf(stderr, "%s %s\n", ok ? "wrote" : "could not write", file.toLocal8Bit().constData());
            QApplication::exit(ok ? 0 : 4);
        });
    }
    const int rc = app.exec();
    return opened || rc != 0 ? rc : 2;
}
