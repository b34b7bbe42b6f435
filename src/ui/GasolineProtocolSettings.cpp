/*
 * Defines the protocol form's field names and moves the form's values between a
 * GasolineProtocolSettings and one group of a SettingsStore. Load starts from Initial and
 * overwrites only the keys the store returns, so a missing key keeps its initial value. Save
 * writes every listed key and stops at the first write that fails. Keys are the field name plus
 * ".Text", ".Date" or ".Checked"; the accreditation lines share one key.
 */
#include "GasolineProtocolSettings.h"

#include "SettingsStore.h"

namespace tarvex::ui {

namespace {
const QString kOrganisation = QStringLiteral("Orlend");
const QString kApplication = QStringLiteral("TarvexPrint");
const QString kGroup = QStringLiteral("TBenzinForm");
const QString kAccreditation = QStringLiteral("Accreditation.Lines");
// Load rejects a stored date that does not parse in this format and keeps the initial one; Save
// writes dates in the same format, so a round trip keeps the time to the second.
const QString kDateFormat = QStringLiteral("yyyy-MM-ddTHH:mm:ss");
} // namespace

// The list order is the order in which Save writes the keys and FillGasolineVariables sets the
// variables. The names must equal the dialog's control names, or values() and setValues would not
// pair them with a field.
const QStringList& GasolineProtocolSettings::TextFields() {
    static const QStringList fields = {QStringLiteral("OrgName"),
                                       QStringLiteral("LabName"),
                                       QStringLiteral("AccreditationAttestat"),
                                       QStringLiteral("AdressTelefon"),
                                       QStringLiteral("DirectorPost"),
                                       QStringLiteral("DirectorName"),
                                       QStringLiteral("ProtocolNumber"),
                                       QStringLiteral("ProtocolStr"),
                                       QStringLiteral("ProtocolEkz"),
                                       QStringLiteral("IspPost"),
                                       QStringLiteral("IspName"),
                                       QStringLiteral("CheckPost"),
                                       QStringLiteral("CheckName"),
                                       QStringLiteral("ProductName"),
                                       QStringLiteral("ProductND"),
                                       QStringLiteral("ProbeAct"),
                                       QStringLiteral("ProbeND"),
                                       QStringLiteral("OrganProbe"),
                                       QStringLiteral("MethodND"),
                                       QStringLiteral("ChromNumber"),
                                       QStringLiteral("ChromPrim"),
                                       QStringLiteral("RegNumber"),
                                       QStringLiteral("RegPrim")};
    return fields;
}

const QStringList& GasolineProtocolSettings::DateFields() {
    static const QStringList fields = {QStringLiteral("AccreditationDate"),
                                       QStringLiteral("DirectorDate"),
                                       QStringLiteral("ProtocolDate"),
                                       QStringLiteral("ProbeDate"),
                                       QStringLiteral("AnalysDate"),
                                       QStringLiteral("ChromDate"),
                                       QStringLiteral("RegDate")};
    return fields;
}

GasolineProtocolSettings GasolineProtocolSettings::Initial() {
    GasolineProtocolSettings s;
    for (const QString& f : TextFields())
        s.texts.insert(f, QString());
    // Two starting lines, stored and shown as separate lines of the accreditation editor.
    s.accreditation = {QStringLiteral("Аккредитована на право проведения испытаний в"),
                       QStringLiteral("...")};
    const QDateTime initial(QDate(2003, 11, 28), QTime(16, 25, 35));
    // Every date field starts on the same date and time and is ticked.
    for (const QString& f : DateFields()) {
        s.dates.insert(f, initial);
        s.checked.insert(f, true);
    }
    return s;
}

GasolineProtocolSettings GasolineProtocolSettings::Load() {
    GasolineProtocolSettings s = Initial();
    tarvex::SettingsStore store(kOrganisation, kApplication, kGroup);
    // A text is overwritten only when the store returns a value for it; an empty stored string
    // still replaces the initial text.
    for (const QString& f : TextFields())
        if (const auto v = store.readString(f + QStringLiteral(".Text")))
            s.texts[f] = *v;
    if (const auto v = store.readString(kAccreditation))
        s.accreditation = v->split(QLatin1Char('\n'));
    for (const QString& f : DateFields()) {
        if (const auto v = store.readString(f + QStringLiteral(".Date"))) {
            const QDateTime d = QDateTime::fromString(*v, kDateFormat);
            // An unparsable date is ignored, and the date keeps its initial value.
            if (d.isValid())
                s.dates[f] = d;
        }
        // Only a value the store returns as a bool replaces the initial tick.
        if (const auto v = store.readBool(f + QStringLiteral(".Checked")))
            s.checked[f] = *v;
    }
    return s;
}

bool GasolineProtocolSettings::Save(QString* error) const {
    tarvex::SettingsStore store(kOrganisation, kApplication, kGroup);
    for (const QString& f : TextFields())
        if (!store.writeString(f + QStringLiteral(".Text"), texts.value(f), error))
            return false;
    if (!store.writeString(kAccreditation, accreditation.join(QLatin1Char('\n')), error))
        return false;
    for (const QString& f : DateFields())
        if (!store.writeString(f + QStringLiteral(".Date"), dates.value(f).toString(kDateFormat), error) ||
            !store.writeBool(f + QStringLiteral(".Checked"), checked.value(f, true), error))
            return false;
    return true;
}

QString GasolineProtocolSettings::StorageFile() {
    // A store is built only to ask for its file name, which PrintProtocol puts in the headless log
    // message.
    return tarvex::SettingsStore(kOrganisation, kApplication, kGroup).fileName();
}

} // namespace tarvex::ui
