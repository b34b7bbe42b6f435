/*
 * Computes the two designer defaults that are not compile-time constants: the font for inserted
 * text objects and the user's templates folder.
 */
#include "DesignerSettings.h"

#include <QDir>
#include <QStandardPaths>

namespace tarvex::designer {

engine::Font DesignerSettings::defaultFont() {
    engine::Font f;
    f.name = QStringLiteral("Arial");
    f.height = -12;
    f.charset = 204;
    return f;
}

QString DesignerSettings::userTemplatesFolder() {
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    const QString dir = QDir(base).filePath(QStringLiteral("TarvexPrint/templates"));
    // Each call creates the folder if needed before returning its path.
    QDir().mkpath(dir);
    return dir;
}

} // namespace tarvex::designer
