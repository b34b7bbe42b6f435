// The gasoline protocol, packet, repeatability and peak-property reports end to end: each
// sample published as the host does it, printed or exported by tarvexprint, read back from the PDF.

#include "E2eRun.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

QString example(const char* name) {
    return QStringLiteral(TARVEX_SOURCE_DIR "/examples/") + QString::fromLatin1(name);
}

QString pdfText(const QString& pdf) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

QString said(const E2eRun& run) {
    return run.stderrLines.join(QLatin1Char('\n'));
}

void publish(E2eRun& run, const QString& job, const QStringList& sets) {
    QStringList args{QStringLiteral("publish"), job};
    for (const QString& s : sets)
        args << QStringLiteral("--set") << s;
    QString out;
    ASSERT_EQ(run.host(args, &out), 0) << out.toStdString();
}

// Prints a job on a machine whose host says no printer is installed: the program keeps the
// pages as a PDF in the documents folder and names it. Returns that PDF's text.
QString printToKeptPdf(E2eRun& run, const QString& job, const QString& mask, QStringList sets = {}) {
    run.env.insert(QStringLiteral("HOME"), run.dir.path());
    sets << QStringLiteral("printSettings.iPrinter_Index=-2");
    publish(run, job, sets);
    EXPECT_EQ(run.print(mask), 0);
    const QStringList errors = run.errors();
    const QString prefix = QStringLiteral("Отчет сохранен в файле PDF: ");
    if (errors.size() != 2 || !errors[1].startsWith(prefix)) {
        ADD_FAILURE() << said(run).toStdString();
        return {};
    }
    return pdfText(errors[1].mid(prefix.size()));
}

// Exports a job as PDF (export bit with format 6) and returns the PDF's text.
QString exportPdf(E2eRun& run, const QString& job, const QString& mask, QStringList sets = {}) {
    const QString pdf = run.dir.filePath(QStringLiteral("out.pdf"));
    sets << QStringLiteral("printSettings.bExport_Format=6")
         << QStringLiteral("printSettings.szExport_File=") + pdf;
    publish(run, job, sets);
    EXPECT_EQ(run.print(mask), 0);
    EXPECT_EQ(run.errors(), QStringList{}) << said(run).toStdString();
    return pdfText(pdf);
}

void expectAll(const QString& text, const QStringList& wanted, const char* what) {
    for (const QString& w : wanted)
        EXPECT_TRUE(text.contains(w)) << what << ": missing \"" << w.toStdString() << "\" in\n"
                                      << text.toStdString();
}

TEST(ProtocolReport, SamplePrintsTheStoredFormValuesAndEveryResult) {
    E2eRun run;
    ASSERT_TRUE(run.writeConfig(
        QStringLiteral("TarvexPrint.conf"),
        "[TBenzinForm]\nOrgName.Text=ОАО Нафтан\nLabName.Text=Центральная заводская лаборатория\n"
        "ProtocolNumber.Text=118/25\nProductName.Text=Бензин АИ-92-К5\nIspName.Text=Петрова А.В.\n"
        "ChromNumber.Text=1183\nAnalysDate.Date=2025-04-12T09:30:00\n"));
    const QString text = printToKeptPdf(run, example("gasoline-protocol.json"), QStringLiteral("64"));
    expectAll(text,
              {QStringLiteral("СТБ 1276-2001"), QStringLiteral("ОАО Нафтан"),
               QStringLiteral("Центральная заводская лаборатория"), QStringLiteral("118/25"),
               QStringLiteral("Бензин АИ-92-К5"), QStringLiteral("Петрова А.В."), QStringLiteral("1183"),
               QStringLiteral("12.04.2025"), QStringLiteral("28.11.2003"),
               QStringLiteral("Аккредитована на право проведения испытаний в"),
               // every measured value and error of the sample
               QStringLiteral("21.5"), QStringLiteral("0.5"), QStringLiteral("58"), QStringLiteral("748.2"),
               QStringLiteral("0.8"), QStringLiteral("36.4"), QStringLiteral("54.8"), QStringLiteral("98.6"),
               QStringLiteral("161.3"), QStringLiteral("194.7"), QStringLiteral("2.1"),
               QStringLiteral("61.3"), QStringLiteral("1.4"), QStringLiteral("83.2"), QStringLiteral("0.6"),
               QStringLiteral("92.4"), QStringLiteral("0.7"), QStringLiteral("741.8"), QStringLiteral("0.9")},
              "protocol");
    EXPECT_TRUE(said(run).contains(QStringLiteral("протокол печатается с сохраненными настройками формы")))
        << said(run).toStdString();
    EXPECT_EQ(run.header()[52], 0) << "the protocol block is consumed";
}

TEST(ProtocolReport, MissingProtocolBlockGivesTheProtocolMessageInTheHostsLanguage) {
    for (const bool english : {false, true}) {
        E2eRun run;
        run.env.insert(QStringLiteral("HOME"), run.dir.path());
        if (english) {
            ASSERT_TRUE(run.setHostLanguage(2));
        }
        run.put(10, PrintSettingsBlock(8));
        EXPECT_EQ(run.print(QStringLiteral("64")), 0);
        EXPECT_EQ(run.errors(),
                  QStringList{english ? QStringLiteral("there Are no data for a press of the report ")
                                      : QStringLiteral("Отсутствуют данные для печати протокола")});
        EXPECT_FALSE(QDir(run.dir.filePath(QStringLiteral("Documents"))).exists()) << "nothing is printed";
    }
}

TEST(ProtocolReport, PreviewIsShownNotPrinted) {
    E2eRun run;
    run.env.insert(QStringLiteral("HOME"), run.dir.path());
    publish(run, example("gasoline-protocol.json"), {});
    EXPECT_EQ(run.print(QStringLiteral("65600")), 0);
    EXPECT_EQ(run.errors(), QStringList{}) << said(run).toStdString();
    EXPECT_TRUE(QFile::exists(run.dir.filePath(QStringLiteral("preview/page-1.png"))));
    EXPECT_FALSE(QDir(run.dir.filePath(QStringLiteral("Documents"))).exists());
}

TEST(ProtocolReport, OtherProtocolKindsPrintNothingAndConsumeTheBlock) {
    E2eRun run;
    run.env.insert(QStringLiteral("HOME"), run.dir.path());
    publish(run, example("gasoline-protocol.json"), {QStringLiteral("protocol.iProtocol_Kind=0")});
    EXPECT_EQ(run.print(QStringLiteral("64")), 0);
    EXPECT_EQ(run.errors(), QStringList{});
    EXPECT_EQ(run.header()[52], 0);
    EXPECT_FALSE(QDir(run.dir.filePath(QStringLiteral("Documents"))).exists());
}

TEST(PacketReport, SamplePrintsItsNameDeviceCommentAndMethods) {
    E2eRun run;
    const QString text = printToKeptPdf(run, example("packet.json"), QStringLiteral("128"));
    expectAll(text,
              {QStringLiteral("Название пакета"), QStringLiteral("Ночная серия: бензины АИ-92/АИ-95"),
               QStringLiteral("Хроматограф"), QStringLiteral("Модуль детекторов"),
               QStringLiteral("Комментарий"), QStringLiteral("Перед серией продуть колонку"),
               QStringLiteral("Калибровка ДИП.mtd"), QStringLiteral("АИ-92 ДИП.mtd"),
               QStringLiteral("АИ-95 ДИП.mtd"), QStringLiteral("PIONA-short.mtd"),
               QStringLiteral("Калибровка ДИП (контроль).mtd"), QStringLiteral("Повторить")},
              "packet");
    EXPECT_FALSE(text.contains(QStringLiteral("Methods"))) << "method rows show the file name only";
    EXPECT_FALSE(text.contains(QStringLiteral("Повторять непрерывно")));
    for (const char* row : {"1 +Калибровка ДИП.mtd +2", "2 +АИ-92 ДИП.mtd +5", "4 +PIONA-short.mtd +1"})
        EXPECT_TRUE(text.contains(QRegularExpression(QString::fromUtf8(row)))) << row << "\n"
                                                                               << text.toStdString();
    EXPECT_EQ(run.header()[72], 0) << "the packet block is consumed";
}

TEST(PacketReport, SwitchedOffSectionsAreAbsent) {
    E2eRun run;
    const QString text = printToKeptPdf(
        run, example("packet.json"), QStringLiteral("128"),
        {QStringLiteral("packet.bPacket_ShowDevice=0"), QStringLiteral("packet.szPacket_Comment=   ")});
    EXPECT_TRUE(text.contains(QStringLiteral("Ночная серия")));
    EXPECT_FALSE(text.contains(QStringLiteral("Хроматограф")));
    EXPECT_FALSE(text.contains(QStringLiteral("Модуль детекторов")));
    EXPECT_FALSE(text.contains(QStringLiteral("Комментарий")));
}

TEST(PacketReport, PacketCutShortIsToldAndWhatArrivedPrints) {
    E2eRun run;
    run.env.insert(QStringLiteral("HOME"), run.dir.path());
    publish(run, example("packet.json"),
            {QStringLiteral("packet.iPacket_Count=7"), QStringLiteral("printSettings.iPrinter_Index=-2")});
    EXPECT_EQ(run.print(QStringLiteral("128")), 0);
    const QStringList errors = run.errors();
    ASSERT_EQ(errors.size(), 3) << said(run).toStdString();
    EXPECT_EQ(errors[0], QStringLiteral("Ошибка передачи пакета"));
    const QString text = pdfText(errors[2].mid(QStringLiteral("Отчет сохранен в файле PDF: ").size()));
    EXPECT_TRUE(text.contains(QStringLiteral("Калибровка ДИП (контроль).mtd"))) << text.toStdString();
}

TEST(RepeatabilityReport, SampleExportHoldsEveryChromatogramAndComponent) {
    E2eRun run;
    const QString text = exportPdf(run, example("repeatability.json"), QStringLiteral("8448"));
    expectAll(text,
              {QStringLiteral("Расчет сходимости"), QStringLiteral("Номер хроматографа"),
               QStringLiteral("Кристалл-2000М №1183"), QStringLiteral("массовой доли, % (ГОСТ 31371.7)"),
               QStringLiteral("Петрова А.В."), QStringLiteral("NG-cal-01.chr"),
               QStringLiteral("NG-cal-05.chr"), QStringLiteral("Метан"), QStringLiteral("0.084"),
               QStringLiteral("0.91"), QStringLiteral("1.27"), QStringLiteral("2.305"),
               QStringLiteral("1.9864"), QStringLiteral("3.4127"), QStringLiteral("Диоксид углерода"),
               QStringLiteral("Не определено")},
              "repeatability");
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("Азот +0\\b")))) << text.toStdString();
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("Номер хроматографа +3"))))
        << text.toStdString();
    EXPECT_EQ(run.header()[80], 0);
}

TEST(RepeatabilityReport, ShortBlockPrintsWhatItHoldsAndSaysSo) {
    E2eRun run;
    const QString text = printToKeptPdf(run, example("repeatability.json"), QStringLiteral("256"),
                                        {QStringLiteral("repeatability.iShod_CompCount=12"),
                                         QStringLiteral("repeatability.iPrinter_Index=-2")});
    EXPECT_TRUE(said(run).contains(QStringLiteral("напечатано компонентов 8 из 12")))
        << said(run).toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Гексаны+")));
}

TEST(PeakPropertyReport, SampleExportHoldsEveryFigure) {
    E2eRun run;
    const QString text = exportPdf(run, example("peak-properties.json"), QStringLiteral("8704"));
    expectAll(text,
              {QStringLiteral("Свойства пика - 47"),
               QStringLiteral("AI-95-007.chr"),
               QStringLiteral("Толуол"),
               QStringLiteral("ДИП"),
               QStringLiteral("12.18"),
               QStringLiteral("12.26"),
               QStringLiteral("12.37"),
               QStringLiteral("1.24"),
               QStringLiteral("412.86"),
               QStringLiteral("1.41"),
               QStringLiteral("2.187"),
               QStringLiteral("30.0"),
               QStringLiteral("1.47"),
               QStringLiteral("173352.80"),
               QStringLiteral("133217.10"),
               QStringLiteral("0.00017306"),
               QStringLiteral("5778.4"),
               QStringLiteral("4440.6"),
               QStringLiteral("2.63"),
               QStringLiteral("1.128")},
              "peak properties");
    EXPECT_EQ(run.header()[88], 0);
}

TEST(PeakPropertyReport, ChromatogramListingFormatsAreRefused) {
    E2eRun run;
    const QString out = run.dir.filePath(QStringLiteral("out.txt"));
    publish(run, example("peak-properties.json"),
            {QStringLiteral("printSettings.bExport_Format=12"),
             QStringLiteral("printSettings.szExport_File=") + out});
    EXPECT_EQ(run.print(QStringLiteral("8704")), 0);
    EXPECT_EQ(run.errors(),
              QStringList{QStringLiteral("Этот формат файла результата не поддерживается (12)")});
    EXPECT_FALSE(QFile::exists(out));
}

} // namespace
