#pragma once
// The data tree: what a text may refer to — the template's variables by category, its data sets
// with the fields its texts use, system variables and the engine's functions. A double click
// asks to insert the [expression] at the text cursor.

#include "DesignDocument.h"

#include <QTreeWidget>

namespace tarvex::designer {

class DataTree : public QTreeWidget {
    Q_OBJECT
public:
    DataTree(DesignDocument& doc, QWidget* parent = nullptr);

    /// Re-reads variables and data sets from the template.
    void reload();

signals:
    /// The user picked an entry: `expression` is ready to insert ("[szNameChrom]").
    void insertRequested(const QString& expression);

private:
    DesignDocument& doc_;
};

} // namespace tarvex::designer
