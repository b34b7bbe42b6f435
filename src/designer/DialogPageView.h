#pragma once
// A dialog page of a template (the form a third-party report shows before it runs), drawn read-only:
// this program never shows such forms, but the designer lets the user see what the file holds.

#include "DesignDocument.h"

#include <QWidget>

namespace tarvex::designer {

class DialogPageView : public QWidget {
    Q_OBJECT
public:
    /// Shows the dialog page at `rootIndex` among the report's top-level elements.
    DialogPageView(DesignDocument& doc, int rootIndex, QWidget* parent = nullptr);

    /// True for a top-level element that is a dialog page.
    static bool isDialogPage(const engine::Object& object);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const engine::Object* dialog() const;

    DesignDocument& doc_;
    int rootIndex_;
};

} // namespace tarvex::designer
