#pragma once
// The values of the gasoline protocol form (laboratory, approval, protocol, sample, equipment)
// and where they are kept between runs.

#include <QDateTime>
#include <QMap>
#include <QString>
#include <QStringList>

namespace tarvex::ui {

struct GasolineProtocolSettings {
    /// The single-line text fields, by control name.
    static const QStringList& TextFields();
    /// The date fields, by control name.
    static const QStringList& DateFields();

    QMap<QString, QString> texts;
    QStringList accreditation; ///< the lines of the multi-line Accreditation field
    QMap<QString, QDateTime> dates;
    QMap<QString, bool> checked; ///< each date's tick box

    /// The form's values before anything was stored: empty texts, two accreditation lines and
    /// every date 28 November 2003 16:25, ticked.
    static GasolineProtocolSettings Initial();
    /**
     * The stored values over the initial ones: group "TBenzinForm" of the program's settings
     * file, keys "OrgName.Text", "Accreditation.Lines", "ProbeDate.Date", "ProbeDate.Checked"...
     * A missing or unreadable value keeps its initial value.
     */
    static GasolineProtocolSettings Load();
    /// Stores every value; false, with the reason in `error`, when they could not be written.
    bool Save(QString* error = nullptr) const;
    /// The file the values are kept in.
    static QString StorageFile();
};

} // namespace tarvex::ui
