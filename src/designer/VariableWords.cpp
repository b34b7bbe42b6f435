/*
 * Builds a map from variable name to descriptive words. A fixed table for the built-in variables
 * is loaded first. A walk of the whole object tree then adds, for each other variable, the label
 * printed to its left in the same band. Names that are already in the map are never overwritten,
 * so the table wins, and after it the first label the walk finds.
 */
#include "VariableWords.h"

#include "Bilingual.h"
#include "MemoView.h"

#include <QRegularExpression>

namespace tarvex::designer {

using namespace engine;

namespace {

// The variables of the built-in templates a report author reaches for most.
constexpr const char* kKnown[][2] = {
    {"szNameMan", "Оператор\r\nOperator"},
    {"Operator", "Оператор\r\nOperator"},
    {"szNameFile", "Имя файла хроматограммы\r\nChromatogram file name"},
    {"szNameChrom", "Название хроматограммы\r\nChromatogram name"},
    {"szTime", "Дата и время анализа\r\nDate and time of the analysis"},
    {"szFileMethod", "Файл метода\r\nMethod file"},
    {"szNameMethod", "Название метода\r\nMethod name"},
    {"bChrom_Num", "Номер хроматограммы\r\nChromatogram number"},
    {"bNum_Chrom", "Номер хроматограммы\r\nChromatogram number"},
    {"bType_Device", "Тип прибора\r\nInstrument type"},
    {"bType_MultiDet", "Набор детекторов\r\nDetector set"},
    {"bWork_Dets", "Работающие детекторы\r\nDetectors in use"},
    {"bNum_Col", "Число колонок\r\nNumber of columns"},
    {"iMax_Comp", "Число компонентов\r\nNumber of components"},
    {"iMax_Group", "Число групп\r\nNumber of groups"},
    {"FooterString", "Строка нижнего колонтитула\r\nFooter line"},
    {"JournTitle", "Заголовок журнала\r\nJournal title"},
    {"OrgName", "Организация\r\nOrganisation"},
    {"LabName", "Лаборатория\r\nLaboratory"},
    {"Accreditation", "Аттестат аккредитации\r\nAccreditation"},
    {"AdressTelefon", "Адрес и телефон\r\nAddress and telephone"},
    {"DirectorPost", "Должность руководителя\r\nHead's position"},
    {"DirectorName", "Руководитель\r\nHead's name"},
    {"ProtocolNumber", "Номер протокола\r\nReport number"},
    {"ProtocolDate", "Дата протокола\r\nReport date"},
    {"ProductName", "Продукт\r\nProduct"},
    {"ProbeDate", "Дата отбора пробы\r\nSampling date"},
    {"AnalysDate", "Дата анализа\r\nAnalysis date"},
    {"IspPost", "Должность исполнителя\r\nAnalyst's position"},
    {"IspName", "Исполнитель\r\nAnalyst"},
    {"CheckName", "Проверил\r\nChecked by"},
    {"CheckPost", "Должность проверившего\r\nChecker's position"},
    {"TempAir", "Температура воздуха\r\nAir temperature"},
    {"Relative_Dampness", "Относительная влажность\r\nRelative humidity"},
    {"Atm_Pressure", "Атмосферное давление\r\nAtmospheric pressure"},
    {"szCol_Name1", "Колонка 1: название\r\nColumn 1: name"},
    {"dCol_Leng1", "Колонка 1: длина\r\nColumn 1: length"},
    {"dCol_Diam1", "Колонка 1: диаметр\r\nColumn 1: diameter"},
    {"szCol_Name2", "Колонка 2: название\r\nColumn 2: name"},
    {"szComp_Name", "Название компонента\r\nComponent name"},
    {"szGroup_Name", "Название группы\r\nGroup name"},
    {"dVolume", "Объем пробы\r\nSample volume"},
    {"DetectorName", "Детектор\r\nDetector"},
    {"szNameDet", "Детектор\r\nDetector"},
    {"ChromFileName", "Файл хроматограммы\r\nChromatogram file"},
    {"ComponentName", "Компонент\r\nComponent"},
};

// Recurses through every object. Inside each band, a memo whose whole trimmed text is a single
// bracketed identifier counts as a value, and its label is looked for among the memos of that same
// band.
void collectLabels(const Object& o, QHash<QString, QString>& out) {
    // Matches "[ szNameMan ]" and captures szNameMan. Texts such as "Total [x]" or "[a] [b]" do
    // not match, so they yield no label.
    static const QRegularExpression single(QStringLiteral("^\\[\\s*([A-Za-z_][A-Za-z0-9_]*)\\s*\\]$"));
    if (o.kind() == ObjectKind::Band) {
        for (const auto& c : o.children()) {
            const auto* value = dynamic_cast<const MemoView*>(c.get());
            if (!value)
                continue;
            const auto m = single.match(value->text.trimmed());
            // A name already in the map, from the table or from an earlier band, is skipped, so
            // its first description stays.
            if (!m.hasMatch() || out.contains(m.captured(1)))
                continue;
            // The nearest text ending left of the value on its line.
            const MemoView* label = nullptr;
            for (const auto& d : o.children()) {
                const auto* l = dynamic_cast<const MemoView*>(d.get());
                // A candidate label must not contain '[' and must not be blank. Its top must lie
                // within 3 units of the value's top, and its right edge may reach at most 3 units
                // past the value's left. Example: a label at left 10 with width 40 ends at 50,
                // which passes against a value at left 52 because 50 ≤ 55.
                if (!l || l == value || l->text.contains(QLatin1Char('[')) || l->text.trimmed().isEmpty() ||
                    std::abs(l->top - value->top) > 3 || l->left + l->width > value->left + 3)
                    continue;
                // Of all the candidates, the one starting furthest right wins, which is the text
                // closest to the value.
                if (!label || l->left > label->left)
                    label = l;
            }
            if (label) {
                QString words = label->text.simplified();
                // Trailing colons are stripped, so "Operator:" becomes "Operator". A label made
                // only of colons ends up empty and is dropped.
                while (words.endsWith(QLatin1Char(':')))
                    words.chop(1);
                if (!words.isEmpty())
                    out.insert(m.captured(1), words);
            }
        }
    }
    // Every child is visited, so bands nested at any depth are searched.
    for (const auto& c : o.children())
        collectLabels(*c, out);
}

} // namespace

QHash<QString, QString> variableWords(const Report& report) {
    QHash<QString, QString> out;
    for (const auto& k : kKnown)
        out.insert(QLatin1String(k[0]), Pick(QString::fromUtf8(k[1])));
    collectLabels(const_cast<Report&>(report).root(), out);
    return out;
}

} // namespace tarvex::designer
