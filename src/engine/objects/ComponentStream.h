#pragma once
// Delphi component streams ("TPF0" followed by a component with its properties and child components),
// as templates keep them for charts inside a PropData property. Values are read by their type byte;
// a damaged or cut stream stops the reading and keeps what was read so far. Reads never pass the end.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <optional>
#include <vector>

namespace tarvex::engine {

/// One property value: numbers as double or qint64, texts and identifiers as QString, booleans as bool,
/// sets and lists as QStringList / QVariantList, binary data as QByteArray, collections as a list of
/// property maps (QVariantList of QVariantMap).
struct StreamProperty {
    QString name;
    QVariant value;
    bool identifier = false; ///< a bare name (clRed, bsClear) rather than a quoted text
};

struct StreamComponent {
    QString className;
    QString name;
    std::vector<StreamProperty> properties;
    std::vector<std::unique_ptr<StreamComponent>> children;

    const StreamProperty* find(const QString& propertyName) const;
    QString text(const QString& propertyName, const QString& fallback = {}) const;
    std::optional<double> number(const QString& propertyName) const;
    std::optional<bool> flag(const QString& propertyName) const;
};

/// Reads the values of a stream in the binary property format.
class ComponentStreamReader {
public:
    explicit ComponentStreamReader(const QByteArray& data) : d_(data) {}

    /// A whole "TPF0" stream; null when the signature or the root component header is missing.
    std::unique_ptr<StreamComponent> readRoot();
    /// A property list (name, typed value)... ended by an empty name or the end of the data.
    std::vector<StreamProperty> readPropertyList();

    bool failed() const { return failed_; }

private:
    bool component(StreamComponent& c, int depth);
    bool value(QVariant& out, bool& identifier, int depth);
    bool shortString(QString& out);
    bool bytes(qsizetype n, QByteArray& out);
    bool u8(quint8& v);
    bool integer(int size, qint64& v);

    const QByteArray& d_;
    qsizetype pos_ = 0;
    bool failed_ = false;
};

} // namespace tarvex::engine
