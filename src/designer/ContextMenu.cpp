/*
 * Builds the right-click menu for whatever was clicked. Any clicked element gets the clipboard
 * entries; the bare page gets paste and select all. An object placed on a band also gets order and
 * alignment entries, and text objects get format and highlight dialogs. When a band can be found
 * (the clicked one, or the parent of a placed object), it gets a data-set choice and insert-above
 * or insert-below submenus. The bare page gets a plain insert-band submenu and page setup.
 * Properties always comes last. Entries taken from the window are looked up by object name and
 * skipped when absent.
 */
#include "ContextMenu.h"

#include "BandStrip.h"
#include "Bilingual.h"
#include "DataSet.h"
#include "EditOperations.h"
#include "FormatDialogs.h"
#include "MemoView.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>

namespace tarvex::designer {

using namespace engine;

namespace {

void addWindowAction(QMenu* menu, QMainWindow& window, const char* name) {
    // If the window has no action with that name, the entry is just left out, so the menu never
    // holds a dead item.
    if (auto* a = window.findChild<QAction*>(QLatin1String(name)))
        menu->addAction(a);
}

// New bands of every kind next to `band`.
void addBandKinds(QMenu* menu, DesignDocument& doc, Page& page, Band* band, bool above) {
    // Every enum value from ReportTitle through Overlay is offered, so these kinds must stay
    // contiguous in that range. doc and page are captured by reference and must outlive the menu's
    // actions.
    for (int k = int(BandKind::ReportTitle); k <= int(BandKind::Overlay); ++k) {
        const BandKind kind = BandKind(k);
        menu->addAction(BandStrip::kindName(kind), menu, [&doc, &page, band, kind, above] {
            EditOperations::insertBandBeside(doc, page, kind, band, above);
        });
    }
}

} // namespace

QMenu* ContextMenu::build(QMainWindow& window, DesignDocument& doc, Page* page, Object* element) {
    auto* menu = new QMenu(&window);
    menu->setObjectName(QStringLiteral("contextMenu"));
    // The clicked element is an object on a band; a band or the page itself does not count as
    // placed.
    const bool placed = element && element->kind() != ObjectKind::Band && element->kind() != ObjectKind::Page;
    if (element) {
        for (const char* name : {"actionCut", "actionCopy", "actionPaste", "actionDelete"})
            addWindowAction(menu, window, name);
    } else {
        addWindowAction(menu, window, "actionPaste");
        addWindowAction(menu, window, "actionSelectAll");
    }
    if (placed) {
        menu->addSeparator();
        addWindowAction(menu, window, "actionFront");
        addWindowAction(menu, window, "actionBack");
        QMenu* align = menu->addMenu(Pick(QStringLiteral("Выровнять\r\nAlign")));
        align->setObjectName(QStringLiteral("contextAlign"));
        for (const char* name : {"actionAlignLeft", "actionAlignHCenter", "actionAlignRight",
                                 "actionAlignTop", "actionAlignVCenter", "actionAlignBottom",
                                 "actionAlignSameWidth", "actionAlignSameHeight", "actionCenterInBand"})
            addWindowAction(align, window, name);
    }
    // dynamic_cast of a null element gives null, so the bare page never reaches this block.
    if (auto* memo = dynamic_cast<MemoView*>(element); memo && placed) {
        menu->addSeparator();
        QAction* format = menu->addAction(Pick(QStringLiteral("Формат отображения...\r\nDisplay format...")),
                                          menu, [&window, &doc, memo] {
                                              // The dialog starts from the current format, and
                                              // nothing changes unless it is accepted. The change
                                              // then goes through doc.modify under a named step.
                                              FormatDialog dialog(memo->displayFormat, &window);
                                              if (dialog.exec() == QDialog::Accepted)
                                                  doc.modify(Pick(QStringLiteral("Формат\r\nFormat")),
                                                             [&] { memo->displayFormat = dialog.format(); });
                                          });
        format->setObjectName(QStringLiteral("contextFormat"));
        QAction* highlight = menu->addAction(
            Pick(QStringLiteral("Выделение по условию...\r\nHighlight...")), menu, [&window, &doc, memo] {
                HighlightDialog dialog(memo->highlight, &window);
                if (dialog.exec() == QDialog::Accepted)
                    doc.modify(Pick(QStringLiteral("Выделение\r\nHighlight")),
                               [&] { memo->highlight = dialog.highlight(); });
            });
        highlight->setObjectName(QStringLiteral("contextHighlight"));
    }
    // Example: right-clicking a text on MasterData1 gives that band; right-clicking MasterData1
    // itself gives it directly; anything else gives null.
    Band* band = element && element->kind() == ObjectKind::Band ? static_cast<Band*>(element)
                 : placed && element->parent()->kind() == ObjectKind::Band
                     ? static_cast<Band*>(element->parent())
                     : nullptr;
    if (band && page) {
        menu->addSeparator();
        if (band->isDataBand()) {
            QMenu* sets = menu->addMenu(Pick(QStringLiteral("Набор данных бэнда\r\nBand data set")));
            sets->setObjectName(QStringLiteral("contextDataSet"));
            // The data sets the report refers to come first, then every other known set not
            // already listed. The whole list is sorted case-insensitively, so no name appears
            // twice.
            QStringList names = doc.report().referencedDataSets();
            for (const DataSet* ds : doc.report().dataSets())
                if (!names.contains(ds->userName()))
                    names << ds->userName();
            names.sort(Qt::CaseInsensitive);
            // "(none)" binds an empty name and is checked while the band has no bound data set.
            auto* none = sets->addAction(Pick(QStringLiteral("(нет)\r\n(none)")), menu, [&doc, band] {
                EditOperations::bindDataSet(doc, *band, QString());
            });
            none->setCheckable(true);
            none->setChecked(band->boundDataSetName().isEmpty());
            for (const QString& n : names) {
                auto* a =
                    sets->addAction(n, menu, [&doc, band, n] { EditOperations::bindDataSet(doc, *band, n); });
                a->setCheckable(true);
                a->setChecked(band->boundDataSetName() == n);
            }
        }
        QMenu* above = menu->addMenu(Pick(QStringLiteral("Вставить бэнд выше\r\nInsert band above")));
        above->setObjectName(QStringLiteral("contextBandAbove"));
        addBandKinds(above, doc, *page, band, true);
        QMenu* below = menu->addMenu(Pick(QStringLiteral("Вставить бэнд ниже\r\nInsert band below")));
        below->setObjectName(QStringLiteral("contextBandBelow"));
        addBandKinds(below, doc, *page, band, false);
    } else if (!element && page) {
        menu->addSeparator();
        QMenu* bands = menu->addMenu(Pick(QStringLiteral("Вставить бэнд\r\nInsert band")));
        addBandKinds(bands, doc, *page, nullptr, false);
        addWindowAction(menu, window, "actionPageSetup");
    }
    menu->addSeparator();
    // Properties closes every variant of the menu.
    addWindowAction(menu, window, "actionProperties");
    return menu;
}

} // namespace tarvex::designer
