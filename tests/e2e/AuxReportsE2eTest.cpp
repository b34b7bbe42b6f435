// The noise, statistics, retention-time-lock and graduation reports end to end: each sample job
// published as the host does it, exported to PDF by tarvexprint and read back; damaged blocks
// get the dispatch's message or print what they hold.

#include "E2eRun.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

QString sample(const char* name) {
    return QStringLiteral(TARVEX_SOURCE_DIR "/examples/") + QString::fromLatin1(name);
}

QString pdfText(const QString& pdf) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

void english(E2eRun& run) {
    ASSERT_TRUE(run.setHostLanguage(2));
}

// Publishes a sample with the export settings, runs the report's mask with the export bit and
// returns the PDF's text.
QString exportSample(E2eRun& run, const char* job, int mask, const QStringList& sets = {}) {
    const QString pdf = run.dir.filePath(QStringLiteral("out.pdf"));
    QStringList args{QStringLiteral("publish"), sample(job),
                     QStringLiteral("--set"),   QStringLiteral("printSettings.bExport_Format=6"),
                     QStringLiteral("--set"),   QStringLiteral("printSettings.szExport_File=") + pdf};
    for (const QString& s : sets)
        args << QStringLiteral("--set") << s;
    EXPECT_EQ(run.host(args), 0);
    EXPECT_EQ(run.print(QString::number(mask | 8192)), 0);
    EXPECT_EQ(run.errors(), QStringList{}) << run.stderrLines.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(QFile::exists(pdf));
    return pdfText(pdf);
}

void expectAll(const QString& text, std::initializer_list<const char*> present,
               std::initializer_list<const char*> absent) {
    for (const char* t : present)
        EXPECT_TRUE(text.contains(QString::fromUtf8(t))) << "missing: " << t;
    for (const char* t : absent)
        EXPECT_FALSE(text.contains(QString::fromUtf8(t))) << "printed: " << t;
}

TEST(AuxReports, NoiseSampleExport) {
    E2eRun run;
    const QString text = exportSample(run, "noise.json", 8);
    expectAll(text,
              {"Поверка",
               "Расчет предела детектирования",
               "Хроматэк-Кристалл 5000.2",
               "LIM-2025-0415-01.chr",
               "02.50",
               "12.75",
               "ДТП-1",
               "1.843700E-05",
               "4.219600E-05",
               "3.618400E-09",
               "1.250000E+00",
               "3.000000E+01",
               "Расход,мл/мин",
               "4.409700E+01",
               "5.200000E-01",
               "1.013250E+05",
               "2.050000E+01",
               "Петрова А.С.",
               "г/мл",
               "Tarvex v2.1",
               "1/1"},
              // Manual noise, amplifier voltage and the analysis page are switched off; no С0 for a TCD.
              {"9.300000E-03", "8.500000E-01", "0.013", "Шум детектора", "Выходное напряжение", "С0 "});
}

TEST(AuxReports, StatisticsSampleExport) {
    E2eRun run;
    const QString text = exportSample(run, "statistics.json", 4);
    expectAll(text,
              {"Поверка - расчет относительного СКО", "Хроматэк-Кристалл 5000.2", "ПИД-1", "Метан",
               "Иванова Е.П.", "1523.412", "1548.902 *", "419.871 *", "1.844", "96.093 *", "NG-0412-01.chr",
               "NG-0412-07.chr", "Анормальные результаты не отбрасывались", "Доверительная вероятность",
               "0.95", "1527", "94.71", "Число анорм.результатов", "- анормальный результат"},
              {"Концен.2", "Концен.3", "Калькул."});
}

TEST(AuxReports, RtlSampleExport) {
    E2eRun run;
    const QString text = exportSample(run, "rtl.json", 16);
    expectAll(text,
              {"Фиксация времен удерживания", "NG-GOST31371-RTL.mtd", "Изобара 1", "Пропан", "6.412", "0.9",
               "4.971", "Программирование", "н-Бутан", "0.075", "8.627", "5.603", "1.0214", "9.186",
               "0.10375", "Расчетная скорость, атм/мин", "Давление,атм"},
              {"Изобара 2"});
}

TEST(AuxReports, GraduationSampleExport) {
    E2eRun run;
    const QString text = exportSample(run, "graduation.json", 32);
    expectAll(text,
              {"Градуировка", "GRAD-GSO10546-2025.grd", "ПГС ГСО 10546-2014, баллон 4417",
               "[действителен до 12.03.2026]", "обьемные %", "Метан", "89.512", "Диоксид углерода",
               "изо-Бутан", "0.498", "Tarvex v2.1"},
              {});
}

TEST(AuxReports, EnglishHostTranslatesTheTemplates) {
    E2eRun run;
    english(run);
    const QString noise = exportSample(run, "noise.json", 8);
    expectAll(noise, {"Calculation of detection limit", "g/ml", "3.618400E-09"},
              {"Расчет предела", "Поверка"});
    E2eRun second;
    english(second);
    const QString grad = exportSample(second, "graduation.json", 32);
    expectAll(grad, {"volume %", "89.512"}, {"обьемные"});
}

// Blocks of the wrong length: a short one prints what it holds, a long one no more than its
// record; a missing one gets the dispatch's message.
TEST(AuxReports, ShortLongAndMissingBlocks) {
    E2eRun run;
    run.env.insert(QStringLiteral("TARVEX_CONFIRM"), QStringLiteral("yes"));
    const QString pdf = run.dir.filePath(QStringLiteral("noise.pdf"));
    QByteArray settings = PrintSettingsBlock(8);
    settings[270] = 6;
    settings.replace(271, pdf.toUtf8().size(), pdf.toUtf8());
    run.put(10, settings);

    QByteArray shortBlock(200, '\0');
    shortBlock[0] = 9;
    shortBlock.replace(1, 7, QByteArray("Stand 7"));
    run.put(4, shortBlock);
    EXPECT_EQ(run.print(QStringLiteral("8200")), 0);
    EXPECT_EQ(run.errors(), QStringList{});
    const QString shortText = pdfText(pdf);
    EXPECT_TRUE(shortText.contains(QStringLiteral("Stand 7")));
    EXPECT_TRUE(shortText.contains(QStringLiteral("00.00"))); // the interval lies past the block: zero

    run.put(4, QByteArray(5000, 'A'));
    EXPECT_EQ(run.print(QStringLiteral("8200")), 0);
    EXPECT_EQ(run.errors(), QStringList{});
    const QString longText = pdfText(pdf);
    // The detector name is its 10 bytes, not a byte of the next field; the operator its 61.
    for (const auto& [label, width] : {std::pair{"Детектор", 10}, {"Оператор :", 61}}) {
        const QRegularExpressionMatch m =
            QRegularExpression(QString::fromUtf8(label) + QStringLiteral("\\s+(A+)")).match(longText);
        ASSERT_TRUE(m.hasMatch()) << label;
        EXPECT_EQ(m.captured(1).size(), width) << label;
    }

    E2eRun missing;
    missing.put(10, PrintSettingsBlock(8));
    EXPECT_EQ(missing.print(QStringLiteral("4")), 0);
    EXPECT_EQ(missing.errors(), QStringList{QStringLiteral("Отсутствуют данные для печати статистики")});
}

// An external template of the noise kind replaces the built-in one; a missing file is told and
// the built-in template prints.
TEST(AuxReports, ExternalNoiseTemplateWithBuiltInFallback) {
    for (const bool present : {true, false}) {
        E2eRun run;
        const QString external = run.dir.filePath(QStringLiteral("my-noise.fr3"));
        if (present) {
            QFile in(QStringLiteral(TARVEX_SOURCE_DIR "/src/templates/NoiseReport.fr3"));
            ASSERT_TRUE(in.open(QIODevice::ReadOnly));
            QByteArray fr3 = in.readAll();
            fr3.replace(QByteArray("Text=\"Поверка\""), QByteArray("Text=\"Протокол лаборатории 7\""));
            QFile out(external);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(fr3);
        }
        QDir().mkpath(run.dir.filePath(QStringLiteral("config/Orlend")));
        QFile settings(run.dir.filePath(QStringLiteral("config/Orlend/TarvexPrint.conf")));
        ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
        settings.write("[Template]\nTemplateCheck2=1\nTemplateFile2=" + external.toUtf8() + "\n");
        settings.close();

        const QString pdf = run.dir.filePath(QStringLiteral("out.pdf"));
        EXPECT_EQ(run.host({QStringLiteral("publish"), sample("noise.json"), QStringLiteral("--set"),
                            QStringLiteral("printSettings.bExport_Format=6"), QStringLiteral("--set"),
                            QStringLiteral("printSettings.szExport_File=") + pdf}),
                  0);
        EXPECT_EQ(run.print(QStringLiteral("8200")), 0);
        const QString text = pdfText(pdf);
        EXPECT_EQ(text.contains(QStringLiteral("Протокол лаборатории 7")), present);
        EXPECT_EQ(text.contains(QStringLiteral("Поверка")), !present);
        EXPECT_TRUE(text.contains(QStringLiteral("3.618400E-09")));
        EXPECT_EQ(run.errors().isEmpty(), present) << run.stderrLines.join(QLatin1Char('\n')).toStdString();
    }
}

} // namespace
