/*
 * Builds a four-tab settings form for the gasoline protocol, moves its values to and from
 * GasolineProtocolSettings, and fills and outputs the built-in BenzinReport template. Every text
 * field and date picker is registered under its control name in texts_, dates_ and checks_, and
 * those names are the keys that setValues, values and FillGasolineVariables look up. PrintProtocol
 * makes a fresh form and gives it the stored settings, through EditSettings when there is a
 * display. PrintGasolineProtocol then sets every report variable and hands the prepared report to
 * preview or printer. times_ carries each stored date's time of day through the form, because the
 * pickers show only dates.
 */
#include "GasolineProtocolDialog.h"

#include "Bilingual.h"
#include "GasolineRecord.h"
#include "PreviewWindow.h"
#include "Prompt.h"
#include "Report.h"
#include "ReportOutput.h"
#include "ReportSession.h"
#include "Templates.h"
#include "ValueFormat.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <cmath>

using namespace tarvex::reports;

namespace tarvex::ui {

using namespace tarvex::intake;

namespace {

// A page's rows go into a grid: label on the left, field on the right.
QGridLayout* gridOf(QWidget* page) {
    // The first call on a widget installs a grid whose field column takes the spare width; later
    // calls find that grid through layout(), so each helper can call gridOf on the same page or
    // box and keep appending rows to it.
    auto* grid = qobject_cast<QGridLayout*>(page->layout());
    if (!grid) {
        grid = new QGridLayout(page);
        grid->setColumnStretch(1, 1);
        grid->setVerticalSpacing(6);
        grid->setHorizontalSpacing(10);
    }
    return grid;
}

// The grid lives on an inner widget, and that widget is what gets returned; the stretch added
// below it on the outer page keeps the rows packed at the top of the tab instead of spreading over
// its height.
QWidget* addPage(QTabWidget* tabs, const QString& title) {
    auto* page = new QWidget;
    auto* outer = new QVBoxLayout(page);
    auto* body = new QWidget;
    gridOf(body);
    outer->addWidget(body);
    outer->addStretch(1);
    tabs->addTab(page, title);
    return body;
}

QGroupBox* addGroup(QWidget* page, const QString& title) {
    auto* box = new QGroupBox(title);
    gridOf(box);
    QGridLayout* grid = gridOf(page);
    // The group takes a new row at the bottom of the page grid and spans both columns; the label
    // and field rows added to the box later go into the box's own grid.
    grid->addWidget(box, grid->rowCount(), 0, 1, 2);
    return box;
}

// A number goes to the report as a number; one that is not a number shows the template's "-".
QString numberExpression(double value) {
    // 'g' with 15 significant digits keeps a value such as 0.1 as "0.1" and 742.5 as "742.5"; NaN
    // or infinity becomes the quoted "-" text instead.
    return std::isfinite(value) ? QString::number(value, 'g', 15) : QuoteText(QStringLiteral("-"));
}

} // namespace

GasolineProtocolDialog::GasolineProtocolDialog(QWidget* parent)
    : QDialog(parent), report_(std::make_unique<tarvex::engine::Report>()) {
    setObjectName(QStringLiteral("TBenzinForm"));
    setWindowTitle(QStringLiteral("Протокол анализа бензина: настройки"));
    // build must run first, because setValues walks the maps that build fills; in the other order
    // every field would stay unset.
    build();
    setValues(GasolineProtocolSettings::Initial());
    tarvex::engine::LoadError error;
    // A template that fails to load is only logged, with the engine's reason, and the dialog can
    // still be used.
    if (!report_->loadFromData(tarvex::templates::bytes(QStringLiteral("BenzinReport.fr3")), &error))
        tarvex::prompt().log(QStringLiteral("built-in template BenzinReport: %1").arg(error.toString()));
    report_->options.doublePass = true;
}

GasolineProtocolDialog::~GasolineProtocolDialog() = default;

// Each call appends one row at the grid's current row count, so rows appear in call order. The
// entry stored under `name` is the key that setValues, values and the settings field lists match
// against.
QLineEdit* GasolineProtocolDialog::addText(QWidget* page, const QString& name, const QString& label) {
    auto* edit = new QLineEdit;
    edit->setObjectName(name);
    edit->setMinimumWidth(320);
    QGridLayout* grid = gridOf(page);
    const int row = grid->rowCount();
    auto* caption = new QLabel(label);
    caption->setWordWrap(true);
    caption->setMinimumWidth(220);
    caption->setBuddy(edit);
    grid->addWidget(caption, row, 0);
    grid->addWidget(edit, row, 1);
    texts_.insert(name, edit);
    return edit;
}

// A date row is a tick box next to a picker. The box is stored in checks_ under the same name as
// the picker in dates_, so setValues and values can pair the two by key.
QDateEdit* GasolineProtocolDialog::addDate(QWidget* page, const QString& name, const QString& label) {
    auto* check = new QCheckBox;
    check->setObjectName(name + QStringLiteral("Checked"));
    auto* edit = new QDateEdit;
    edit->setObjectName(name);
    edit->setCalendarPopup(true);
    edit->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    // Only later toggles reach the picker through this connection; setValues sets the enabled
    // state itself.
    connect(check, &QCheckBox::toggled, edit, &QWidget::setEnabled);
    auto* holder = new QWidget;
    auto* row = new QHBoxLayout(holder);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(check);
    row->addWidget(edit);
    row->addStretch(1);
    QGridLayout* grid = gridOf(page);
    const int r = grid->rowCount();
    grid->addWidget(new QLabel(label), r, 0);
    grid->addWidget(holder, r, 1);
    dates_.insert(name, edit);
    checks_.insert(name, check);
    return edit;
}

// Each name passed to addText or addDate must also appear in TextFields or DateFields. values()
// returns every control, but Save and FillGasolineVariables go only by those lists, so a field
// missing from them is neither stored nor printed.
void GasolineProtocolDialog::build() {
    auto* layout = new QVBoxLayout(this);
    pages_ = new QTabWidget;
    layout->addWidget(pages_);

    QWidget* p1 = addPage(pages_, QStringLiteral("Страница 1"));
    addText(p1, QStringLiteral("OrgName"),
            QStringLiteral("Наименование организации(предприятия), лаборатории"));
    addText(p1, QStringLiteral("LabName"), QStringLiteral("Наименование лаборатории"));
    QGroupBox* accreditation = addGroup(p1, QStringLiteral("Аккредитация лаборатории"));
    accreditation_ = new QPlainTextEdit;
    accreditation_->setObjectName(QStringLiteral("Accreditation"));
    accreditation_->setMinimumHeight(60);
    accreditation_->setMaximumHeight(72);
    // The accreditation editor fills row 0 of the box across both columns, so the attestat and
    // date rows that follow land on rows 1 and 2.
    gridOf(accreditation)->addWidget(accreditation_, 0, 0, 1, 2);
    addText(accreditation, QStringLiteral("AccreditationAttestat"), QStringLiteral("Аттестат №"));
    addDate(accreditation, QStringLiteral("AccreditationDate"), QStringLiteral("От"));
    addText(p1, QStringLiteral("AdressTelefon"), QStringLiteral("Адрес организации(предприятия), телефон"));
    QGroupBox* approved = addGroup(p1, QStringLiteral("Утверждено"));
    addText(approved, QStringLiteral("DirectorPost"), QStringLiteral("Должность руководителя"));
    addDate(approved, QStringLiteral("DirectorDate"), QStringLiteral("Дата"));
    addText(approved, QStringLiteral("DirectorName"), QStringLiteral("Расшифровка подписи"));

    QWidget* p2 = addPage(pages_, QStringLiteral("Страница 2"));
    QGroupBox* protocol = addGroup(p2, QStringLiteral("Протокол"));
    addText(protocol, QStringLiteral("ProtocolNumber"), QStringLiteral("№ протокола"));
    addDate(protocol, QStringLiteral("ProtocolDate"), QStringLiteral("От"));
    addText(protocol, QStringLiteral("ProtocolStr"), QStringLiteral("Страниц"));
    addText(protocol, QStringLiteral("ProtocolEkz"), QStringLiteral("Экземпляров"));
    QGroupBox* tested = addGroup(p2, QStringLiteral("Испытания провел"));
    addText(tested, QStringLiteral("IspPost"), QStringLiteral("Должность"));
    addText(tested, QStringLiteral("IspName"), QStringLiteral("Фамилия, И.О."));
    QGroupBox* checked = addGroup(p2, QStringLiteral("Проверил"));
    addText(checked, QStringLiteral("CheckPost"), QStringLiteral("Должность"));
    addText(checked, QStringLiteral("CheckName"), QStringLiteral("Фамилия, И.О."));

    QWidget* p3 = addPage(pages_, QStringLiteral("Страница 3"));
    addText(p3, QStringLiteral("ProductName"), QStringLiteral("Наименование продукции"));
    addText(p3, QStringLiteral("ProductND"),
            QStringLiteral("Наименование НД, устанавливающего требования к продукции"));
    addText(p3, QStringLiteral("ProbeAct"), QStringLiteral("Акт отбора проб"));
    addText(p3, QStringLiteral("ProbeND"), QStringLiteral("Наименование НД по отбору проб"));
    addText(p3, QStringLiteral("OrganProbe"),
            QStringLiteral("Наименование органа, производящего отбор проб на испытания"));
    addText(p3, QStringLiteral("MethodND"),
            QStringLiteral("Наименование НД, устанавливающего метод испытаний"));
    addDate(p3, QStringLiteral("ProbeDate"), QStringLiteral("Дата доставки пробы на испытания"));
    addDate(p3, QStringLiteral("AnalysDate"), QStringLiteral("Дата проведения анализа"));

    QWidget* p4 = addPage(pages_, QStringLiteral("Страница 4"));
    auto* heading = new QLabel(QStringLiteral(
        "Испытательное оборудование и средства измерения, применяемые при проведении испытания"));
    heading->setWordWrap(true);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    // The heading takes row 0 of the page grid; the two groups added next go below it.
    gridOf(p4)->addWidget(heading, 0, 0, 1, 2);
    const QString dateLabel = QStringLiteral("Дата проведения\nповерки(аттестации)");
    // Both equipment groups get the same three rows, with names built from the prefix
    // (ChromNumber, ChromDate, ChromPrim, and RegNumber, RegDate, RegPrim); these names match the
    // entries in the settings field lists.
    for (const auto& [group, prefix] :
         {std::pair{QStringLiteral("Хроматограф"), QStringLiteral("Chrom")},
          std::pair{QStringLiteral("Система регистрации и обработки данных"), QStringLiteral("Reg")}}) {
        QGroupBox* box = addGroup(p4, group);
        addText(box, prefix + QStringLiteral("Number"), QStringLiteral("Учетный(заводской номер)"));
        addDate(box, prefix + QStringLiteral("Date"), dateLabel);
        addText(box, prefix + QStringLiteral("Prim"), QStringLiteral("Примечание"));
    }

    pages_->setMinimumSize(720, 500);

    auto* buttons = new QDialogButtonBox;
    // "Печать" carries the accept role, so exec() returns Accepted for it, which EditSettings
    // treats as store-and-print; "Отмена" rejects.
    QPushButton* print = buttons->addButton(QStringLiteral("Печать"), QDialogButtonBox::AcceptRole);
    print->setObjectName(QStringLiteral("PrintButton"));
    print->setDefault(true);
    QPushButton* cancel = buttons->addButton(QStringLiteral("Отмена"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("CancelButton"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

// A text name missing from `values` gets an empty string, and a date with no tick entry counts as
// ticked.
void GasolineProtocolDialog::setValues(const GasolineProtocolSettings& values) {
    for (auto it = texts_.begin(); it != texts_.end(); ++it)
        it.value()->setText(values.texts.value(it.key()));
    accreditation_->setPlainText(values.accreditation.join(QLatin1Char('\n')));
    for (auto it = dates_.begin(); it != dates_.end(); ++it) {
        const QDateTime d = values.dates.value(it.key());
        it.value()->setDate(d.date());
        // The picker keeps only the date, so the time part is held here and joined back in by
        // values().
        times_.insert(it.key(), d.time());
        const bool on = values.checked.value(it.key(), true);
        checks_.value(it.key())->setChecked(on);
        // Set explicitly because setChecked emits toggled only when the state changes; a box that
        // was already ticked would otherwise leave the picker in its old enabled state.
        it.value()->setEnabled(on);
    }
}

// Reads every registered control back. The accreditation text is split on '\n', so an empty editor
// gives one empty line.
GasolineProtocolSettings GasolineProtocolDialog::values() const {
    GasolineProtocolSettings s;
    for (auto it = texts_.begin(); it != texts_.end(); ++it)
        s.texts.insert(it.key(), it.value()->text());
    s.accreditation = accreditation_->toPlainText().split(QLatin1Char('\n'));
    for (auto it = dates_.begin(); it != dates_.end(); ++it) {
        // Joins the picker's date with the time kept by setValues, so a stored date of 16:25:35
        // keeps that time when saved again.
        s.dates.insert(it.key(), QDateTime(it.value()->date(), times_.value(it.key())));
        s.checked.insert(it.key(), checks_.value(it.key())->isChecked());
    }
    return s;
}

void GasolineProtocolDialog::FillGasolineVariables(const GasolineRecord& record) {
    tarvex::engine::Report& r = *report_;
    // The form is read afresh on each call, so the report gets what is on screen, which may differ
    // from what was stored.
    const GasolineProtocolSettings v = values();
    for (const QString& f : GasolineProtocolSettings::TextFields())
        r.setVariable(f, QuoteText(v.texts.value(f)));
    // The lines are joined with "\r\n" for the report, while the form and the store split them on
    // '\n'.
    r.setVariable(QStringLiteral("Accreditation"), QuoteText(v.accreditation.join(QStringLiteral("\r\n"))));
    // A protocol date is a calendar date: the picker's hidden time of day is not printed.
    for (const QString& f : GasolineProtocolSettings::DateFields())
        r.setVariable(f, QuoteText(v.dates.value(f).date().toString(QStringLiteral("dd.MM.yyyy"))));
    // Each pair gives a report variable name and the record's value for it; the table order is the
    // order the variables are set.
    const std::pair<const char*, double> results[] = {
        {"TempAir", record.TempAir()},
        {"Relative_Dampness", record.Relative_Dampness()},
        {"Atm_Pressure", record.Atm_Pressure()},
        {"Fractional_Composition0", record.Fractional_Composition0()},
        {"Fractional_Composition10", record.Fractional_Composition10()},
        {"Fractional_Composition50", record.Fractional_Composition50()},
        {"Fractional_Composition90", record.Fractional_Composition90()},
        {"Fractional_Composition100", record.Fractional_Composition100()},
        {"Pressure_Saturated_Vapour", record.Pressure_Saturated_Vapour()},
        {"Octane_Number_Motor", record.Octane_Number_Motor()},
        {"Octane_Number_Exploratory", record.Octane_Number_Exploratory()},
        {"Density_20_C", record.Density_20_C()},
        {"TempAir_error", record.TempAir_error()},
        {"Relative_Dampness_error", record.Relative_Dampness_error()},
        {"Atm_Pressure_error", record.Atm_Pressure_error()},
        {"Fractional_Composition_error", record.Fractional_Composition_error()},
        {"Pressure_Saturated_Vapour_error", record.Pressure_Saturated_Vapour_error()},
        {"Octane_Number_Motor_error", record.Octane_Number_Motor_error()},
        {"Octane_Number_Exploratory_error", record.Octane_Number_Exploratory_error()},
        {"Density_20_C_error", record.Density_20_C_error()},
    };
    // Latin-1 conversion is enough because every name in the table is plain ASCII; a non-finite
    // value prints as "-" through numberExpression.
    for (const auto& [name, value] : results)
        r.setVariable(QString::fromLatin1(name), numberExpression(value));
}

void GasolineProtocolDialog::PrintGasolineProtocol(ReportSession& module, const GasolineRecord& record) {
    // The variables must be set before PrepareForOutput so the prepared pages show this record; if
    // preparing fails, nothing is printed or previewed.
    FillGasolineVariables(record);
    tarvex::engine::PreparedReport prepared;
    if (!PrepareForOutput(*report_, prepared))
        return;
    PrintRequest request;
    request.title = QStringLiteral("BenzinReport");
    // The stored printer index gives both the no-printer flag, when it equals kNoPrinterInstalled,
    // and the printer name looked up through PrinterNameAt.
    const int index = module.printSettings.iPrinter_Index();
    request.noPrinter = index == printerindex::kNoPrinterInstalled;
    request.printerName = PrinterNameAt(index);
    request.showDialog = module.flags.printerDialog;
    using enum tarvex::engine::PreviewButton;
    // The job's preview flag decides between preview and printing; the button set is passed along
    // for the preview.
    OutputPrepared(prepared, request, module.flags.preview,
                   PreviewPrint | PreviewSave | PreviewExport | PreviewZoom | PreviewFind | PreviewNavigator);
}

bool GasolineProtocolDialog::EditSettings() {
    // The form always opens on the stored values, not on whatever it held before.
    setValues(GasolineProtocolSettings::Load());
    if (exec() != QDialog::Accepted)
        return false;
    QString error;
    // A failed save still returns true, since the user asked to print. The warning joins the
    // Pick-chosen half of the bilingual text with the store's reason.
    if (!values().Save(&error))
        tarvex::prompt().warning(
            tarvex::Pick(
                QStringLiteral("Настройки протокола не сохранены\r\nThe protocol settings were not stored")) +
            QStringLiteral("\r\n") + error);
    return true;
}

void GasolineProtocolDialog::PrintProtocol(ReportSession& module, const GasolineRecord& record) {
    // A new form for each job, so the fields and the report variables start over every time.
    GasolineProtocolDialog form;
    // Without a display the dialog cannot be shown, so the stored settings are applied directly
    // and the log names the file they came from.
    if (tarvex::isHeadless()) {
        form.setValues(GasolineProtocolSettings::Load());
        tarvex::prompt().log(
            tarvex::Pick(
                QStringLiteral("Нет дисплея: протокол печатается с сохраненными настройками формы (%1)\r\n"
                               "No display: the protocol prints with the stored form settings (%1)"))
                .arg(GasolineProtocolSettings::StorageFile()));
    } else if (!form.EditSettings()) {
        // Cancel means no protocol for this job.
        return;
    }
    form.PrintGasolineProtocol(module, record);
}

} // namespace tarvex::ui
