// The method report end to end: the sample job published as the host does it, with its
// calibration graphs in blocks 11 and 12, exported by tarvexprint and read back from the PDF.

#include "CodePage.h"
#include "E2eRun.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

namespace {

const QString kSample = QStringLiteral(TARVEX_SOURCE_DIR "/examples/natural-gas.json");

QString run(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

QString pdfText(const QString& pdf) {
    return run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
}

int pdfPages(const QString& pdf) {
    for (const QString& line : run(QStringLiteral("pdfinfo"), {pdf}).split(QLatin1Char('\n')))
        if (line.startsWith(QStringLiteral("Pages:")))
            return line.mid(6).trimmed().toInt();
    return -1;
}

// The pictures the PDF holds (one per printed calibration graph).
int pdfImages(const QString& pdf) {
    const QStringList lines = run(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf})
                                  .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    return static_cast<int>(lines.size()) - 2; // two heading lines
}

QJsonObject sampleJob() {
    QFile f(kSample);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return QJsonDocument::fromJson(f.readAll()).object();
}

// Publishes `job` (written beside the run) and exports its method report to `file` in `format`.
void exportMethodAs(E2eRun& e2e, const QJsonObject& job, int format, const QString& file) {
    const QString path = e2e.dir.filePath(QStringLiteral("job.json"));
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QJsonDocument(job).toJson(QJsonDocument::Compact));
    f.close();
    EXPECT_EQ(e2e.host({QStringLiteral("publish"), path, QStringLiteral("--set"),
                        QStringLiteral("printSettings.bExport_Format=%1").arg(format),
                        QStringLiteral("--set"), QStringLiteral("printSettings.szExport_File=") + file}),
              0);
    EXPECT_EQ(e2e.print(QStringLiteral("8194")), 0);
    EXPECT_EQ(e2e.errors(), QStringList{}) << e2e.stderrLines.join(QLatin1Char('\n')).toStdString();
}

QString exportMethod(E2eRun& e2e, const QJsonObject& job, const QString& pdf) {
    exportMethodAs(e2e, job, 6, pdf);
    return pdfText(pdf);
}

TEST(MethodReport, SampleHoldsTheWholeMethod) {
    E2eRun e2e;
    const QString pdf = e2e.dir.filePath(QStringLiteral("method.pdf"));
    const QJsonObject job = sampleJob();
    const QString text = exportMethod(e2e, job, pdf);

    // Passport and comment.
    for (const char* value :
         {"Природный газ ГОСТ 31371.7", "Метод А: ПИД - углеводороды C1-C6", "Хроматограф Тарвекс-100"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(value))) << value;
    // Every component and group.
    for (const QJsonValue& comp : job.value(QStringLiteral("components")).toArray())
        EXPECT_TRUE(text.contains(QStringLiteral("   ") +
                                  comp.toObject().value(QStringLiteral("szComp_Name")).toString()))
            << comp.toObject().value(QStringLiteral("szComp_Name")).toString().toStdString();
    for (const QJsonValue& group : job.value(QStringLiteral("groups")).toArray())
        EXPECT_TRUE(text.contains(group.toObject().value(QStringLiteral("szGroup_Name")).toString()));
    // Coefficients by function, in the coefficient format (seven digits, exponent below 1e-5).
    for (const char* value : {"k0=8.35715E-006 ; k1=0.250714",                      // y=k1*x + k0
                              "k1=0.96854",                                         // y=k1*x
                              "k0=0.160061 ; k1=1.13603 ; k2=0.145785",             // y=k2*x^2 + k1*x + k0
                              "k0=-0.0653 ; k1=3.12189 ; k2=-4.14597 ; k3=5.50593", // cubic
                              "y=k0*x^k1"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(value))) << value;
    // A relative coefficient prints as such, without function or coefficients (н-Гексан).
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("Относительный коэффициент\\s+0\\.219934"))));
    // The point table, with the rejected point marked.
    EXPECT_TRUE(text.contains(
        QRegularExpression(QStringLiteral("3\\s+4\\.775\\d\\s+-\\s+\\S+\\s+\\S+\\s+Да\\s+ГСО-2П"))));
    EXPECT_TRUE(text.contains(QStringLiteral("ГСО-Г3")));
    // Programmes: the last oven row alone, the pressure and evaporator programmes with "-" and 0.
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("\n\\s+250\\s*\n"))));
    EXPECT_TRUE(
        text.contains(QRegularExpression(QStringLiteral("\n\\s+2\\s+-\\s+0\\s*\n")))); // column 1 pressure
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("\n\\s+250\\s+-\\s+0\\s*\n")))); // evaporator
    // Detectors with their parameters and events.
    for (const char* value :
         {"Детектор\\s+ПИД", "Детектор\\s+ДТП\\+", "Фильтрация - Детектор\\s+ПИД", "Полином, точек\\s+7",
          "События интегрирования -\\s+ПИД", "Запретить разметку пиков", "Минимальная площадь,мВ\\*Мин",
          "Установить базовую линию"})
        EXPECT_TRUE(text.contains(QRegularExpression(QString::fromUtf8(value)))) << value;
    // No chromatogram sections in the method report.
    EXPECT_FALSE(text.contains(QStringLiteral("Хроматограмма\n")));
    // One graph per component with a kept point and a real function (not the relative
    // coefficient of н-Гексан), and per calibrated group.
    EXPECT_EQ(pdfImages(pdf), 16 + 2);
    const int pages = pdfPages(pdf);
    ASSERT_GT(pages, 5);
    for (int p = 1; p <= pages; ++p)
        EXPECT_TRUE(text.contains(QStringLiteral("%1/%2").arg(p).arg(pages))) << p;
    EXPECT_FALSE(text.contains(QStringLiteral("%1/%2").arg(pages + 1).arg(pages)));
}

TEST(MethodReport, DamagedOrMissingGraphIsToldAndNothingElseIsLost) {
    E2eRun e2e;
    QJsonObject job = sampleJob();
    job.insert(
        QStringLiteral("calibGraphs"),
        QJsonObject{{QStringLiteral("components"), QJsonObject{{QStringLiteral("damaged"), QJsonArray{2}}}}});
    const QString pdf = e2e.dir.filePath(QStringLiteral("damaged.pdf"));
    const QString text = exportMethod(e2e, job, pdf);
    EXPECT_TRUE(e2e.stderrLines.join(QLatin1Char('\n')).contains(QStringLiteral("компонента № 3 поврежден")))
        << e2e.stderrLines.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(pdfImages(pdf), 16 + 2 - 1);
    // The third component keeps its numbers; the fourth keeps its own graph (pictures do not shift).
    EXPECT_TRUE(text.contains(QStringLiteral("k0=0.160061 ; k1=1.13603 ; k2=0.145785")));
    EXPECT_TRUE(text.contains(QStringLiteral("ГСО-4")));

    // No graph blocks at all: the report prints without pictures.
    E2eRun none;
    job.insert(QStringLiteral("calibGraphs"), false);
    const QString pdf2 = none.dir.filePath(QStringLiteral("none.pdf"));
    const QString text2 = exportMethod(none, job, pdf2);
    EXPECT_EQ(pdfImages(pdf2), 0);
    EXPECT_TRUE(text2.contains(QStringLiteral("k0=0.160061 ; k1=1.13603 ; k2=0.145785")));
}

TEST(MethodReport, EnglishHostPrintsTheMethodInEnglish) {
    E2eRun e2e;
    ASSERT_TRUE(e2e.setHostLanguage(2));
    const QString text = exportMethod(e2e, sampleJob(), e2e.dir.filePath(QStringLiteral("en.pdf")));
    for (const char* value :
         {"Method components", "Method groups", "Calibration points", "Integration events -",
          "Peaks marking disable", "relative factor", "Coefficients", "Area"})
        EXPECT_TRUE(text.contains(QString::fromLatin1(value))) << value;
    for (const char* value :
         {"Компоненты метода", "Точки градуировки", "Параметры обработки", "Площадь", "Нет"})
        EXPECT_FALSE(text.contains(QString::fromUtf8(value))) << value;
}

// The result files of the method report hold its components: the workbook and the column
// listing every component and group of the sample, the plain-text listing (which lists
// identified peaks) only its header, since a method job has no chromatogram.
TEST(MethodReport, ResultFilesHoldTheComponents) {
    const QJsonObject job = sampleJob();
    QStringList components, groups;
    for (const QJsonValue& comp : job.value(QStringLiteral("components")).toArray())
        components << comp.toObject().value(QStringLiteral("szComp_Name")).toString();
    for (const QJsonValue& group : job.value(QStringLiteral("groups")).toArray())
        groups << group.toObject().value(QStringLiteral("szGroup_Name")).toString();
    ASSERT_EQ(components.size(), 17);

    // Workbook: the second column of the component and group sheets, below their header rows.
    E2eRun e2e;
    const QString workbook = e2e.dir.filePath(QStringLiteral("method.xml"));
    exportMethodAs(e2e, job, 7, workbook);
    QFile f(workbook);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&f);
    QMap<QString, QStringList> names; // per sheet
    QMap<QString, int> expanded;
    QString sheet;
    int cell = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        if (xml.name() == QLatin1String("Worksheet"))
            sheet = xml.attributes().value(QStringLiteral("ss:Name")).toString();
        else if (xml.name() == QLatin1String("Table"))
            expanded[sheet] = xml.attributes().value(QStringLiteral("ss:ExpandedRowCount")).toInt();
        else if (xml.name() == QLatin1String("Row"))
            cell = 0;
        else if (xml.name() == QLatin1String("Data") && ++cell == 2)
            names[sheet] << xml.readElementText();
    }
    ASSERT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    EXPECT_EQ(names.keys(), (QStringList{QStringLiteral("Группы"), QStringLiteral("Компоненты"),
                                         QStringLiteral("Паспорт")}));
    EXPECT_EQ(names[QStringLiteral("Компоненты")].mid(1), components);
    EXPECT_EQ(expanded[QStringLiteral("Компоненты")], 1 + 17);
    EXPECT_EQ(names[QStringLiteral("Группы")].mid(1), groups);
    EXPECT_TRUE(names[QStringLiteral("Паспорт")].contains(QStringLiteral("Хроматограф Тарвекс-100")));

    // Column listing: a line per component between the header and the group section.
    E2eRun columns;
    const QString listing = columns.dir.filePath(QStringLiteral("method.txt"));
    exportMethodAs(columns, job, 9, listing);
    QFile t(listing);
    ASSERT_TRUE(t.open(QIODevice::ReadOnly));
    const QStringList lines = tarvex::decodeText(t.readAll().constData(), static_cast<std::size_t>(t.size()),
                                                 tarvex::CodePage::Cp1251)
                                  .split(QStringLiteral("\r\n"));
    const qsizetype first = lines.indexOf(QStringLiteral("Компоненты")) + 3; // title, empty line, header
    const qsizetype groupTitle = lines.indexOf(QStringLiteral("Группы"));
    ASSERT_GT(first, 2);
    ASSERT_EQ(groupTitle - 1 - first, 17);
    for (int c = 0; c < 17; ++c)
        EXPECT_TRUE(lines[first + c].startsWith(QString::number(c + 1).leftJustified(8) + components[c] +
                                                QLatin1Char(' ')))
            << lines[first + c].toStdString();

    // Plain-text listing: the header lines and the final empty line, no peak table.
    E2eRun plain;
    const QString text = plain.dir.filePath(QStringLiteral("method.prn"));
    exportMethodAs(plain, job, 12, text);
    QFile p(text);
    ASSERT_TRUE(p.open(QIODevice::ReadOnly));
    const QString listed = tarvex::decodeText(p.readAll().constData(), static_cast<std::size_t>(p.size()),
                                              tarvex::CodePage::Cp866);
    const QStringList plainLines = listed.split(QStringLiteral("\r\n"));
    ASSERT_EQ(plainLines.size(), 11) << listed.toStdString(); // ten lines, each ended by CR LF
    EXPECT_TRUE(plainLines[7].startsWith(QStringLiteral("Метод расчета: Внутренняя нормализация")));
    EXPECT_FALSE(listed.contains(QStringLiteral("Площадь")));
}

} // namespace
