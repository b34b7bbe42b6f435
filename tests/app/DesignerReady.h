#pragma once
// The designer the template editor opens is shown before its template is in: tests act on it once
// the template has loaded.

#include "DesignerWindow.h"

#include <QApplication>
#include <QProgressBar>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

/// Runs `act` on the modal designer window once it is shown with its template loaded (polling,
/// for at most about 10 s).
inline void whenDesignerReady(const std::function<void(tarvex::designer::DesignerWindow&)>& act,
                              int triesLeft = 500) {
    QTimer::singleShot(20, [act, triesLeft] {
        auto* designer = qobject_cast<tarvex::designer::DesignerWindow*>(QApplication::activeModalWidget());
        if (designer && designer->isVisible() &&
            !designer->findChild<QProgressBar*>(QStringLiteral("loading")))
            act(*designer);
        else if (triesLeft > 0)
            whenDesignerReady(act, triesLeft - 1);
        else
            ADD_FAILURE() << "no designer window with its template loaded";
    });
}
