#pragma once
// The settings form of the gasoline test protocol, laid out after the protocol form of the
// standard STB 1276-2001, and the protocol report it fills.

#include "GasolineProtocolSettings.h"

#include <QDialog>
#include <memory>

class QCheckBox;
class QDateEdit;
class QLineEdit;
class QPlainTextEdit;
class QTabWidget;

namespace tarvex::reports {
class ReportSession;
} // namespace tarvex::reports

namespace tarvex::intake {
class GasolineRecord;
} // namespace tarvex::intake

namespace tarvex::engine {
class Report;
}

namespace tarvex::ui {

class GasolineProtocolDialog : public QDialog {
    Q_OBJECT
public:
    /// Builds the form with the initial values and loads the built-in protocol template.
    explicit GasolineProtocolDialog(QWidget* parent = nullptr);
    ~GasolineProtocolDialog() override;

    void setValues(const GasolineProtocolSettings& values);
    GasolineProtocolSettings values() const;

    /// The protocol report the form owns (Russian only: it is never translated).
    tarvex::engine::Report& BenzinReport() { return *report_; }

    /// Sets every variable of BenzinReport: the form's texts quoted, its dates as dates, and the
    /// measured results of `record` as numbers.
    void FillGasolineVariables(const intake::GasolineRecord& record);

    /**
     * Fills the protocol and previews it or prints it as the job asks, on the printer of the
     * print settings (-1 the default printer, -2 none installed: the pages are kept as a PDF).
     */
    void PrintGasolineProtocol(reports::ReportSession& module, const intake::GasolineRecord& record);

    /**
     * The protocol of a print job. With a display the form opens on the stored values: "Печать"
     * stores what the user entered and prints, "Отмена" keeps the stored values and prints
     * nothing. Without a display the stored values print as they are, and standard error says so.
     */
    static void PrintProtocol(reports::ReportSession& module, const intake::GasolineRecord& record);

    /// Shows the form on the stored values until the user closes it; "Печать" stores what was
    /// entered and returns true, "Отмена" stores nothing and returns false.
    bool EditSettings();

    QTabWidget* pages() const { return pages_; }

private:
    QLineEdit* addText(QWidget* page, const QString& name, const QString& label);
    QDateEdit* addDate(QWidget* page, const QString& name, const QString& label);
    void build();

    QTabWidget* pages_ = nullptr;
    QPlainTextEdit* accreditation_ = nullptr;
    QMap<QString, QLineEdit*> texts_;
    QMap<QString, QDateEdit*> dates_;
    QMap<QString, QCheckBox*> checks_;
    QMap<QString, QTime> times_; ///< the stored time of each date, kept as it was
    std::unique_ptr<tarvex::engine::Report> report_;
};

} // namespace tarvex::ui
