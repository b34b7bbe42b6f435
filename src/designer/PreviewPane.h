#pragma once
// The live preview beside the design sheet: the edited template prepared by the engine and drawn
// as printing draws it, with placeholder records or data bound by the program.

#include "DesignDocument.h"
#include "PreparedReport.h"

#include <QWidget>

#include <functional>

class QLabel;
class QSpinBox;
class QCheckBox;
class QTimer;

namespace tarvex::designer {

class PreviewPane : public QWidget {
    Q_OBJECT
public:
    PreviewPane(DesignDocument& doc, QWidget* parent = nullptr);

    /// Binds the program's data (the current job) to the copy that is prepared. Without one, each
    /// data set the template uses gets placeholder records whose fields print empty.
    void setDataBinder(std::function<void(engine::Report&)> binder);
    /// Prepares the template as it stands now and shows the pages.
    void refresh();
    const engine::PreparedReport& prepared() const { return prepared_; }

private:
    class Pages;
    DesignDocument& doc_;
    std::function<void(engine::Report&)> binder_;
    engine::PreparedReport prepared_;
    Pages* pages_;
    QLabel* status_;
    QSpinBox* rows_;
    QCheckBox* live_;
    QTimer* timer_;
};

} // namespace tarvex::designer
