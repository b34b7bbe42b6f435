// The external devices of the method report end to end: the sample job published as the host does it,
// with fields changed through the stand-in's --set, exported by tarvexprint and read back from the PDF.

#include "E2eRun.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <vector>

namespace {

const QString kSample = QStringLiteral(TARVEX_SOURCE_DIR "/examples/natural-gas.json");

// The method report of the sample, with `sets` (AREA.FIELD=VALUE) applied, as text.
QString methodText(E2eRun& e2e, const std::vector<const char*>& sets) {
    const QString pdf = e2e.dir.filePath(QStringLiteral("method.pdf"));
    QStringList args{QStringLiteral("publish"), kSample,
                     QStringLiteral("--set"),   QStringLiteral("printSettings.bExport_Format=6"),
                     QStringLiteral("--set"),   QStringLiteral("printSettings.szExport_File=") + pdf};
    for (const char* s : sets)
        args << QStringLiteral("--set") << QString::fromUtf8(s);
    EXPECT_EQ(e2e.host(args), 0);
    EXPECT_EQ(e2e.print(QStringLiteral("8194")), 0);
    EXPECT_EQ(e2e.errors(), QStringList{}) << e2e.stderrLines.join(QLatin1Char('\n')).toStdString();
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The part of the text from the devices caption to the next section's caption.
QString devicesSection(const QString& text, const QString& caption, const QString& next) {
    // A caption at the top of a page follows the form feed.
    const qsizetype from = text.indexOf(QRegularExpression(
        QStringLiteral("^\\f?") + caption + QStringLiteral("$"), QRegularExpression::MultilineOption));
    if (from < 0)
        return {};
    return text.mid(from, text.indexOf(next, from) - from);
}

struct Case {
    const char* what;
    std::vector<const char*> sets;
    std::vector<const char*> shown;  // patterns inside the devices section
    std::vector<const char*> absent; // patterns nowhere in the report
};

TEST(MethodReportDevices, DevicesAndAutosamplerBlocksFollowTheirSwitches) {
    const Case cases[] = {
        {"the sample: back-purge valve and HT300A with pre-wash, internal standard, a series",
         {},
         {"Кран обратной продувки\\s+Время переключения,мин\\s+3\\.5", "HT300A", "Промывка до:\\s+Инжекция",
          "Растворитель\\s+B\\s+Объем, мкл\\s+8\\s+Количество раз\\s+3",
          "Проба:\\s+Объем пробы, мкл\\s+1\\s+Объем воздуха, мкл\\s+0\\.5",
          "Скорость ввода пробы, мкл/сек\\s+20", "Выдержка шприца в пробе,сек\\(вязкость\\)\\s+2",
          "Внутренний стандарт:\\s+Объем стандарта, мкл\\s+0\\.2\\s+Номер виалы\\s+12\\s+Воздушный "
          "промежуток\\s+Двойной",
          "Ввод:\\s+Испаритель\\s+Первый испаритель\\s+Тип инжекции\\s+Серия\\s+Первая "
          "виала\\s+1\\s+Последняя виала\\s+6\\s+"
          "Число проб из виалы\\s+2\\s+Время выдержки до инжекции, сек\\s+1\\s+Время выдержки после "
          "инжекции, сек\\s+3"},
         {"ДАЖ", "ДАГ", "ДРП", "Переключающий кран",
          "Промывка после:", "Промывка пробой:", "Номер виалы\\s+9"}},
        {"the other devices and blocks: liquid and gas dosing, switching valve, DRP; post-wash, sample wash, "
         "single",
         {"method.iExtDevices=119",    "method.bHT_PreWash=0",      "method.bHT_PostWash=1",
          "method.bHT_SampleWash=1",   "method.bHT_IntStd=0",       "method.bHT300_TypeInjection=0",
          "method.bSampl_NFirst=2",    "method.bSampl_NLast=11",    "method.bSampl_SpeedIn=7",
          "method.bSampl_NumPump=4",   "method.dSampl_VolumeW=1.5", "method.dSampl_VolumeG=0.25",
          "method.bSampl_NumInjG=3",   "method.bSampl_TimeInG=15",  "method.dKran_Time1=1.5",
          "method.dKran_Time2=7.25",   "method.dDRP_TempProba=80",  "method.dDRP_TempKran=110",
          "method.dDRP_TimeGazIn=0.5", "method.iDRP_TimeGazOut=6",  "method.dDRP_Volume=1",
          "method.iDRP_NumAnal=2"},
         {"ДАЖ\\s+Пробирка\\s+Первая\\s+2\\s+Последняя\\s+11\\s+Скорость, мкл/cек\\s+Набор\\s+7",
          "Прокачка\\s+4\\s+Анализ\\s+Объем пробы, мкл\\s+1\\.5",
          "ДАГ\\s+Объем пробы,мл\\.\\s+0\\.25\\s+Число анализов\\s+3\\s+Время отбора пробы,сек\\s+15",
          "Переключающий кран\\s+Время переключения 1,мин\\s+1\\.5\\s+Время переключения 2,мин\\s+7\\.25",
          "ДРП\\s+Температура, град: Проба\\s+80\\s+Температура, град: Кран\\s+110\\s+Время: Наддув, "
          "мин\\s+0\\.5\\s+"
          "Время: Отбор, сек\\s+6\\s+Объем пробы, мл\\s+1\\s+Число анализов\\s+2",
          "Промывка после:\\s+Проба\\s+Растворитель\\s+C\\s+Объем, мкл\\s+6\\s+Количество раз\\s+2",
          "Промывка пробой:\\s+Объем забора, мкл\\s+2\\s+Количество раз\\s+1",
          "Тип инжекции\\s+Одиночная\\s+Номер виалы\\s+9"},
         {"Кран обратной продувки", "Промывка до:", "Внутренний стандарт:", "Первая виала"}},
        {"devices not printed by the method-print settings",
         {"printSettings.bPrintDevices=0"},
         {},
         {"Устройства", "Кран обратной продувки", "HT300A", "Промывка до:", "Время переключения"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        E2eRun e2e;
        const QString text = methodText(e2e, c.sets);
        ASSERT_TRUE(text.contains(QStringLiteral("Параметры обработки"))) << "no method report";
        const QString section =
            devicesSection(text, QStringLiteral("Устройства"), QStringLiteral("Компоненты метода"));
        EXPECT_EQ(section.isEmpty(), c.shown.empty()) << section.toStdString();
        if (!section.isEmpty()) { // the devices follow the integration events, before the components
            EXPECT_LT(text.indexOf(QStringLiteral("События интегрирования")), text.indexOf(section));
        }
        for (const char* p : c.shown)
            EXPECT_TRUE(section.contains(QRegularExpression(QString::fromUtf8(p)))) << p << "\n"
                                                                                    << section.toStdString();
        for (const char* p : c.absent)
            EXPECT_FALSE(text.contains(QRegularExpression(QString::fromUtf8(p)))) << p;
    }
}

TEST(MethodReportDevices, EnglishHostPrintsTheDevicesInEnglish) {
    E2eRun e2e;
    ASSERT_TRUE(e2e.setHostLanguage(2));
    const QString section =
        devicesSection(methodText(e2e, {}), QStringLiteral("devices"), QStringLiteral("Method components"));
    for (const char* p :
         {"backflush valve\\s+switching time, min\\s+3\\.5", "wash before:\\s+Injection", "solvent\\s+B",
          "internal standard:\\s+standard volume, ul\\s+0\\.2", "air gap\\s+Dual",
          "injection type\\s+Series\\s+first vial\\s+1", "post-injection dwell time, sec\\s+3"})
        EXPECT_TRUE(section.contains(QRegularExpression(QString::fromLatin1(p)))) << p << "\n"
                                                                                  << section.toStdString();
    // The page footer (date, the method's own name, "i/N") may fall inside the section.
    QString body = section;
    body.remove(QRegularExpression(QStringLiteral("^.*\\d+/\\d+\\s*$"), QRegularExpression::MultilineOption));
    EXPECT_FALSE(body.contains(QRegularExpression(QStringLiteral("[А-Яа-яЁё]")))) << body.toStdString();
}

} // namespace
