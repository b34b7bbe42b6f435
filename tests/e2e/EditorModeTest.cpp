// Started without a job mask the program is the template editor; with no display it must say so
// and end instead of waiting for a window nobody can see.

#include "E2eRun.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

TEST(EditorMode, WithoutADisplayTheEditorRefusesAndEnds) {
    const QList<QStringList> argumentLists{{}, {QString()}}; // no argument, and an empty one
    for (const QStringList& args : argumentLists) {
        for (const char* lang : {"1", "2"}) {
            SCOPED_TRACE(std::string(lang) + (args.isEmpty() ? " no argument" : " empty argument"));
            E2eRun run;
            // QT_QPA_PLATFORM is left unset too: the program must find out by itself.
            run.env.remove(QStringLiteral("QT_QPA_PLATFORM"));
            run.env.insert(QStringLiteral("XDG_CONFIG_HOME"), run.dir.filePath(QStringLiteral("config")));
            ASSERT_TRUE(run.writeConfig(QStringLiteral("TarvexWin.conf"),
                                        QByteArray("[General]\nLang=") + lang + "\n"));

            QProcess p;
            p.setProcessEnvironment(run.env);
            p.start(QStringLiteral(TARVEX_BIN_DIR "/tarvexprint"), args);
            ASSERT_TRUE(p.waitForFinished(30000)) << "the editor waited for a display";
            EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
            EXPECT_NE(p.exitCode(), 0);
            const QString err = QString::fromUtf8(p.readAllStandardError());
            const QString expected =
                QString::fromUtf8(std::string(lang) == "2" ? "The template editor needs a display"
                                                           : "Редактору шаблонов нужен дисплей");
            EXPECT_TRUE(err.contains(expected)) << err.toStdString();
        }
    }
}
