/*
 * Turns calibration codes and records into the texts printed by the method tables. Function and
 * unit codes index fixed tables, and any code outside a table gives an empty string. The bilingual
 * texts carry a Russian line and an English line separated by CR LF, and pass through Pick. The
 * coefficient text reads the coefficient slot of one detector and base, and lists only the
 * coefficients that the function uses.
 */
#include "MethodCalibText.h"

#include "Bilingual.h"
#include "MethodRecords.h"
#include "ValueFormat.h"

#include <cmath>

namespace tarvex::reports {

using namespace tarvex::intake;

using tarvex::Pick;

QString FunctionText(int func, int calcMethod) {
    static const char* const kCommon[] = {"y=k1*x",
                                          "y=k1*x + k0",
                                          "y=k2*x^2 + k1*x",
                                          "y=k2*x^2 + k1*x + k0",
                                          "y=k3*x^3+k2*x^2 + k1*x",
                                          "y=k3*x^3+k2*x^2 + k1*x + k0",
                                          "y=k0*x^k1",
                                          "y=f(x)"};
    // Codes 0 to 7 mean the same under every calculation method; above 7 the meaning depends on
    // whether the method is relative.
    if (func >= 0 && func <= 7)
        return QString::fromLatin1(kCommon[func]);
    // Methods 1 and 3 put the relative coefficient at code 8, which moves f2 and point to codes 9
    // and 10. For other methods 8 is f2 and 9 is point, so code 10 gives an empty text.
    const bool relative = calcMethod == 1 || calcMethod == 3;
    if (relative) {
        switch (func) {
        case 8: return Pick(QStringLiteral("Отн.коэффициент\r\nRel.coef"));
        case 9: return QStringLiteral("y= f2(x)");
        case 10: return QStringLiteral("y= point(x)");
        default: return {};
        }
    }
    switch (func) {
    case 8: return QStringLiteral("y= f2(x)");
    case 9: return QStringLiteral("y= point(x)");
    default: return {};
    }
}

bool IsRealFunction(int func, int calcMethod) {
    // Only code 8 under methods 1 and 3 is excluded; every other code, unknown ones included,
    // counts as a real function.
    return !(func == 8 && (calcMethod == 1 || calcMethod == 3));
}

QString UnitText(const CalibrationRecord& calib, int calcMethod, bool groupTexts) {
    // A negative or too large unit code gives an empty string instead of reading past the list.
    auto pick = [](std::initializer_list<const char*> texts, int i) {
        if (i < 0 || i >= static_cast<int>(texts.size()))
            return QString();
        return Pick(QString::fromUtf8(*(texts.begin() + i)));
    };
    switch (calcMethod) {
    case 0:
    case 1:
        // The group-table variant differs in entries 2 and 4, which have no English line.
        if (groupTexts)
            return pick(
                {"г\r\ng", "мл\r\nml", "объемная доля %", "массовая доля %\r\nmass part%", "мольная доля %"},
                calib.bCalib_UnitNorm());
        return pick({"г\r\ng", "мл\r\nml", "обьемная доля %\r\nvolume part %",
                     "массовая доля %\r\nmass part%", "мольная доля %\r\nmole part %"},
                    calib.bCalib_UnitNorm());
    case 2:
        return pick({" мкг/мл\r\nmcg/ml", " мг/мл\r\nmg/ml", " мг/л\r\nmg/l", " мг/м3\r\nmg/m3",
                     " мг/кг\r\nmg/kg", " г/100м3\r\ng/100m3", "обьемные %\r\nvolume %",
                     "массовые %\r\nmass %", " ppm обьем.", " ppm мас."},
                    calib.bCalib_UnitExt());
    case 3:
        return pick({"Количество,г \r\nAmount,g", "Количество,мл\r\nAmount,ml",
                     "Обьемная доля,%\r\nVolume part %", "Массовая доля,%\r\nMass part %",
                     "Обьемная доля,‰\r\nVolume part ‰"},
                    calib.bCalib_UnitIntStd());
    default: return {};
    }
}

QString CoefficientText(const CalibrationRecord& calib, int d, int base) {
    // Coefficients are stored two per detector, area then height. For example, detector 1 with
    // base 0 reads slot 2, and with base 1 slot 3.
    const int at = 2 * d + base;
    const auto k = [&](int n) {
        const float v = n == 0   ? calib.sCalib_K0(at)
                        : n == 1 ? calib.sCalib_K1(at)
                        : n == 2 ? calib.sCalib_K2(at)
                                 : calib.sCalib_K3(at);
        return QStringLiteral("k%1=").arg(n) + GeneralNumber(HostSingle(v), 7, 3);
    };
    // These lists give the coefficients each function code uses. Code 3 prints k0, k1 and k2
    // joined by " ; ", and code 6 prints k0 and k1.
    static const std::initializer_list<int> kParts[] = {{1},       {0, 1},       {1, 2}, {0, 1, 2},
                                                        {1, 2, 3}, {0, 1, 2, 3}, {0, 1}};
    const int func = calib.bCalib_Func();
    // Codes 7 and above have no coefficient list, so nothing is printed for them.
    if (func < 0 || func > 6)
        return {};
    QStringList parts;
    for (int n : kParts[func])
        parts << k(n);
    return parts.join(QStringLiteral(" ; "));
}

QString BaseText(int base, int calcMethod, int addCalc) {
    // Only method 2 with additional calculation 4 prints the base as a concentration, by mass for
    // base 0 and by volume otherwise.
    if (calcMethod == 2 && addCalc == 4)
        return Pick(base == 0 ? QStringLiteral("Концентрация, % мас\r\nConcentration, % mass")
                              : QStringLiteral("Концентрация, % об\r\nConcentration, % vol"));
    return Pick(base == 0 ? QStringLiteral("Площадь\r\nArea") : QStringLiteral("Высота\r\nHeight"));
}

// Writes *value only for methods 1 to 3. For any other method it returns false and leaves *value
// untouched.
bool CorrectionCoef(const CalibrationRecord& calib, int calcMethod, double* value) {
    switch (calcMethod) {
    case 1: *value = calib.dCalib_CoefAdd1(); return true;
    case 2: *value = calib.dCalib_CoefAdd2(); return true;
    case 3: *value = calib.dCalib_CoefAdd3(); return true;
    default: return false;
    }
}

} // namespace tarvex::reports
