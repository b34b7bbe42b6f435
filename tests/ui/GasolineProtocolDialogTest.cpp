// The gasoline protocol form: what "Печать" stores and "Отмена" keeps, and the protocol it fills.

#include "GasolineProtocolDialog.h"
#include "GasolineRecord.h"
#include "PreparedReport.h"
#include "Report.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <array>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>

using namespace tarvex::ui;

using namespace tarvex::intake;

namespace {

// The form's values are kept in the user's settings: this program's own folder.
QTemporaryDir& configDir() {
    // A function-local static, so the directory exists before kConfigSet uses it and lives for the
    // whole test process. Settings written by one test are read by the next, so the tests below
    // rely on running in order.
    static QTemporaryDir dir;
    return dir;
}
// Set during static initialisation, before any test creates settings, so QSettings on this
// platform writes into the temporary directory and not the user's configuration.
const bool kConfigSet = [] {
    qputenv("XDG_CONFIG_HOME", configDir().path().toUtf8());
    return true;
}();

// Runs `edit` on the open form, then presses the button of that name.
void whenOpen(GasolineProtocolDialog& form, std::function<void()> edit, const char* button) {
    // A zero-delay timer fires once the event loop runs, that is inside the dialog's own loop
    // started by EditSettings. The button is then found by its object name and clicked.
    QTimer::singleShot(0, &form, [&form, edit = std::move(edit), button] {
        edit();
        form.findChild<QPushButton*>(QString::fromLatin1(button))->click();
    });
}

// Must run before the Print test, which overwrites the stored values in the shared directory.
TEST(BenzinForm, FreshSettingsAreTheFormsInitialValues) {
    // Using kConfigSet keeps its initialiser in the program, so the environment is set.
    ASSERT_TRUE(kConfigSet);
    const GasolineProtocolSettings s = GasolineProtocolSettings::Load();
    EXPECT_EQ(s.accreditation, (QStringList{QStringLiteral("Аккредитована на право проведения испытаний в"),
                                            QStringLiteral("...")}));
    EXPECT_EQ(s.texts.value(QStringLiteral("OrgName")), QString());
    EXPECT_EQ(s.dates.value(QStringLiteral("ProtocolDate")).date(), QDate(2003, 11, 28));
    EXPECT_TRUE(s.checked.value(QStringLiteral("RegDate")));
}

TEST(BenzinForm, PrintStoresWhatWasEnteredAndCancelKeepsTheStoredValues) {
    {
        // The block destroys the form before the settings are loaded again.
        GasolineProtocolDialog form;
        whenOpen(
            form,
            [&form] {
                form.findChild<QLineEdit*>(QStringLiteral("OrgName"))
                    ->setText(QStringLiteral("ОАО «Нафтан», ЦЗЛ"));
                form.findChild<QLineEdit*>(QStringLiteral("ProtocolNumber"))
                    ->setText(QStringLiteral("118/25"));
                form.findChild<QPlainTextEdit*>(QStringLiteral("Accreditation"))
                    ->setPlainText(QStringLiteral("строка 1\nстрока 2"));
                form.findChild<QDateEdit*>(QStringLiteral("ProbeDate"))->setDate(QDate(2025, 4, 12));
                form.findChild<QCheckBox*>(QStringLiteral("RegDateChecked"))->setChecked(false);
            },
            "PrintButton");
        // Print makes EditSettings return true and stores the entered values.
        EXPECT_TRUE(form.EditSettings());
    }
    GasolineProtocolSettings stored = GasolineProtocolSettings::Load();
    EXPECT_EQ(stored.texts.value(QStringLiteral("OrgName")), QStringLiteral("ОАО «Нафтан», ЦЗЛ"));
    EXPECT_EQ(stored.texts.value(QStringLiteral("ProtocolNumber")), QStringLiteral("118/25"));
    // The accreditation text is stored as a list split at its line breaks.
    EXPECT_EQ(stored.accreditation, (QStringList{QStringLiteral("строка 1"), QStringLiteral("строка 2")}));
    EXPECT_EQ(stored.dates.value(QStringLiteral("ProbeDate")).date(), QDate(2025, 4, 12));
    // The checkbox named "RegDateChecked" is stored under the key "RegDate"; ProbeDate's flag was
    // not touched and stays true.
    EXPECT_FALSE(stored.checked.value(QStringLiteral("RegDate")));
    EXPECT_TRUE(stored.checked.value(QStringLiteral("ProbeDate")));

    {
        GasolineProtocolDialog form;
        QString shown;
        whenOpen(
            form,
            [&form, &shown] {
                auto* org = form.findChild<QLineEdit*>(QStringLiteral("OrgName"));
                shown = org->text(); // the form opens on what was stored
                org->setText(QStringLiteral("другая организация"));
                form.findChild<QDateEdit*>(QStringLiteral("ProbeDate"))->setDate(QDate(2030, 1, 1));
            },
            "CancelButton");
        // Cancel makes EditSettings return false, and the reload below shows nothing was stored.
        EXPECT_FALSE(form.EditSettings());
        EXPECT_EQ(shown, QStringLiteral("ОАО «Нафтан», ЦЗЛ"));
    }
    stored = GasolineProtocolSettings::Load();
    EXPECT_EQ(stored.texts.value(QStringLiteral("OrgName")), QStringLiteral("ОАО «Нафтан», ЦЗЛ"));
    EXPECT_EQ(stored.dates.value(QStringLiteral("ProbeDate")).date(), QDate(2025, 4, 12));
}

// Sets the values directly instead of running the dialog, then fills the report from an all-zero
// record.
TEST(BenzinForm, ProtocolPrintsTheFormsValuesAndTheResultsAsNumbers) {
    GasolineProtocolDialog form;
    GasolineProtocolSettings values = GasolineProtocolSettings::Initial();
    values.texts[QStringLiteral("LabName")] = QStringLiteral("Лаборатория ГСМ");
    values.texts[QStringLiteral("IspName")] = QStringLiteral("O'Brien");
    values.dates[QStringLiteral("AnalysDate")] = QDateTime(QDate(2025, 4, 12), QTime(9, 30));
    form.setValues(values);

    // A zero-initialised record of kSize bytes, so every result the report reads from it is 0.
    std::array<std::uint8_t, GasolineRecord::kSize> record{};
    form.FillGasolineVariables(GasolineRecord(record.data()));
    tarvex::engine::PreparedReport prepared;
    QString error;
    // prepare lays out the report into prepared; on failure error holds the reason.
    ASSERT_TRUE(form.BenzinReport().prepare(prepared, &error)) << error.toStdString();
    const QString text = prepared.allTexts().join(QLatin1Char('\n'));
    EXPECT_TRUE(text.contains(QStringLiteral("СТБ 1276-2001")));
    EXPECT_TRUE(text.contains(QStringLiteral("Лаборатория ГСМ")));
    EXPECT_TRUE(text.contains(QStringLiteral("O'Brien")));
    EXPECT_TRUE(text.contains(QStringLiteral("12.04.2025")))
        << "a date prints as a date, without the picker's time";
    EXPECT_FALSE(text.contains(QStringLiteral("09:30")));
    // All results 0: every result and error cell prints 0, none keeps the template's "-".
    const qsizetype zeros = text.split(QLatin1Char('\n')).count(QStringLiteral("0"));
    EXPECT_EQ(zeros, 2 * 9) << text.toStdString(); // 9 result rows with their errors
    EXPECT_EQ(text.split(QLatin1Char('\n')).count(QStringLiteral("0  ±  0")), 3)
        << "the test conditions with their errors";
    // No line is a bare "-", so every placeholder of the template was replaced by a value.
    EXPECT_FALSE(text.split(QLatin1Char('\n')).contains(QStringLiteral("-")));
}

} // namespace
