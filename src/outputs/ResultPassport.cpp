/*
 * Builds the passport items that the result files put before their tables, and turns host day
 * counts into dates and times in the user's locale. ResultPassport reads each value from the job
 * record. It passes the recording stamp through HostDateTime and then through ShortDateText and
 * LongTimeText, which the workbook writer also uses for its creation stamp.
 */
#include "ResultPassport.h"

#include "Bilingual.h"
#include "JobRecord.h"

#include <cmath>

namespace tarvex::outputs {

using namespace tarvex::intake;

namespace {

// The locale's long time format without its time-zone tokens ("t" outside quotes) and the
// blanks around them: the host's timestamps are local times without a zone.
QString timeFormatWithoutZone(const QLocale& locale) {
    // Walks the long format once and toggles `quoted` at each apostrophe, so a literal 't' inside
    // quoted text survives. For example "HH:mm:ss t" becomes "HH:mm:ss ", and trimmed() removes
    // the trailing blank.
    const QString format = locale.timeFormat(QLocale::LongFormat);
    QString out;
    bool quoted = false;
    for (const QChar ch : format) {
        if (ch == QLatin1Char('\''))
            quoted = !quoted;
        if (!quoted && ch == QLatin1Char('t'))
            continue;
        out += ch;
    }
    return out.trimmed();
}

} // namespace

QDateTime HostDateTime(double days) {
    // 2958465 days after the base is 31 December 9999, the last day a host date can name.
    constexpr double kLastDay = 2958466.0;
    // Non-finite input, and anything at or beyond kLastDay in either direction, gives an invalid
    // QDateTime, which the text helpers turn into empty strings.
    if (!std::isfinite(days) || std::fabs(days) >= kLastDay)
        return {};
    // trunc keeps the sign, so -1.25 gives whole -1 (29 December 1899) and fraction 0.25, that is
    // 06:00 of that day.
    const double whole = std::trunc(days);
    constexpr std::int64_t kDayMs = 86400000;
    // A day before the base still counts its time of day forwards.
    std::int64_t ms = std::llround(std::fabs(days - whole) * static_cast<double>(kDayMs));
    // Rounding a fraction just below 1 can reach a full 86400000 ms, which QTime cannot hold. It
    // is clamped to 23:59:59.999 instead of rolling into the next date.
    if (ms >= kDayMs)
        ms = kDayMs - 1;
    const QDate date = QDate(1899, 12, 30).addDays(static_cast<qint64>(whole));
    return QDateTime(date, QTime::fromMSecsSinceStartOfDay(static_cast<int>(ms)));
}

QString ShortDateText(const QDate& date, const QLocale& locale) {
    return date.isValid() ? locale.toString(date, locale.dateFormat(QLocale::ShortFormat)) : QString();
}

QString LongTimeText(const QTime& time, const QLocale& locale) {
    return time.isValid() ? locale.toString(time, timeFormatWithoutZone(locale)) : QString();
}

QList<PassportItem> ResultPassport(const JobRecord& rec, const ResultContext& context) {
    using Kind = PassportItem::Kind;
    // A method job carries no chromatogram, so there is no recording to date (its zero would
    // read as 30 December 1899).
    const QDateTime recorded = context.methodMode ? QDateTime() : HostDateTime(rec.dChr_DateTime());
    const auto number = [](std::int64_t n) { return QString::number(n); };
    // kPassportAddCalcItem indexes into this list, so moving or inserting an item shifts it. The
    // identified and group counts are the last index plus one, widened to 64 bits first; a last
    // index of -1 gives 0.
    return {
        {tarvex::Pick(u"Номер хроматографа\r\nNumber of chromatograph"), number(rec.bChrom_Num()),
         Kind::Number},
        {tarvex::Pick(u"Tип хроматографа\r\nType of chromatograph"), rec.DeviceTypeName(context.methodMode),
         Kind::Text},
        {tarvex::Pick(u"Имя рабочего метода\r\nNumber of work method"), rec.szFileMethod(), Kind::Text},
        {tarvex::Pick(u"Имя хроматографа\r\nName of chromatograph"), rec.szNameChrom(), Kind::Text},
        rec.iNumProba() == JobRecord::kNoSampleNumber
            ? PassportItem{tarvex::Pick(u"Номер пробы\r\nNumber of sample"), QStringLiteral("-"), Kind::Text}
            : PassportItem{tarvex::Pick(u"Номер пробы\r\nNumber of sample"), number(rec.iNumProba()),
                           Kind::Number},
        {tarvex::Pick(u"Наименование пробы\r\nName of sample"), rec.szChr_SampleName(), Kind::Text},
        {tarvex::Pick(u"Имя оператора\r\nName of operator"), rec.szNameMan(), Kind::Text},
        {tarvex::Pick(u"Имя доп.расчета\r\nName of add.calc"),
         rec.bChr_HasAddCalc() ? rec.szChr_AddCalcName() : QString(), Kind::Text},
        {tarvex::Pick(u"Число пиков\r\nCount of peaks"), number(rec.PrintedPeakCount()), Kind::Number},
        {tarvex::Pick(u"Число идентифицированных обьектов\r\nCount of identified objects"),
         number(static_cast<std::int64_t>(rec.iIdent_Last()) + 1), Kind::Number},
        {tarvex::Pick(u"Число групп\r\nCount of groups"),
         number(static_cast<std::int64_t>(rec.iGroupRes_Last()) + 1), Kind::Number},
        {tarvex::Pick(u"Дата записи\r\nDate of record"), ShortDateText(recorded.date(), context.locale),
         Kind::Text},
        {tarvex::Pick(u"Время записи\r\nTime of record"), LongTimeText(recorded.time(), context.locale),
         Kind::Text},
        {tarvex::Pick(u"Тип расчета\r\nCalculation type"), rec.CalcMethodName(QString()), Kind::Text},
        {tarvex::Pick(u"Наименование метода\r\nName of method"), rec.szNameMethod(), Kind::Text},
    };
}

} // namespace tarvex::outputs
