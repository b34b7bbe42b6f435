// tarvexprint: started by the host with a job mask, it prints one report and ends; started
// without an argument it is the template editor.

#include "Bilingual.h"
#include "EditorMode.h"
#include "HostLanguage.h"
#include "PrintRun.h"
#include "Priority.h"
#include "Prompt.h"
#include "RunStatus.h"

#include <QApplication>
#include <cerrno>
#include <cstdio>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

using namespace tarvex::app;

namespace {

const char kHelpRu[] =
    "tarvexprint " TARVEX_VERSION " - печать отчетов хроматографической системы Tarvex\n"
    "\n"
    "Запуск: tarvexprint МАСКА_ЗАДАНИЯ\n"
    "        tarvexprint            (редактор шаблонов)\n"
    "\n"
    "Tarvex помещает задание в общую память и запускает программу с десятичной маской задания.\n"
    "Биты отчетов: 1 хроматограмма, 2 метод, 4 статистика, 8 шум, 16 калибровка времен удерживания,\n"
    "32 градуировка, 64 протокол, 128 пакет, 256 сходимость, 512 свойства пиков; 8192 - запись\n"
    "результата в файл вместо печати, 32768 - диалог принтера, 65536 - предварительный просмотр.\n"
    "Выполняется первый выбранный отчет в этом порядке.\n"
    "\n"
    "Переменные окружения:\n"
    "  TARVEX_SHM_PREFIX  префикс имен объектов общей памяти (по умолчанию пусто)\n"
    "  TARVEX_CONFIRM     yes/no: ответ на вопросы без дисплея (по умолчанию no)\n"
    "  TARVEX_TRACE       1: сообщать в стандартный поток ошибок о ходе работы\n"
    "Без DISPLAY и WAYLAND_DISPLAY сообщения выводятся в стандартный поток ошибок.\n";

const char kHelpEn[] =
    "tarvexprint " TARVEX_VERSION " - report printing for the Tarvex chromatography data system\n"
    "\n"
    "usage: tarvexprint JOB_MASK\n"
    "       tarvexprint            (template editor)\n"
    "\n"
    "The host publishes one analysis job in shared memory and starts the program with a decimal\n"
    "job mask. Report bits: 1 chromatogram, 2 method, 4 statistics, 8 noise, 16 retention-time lock,\n"
    "32 graduation, 64 protocol, 128 packet, 256 repeatability, 512 peak properties; 8192 writes a\n"
    "result file instead of printing, 32768 shows the printer dialog, 65536 previews. The first\n"
    "selected report in that order runs.\n"
    "\n"
    "Environment:\n"
    "  TARVEX_SHM_PREFIX  prefix of the shared-memory object names (default none)\n"
    "  TARVEX_CONFIRM     yes/no: answer to questions when there is no display (default no)\n"
    "  TARVEX_TRACE       1: tell on standard error what the run does\n"
    "Without DISPLAY or WAYLAND_DISPLAY messages go to standard error.\n";

} // namespace

int main(int argc, char** argv) {
    const QString argument = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();

    // Qt wants a private runtime folder; a host started from a service may not have one.
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        const QByteArray dir = "/tmp/runtime-" + QByteArray::number(::getuid());
        if (::mkdir(dir.constData(), 0700) == 0 || errno == EEXIST)
            qputenv("XDG_RUNTIME_DIR", dir);
    }
    // Without a display the run is headless: no window may open and nothing may wait for one.
    const bool displayNamed = !tarvex::isHeadless();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        // A display that is named but cannot be reached (a host started over a dead remote
        // session) must not abort the run: Qt then falls back to the offscreen platform.
        const bool wayland =
            qgetenv("XDG_SESSION_TYPE") == "wayland" && !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
        qputenv("QT_QPA_PLATFORM",
                !displayNamed ? "offscreen" : (wayland ? "wayland;xcb;offscreen" : "xcb;offscreen"));
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("TarvexPrint"));
    QApplication::setOrganizationName(QStringLiteral("Orlend"));
    tarvex::setPrompt(tarvex::makeDefaultPrompt());

    // Start-up order: priority, language, the language copied for the pick, then the modules.
    tarvex::lowerProcessPriority();
    auto lang = std::make_unique<HostLanguage>();
    tarvex::setLanguageIndex(lang->languageIndex());
    if (displayNamed && tarvex::isHeadless())
        tarvex::prompt().warning(
            tarvex::Pick(QStringLiteral("Дисплей недоступен: программа работает без окон, сообщения "
                                        "выводятся в стандартный поток ошибок\r\n"
                                        "The display cannot be reached: the program runs without windows, "
                                        "messages go to standard error")));
    auto modules = std::make_unique<PrintRun>(true);

    if (argument == QStringLiteral("--help") || argument == QStringLiteral("-h")) {
        std::fputs(tarvex::language() == tarvex::Language::English ? kHelpEn : kHelpRu, stdout);
        return 0;
    }
    if (argument.isEmpty())
        return RunTemplateEditor(modules->data, modules->dispatch);
    modules->dispatch.Dispatch(argument);
    // A PDF that could not be made archival or signed as asked must not pass for a written one.
    return tarvex::runFailed() ? 1 : 0;
}
