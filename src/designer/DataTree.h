#pragma once
// The data tree: what a text may refer to — the template's variables by category, its data sets
// with the fields its texts use, system variables and the engine's functions. A double click
// asks to insert the [expression] at the text cursor; an entry dragged onto the sheet becomes a
// text there.

#include "DesignDocument.h"

#include <QTreeWidget>

namespace tarvex::designer {

class DataTree : public QTreeWidget {
    Q_OBJECT
public:
    DataTree(DesignDocument& doc, QWidget* parent = nullptr);

    /// Re-reads variables and data sets from the template.
    void reload();
    /// What a text may name, as written between [ and ]: variables, data fields, system
    /// variables (functions are left out).
    QStringList names() const;
    /// Shows only the entries whose name or meaning contains `words` (all for empty words).
    void filter(const QString& words);

    /// Mime types of a dragged entry: its [expression], and for a data field its data set.
    static QString expressionMime();
    static QString dataSetMime();

protected:
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QList<QTreeWidgetItem*>& items) const override;

signals:
    /// The user picked an entry: `expression` is ready to insert ("[szNameChrom]").
    void insertRequested(const QString& expression);

private:
    DesignDocument& doc_;
};

} // namespace tarvex::designer
