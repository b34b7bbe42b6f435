#include "EventBar.h"

#include "Bilingual.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace tarvex::designer {

using engine::Object;
using engine::ObjectKind;

EventBar::EventBar(DesignDocument& doc, QWidget* parent) : QWidget(parent), doc_(doc) {
    setObjectName(QStringLiteral("eventBar"));
    grid_ = new QGridLayout(this);
    grid_->setContentsMargins(4, 2, 4, 2);
    grid_->setVerticalSpacing(2);
    connect(&doc_, &DesignDocument::selectionChanged, this, &EventBar::rebuild);
    connect(&doc_, &DesignDocument::changed, this, [this] {
        if (!doc_.inChange())
            rebuild();
    });
    rebuild();
}

void EventBar::rebuild() {
    while (QLayoutItem* item = grid_->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            w->hide();
            w->deleteLater(); // the button being clicked may be one of them
        }
        delete item;
    }
    const auto& sel = doc_.selection();
    if (sel.size() != 1) {
        hide();
        return;
    }
    Object* o = sel.front();
    auto* title = new QLabel(Pick(QStringLiteral("События\r\nEvents")));
    title->setStyleSheet(QStringLiteral("font-weight: bold; color: #2a4d7a;"));
    grid_->addWidget(title, 0, 0, 1, 3);
    QList<const char*> events = {"OnBeforePrint", "OnAfterPrint"};
    if (o->kind() == ObjectKind::Band || o->kind() == ObjectKind::Memo)
        events << "OnAfterData";
    int row = 1;
    for (const char* e : events) {
        const QString event = QLatin1String(e);
        const QString handler = o->extra.value(event).value_or(QString());
        auto* name = new QLineEdit(handler);
        name->setReadOnly(true);
        name->setPlaceholderText(Pick(QStringLiteral("(нет)\r\n(none)")));
        auto* button = new QPushButton(handler.isEmpty() ? Pick(QStringLiteral("Создать\r\nCreate"))
                                                         : Pick(QStringLiteral("Открыть\r\nOpen")));
        button->setObjectName(QStringLiteral("event") + event);
        connect(button, &QPushButton::clicked, this, [this, event] {
            if (doc_.selection().size() == 1)
                emit handlerRequested(doc_.selection().front(), event);
        });
        grid_->addWidget(new QLabel(event), row, 0);
        grid_->addWidget(name, row, 1);
        grid_->addWidget(button, row, 2);
        ++row;
    }
    show();
}

} // namespace tarvex::designer
