#pragma once
// The event handlers of the selected object, band or page under the inspector: each event with the
// script procedure it calls, and a button that creates the procedure or goes to it.

#include "DesignDocument.h"

#include <QWidget>

class QGridLayout;

namespace tarvex::designer {

class EventBar : public QWidget {
    Q_OBJECT
public:
    explicit EventBar(DesignDocument& doc, QWidget* parent = nullptr);

signals:
    /// The user wants the handler of `event` of `element` in the script editor.
    void handlerRequested(engine::Object* element, const QString& event);

private:
    void rebuild();

    DesignDocument& doc_;
    QGridLayout* grid_;
};

} // namespace tarvex::designer
