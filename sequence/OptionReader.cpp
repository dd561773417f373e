/*
 * Each typed reader fetches its key through value. It leaves the target untouched when the key is
 * absent and assigns it when the JSON holds a value of the right kind within range. Otherwise it
 * calls fail. Once fail has cleared m_ok, value returns undefined for every key, so later reads do
 * nothing and the first error stays in *m_error.
 */
#include "sequence/OptionReader.h"

#include <QLocale>

#include <cmath>

OptionReader::OptionReader(const QJsonObject &object, const QString &prefix, QString *error)
    : m_object(object)
    , m_prefix(prefix)
    , m_error(error)
{
}

QJsonValue OptionReader::value(const char *key) const
{
    if (!m_ok)
        return QJsonValue(QJsonValue::Undefined);
    return m_object.value(QLatin1String(key));
}

void OptionReader::integer(const char *key, int low, int high, int &value)
{
    const QJsonValue json = this->value(key);
    if (json.isUndefined())
        return;
    // A non-number gives NaN, which fails every comparison; 3.0 passes as 3, while 3.5 fails the
    // floor test.
    const double number = json.toDouble(std::nan(""));
    if (json.isDouble() && number == std::floor(number) && number >= low && number <= high) {
        value = int(number);
        return;
    }
    fail(key, QStringLiteral("être un nombre entier de %1 à %2").arg(low).arg(high));
}

void OptionReader::number(const char *key, double low, double high, double &value)
{
    const QJsonValue json = this->value(key);
    if (json.isUndefined())
        return;
    const double number = json.toDouble(std::nan(""));
    if (json.isDouble() && number >= low && number <= high) {
        value = number;
        return;
    }
    // Bounds are written in the French locale's number format, so 0.5 shows with a decimal comma.
    const QLocale french(QLocale::French);
    fail(key, QStringLiteral("être un nombre de %1 à %2").arg(french.toString(low), french.toString(high)));
}

void OptionReader::number(const char *key, double low, double high, std::optional<double> &value)
{
    // An absent key leaves value unset; a present one goes through the double reader, which
    // reports any error itself.
    if (this->value(key).isUndefined())
        return;
    double read = 0;
    number(key, low, high, read);
    if (m_ok)
        value = read;
}

void OptionReader::positive(const char *key, double high, std::optional<double> &value)
{
    const QJsonValue json = this->value(key);
    if (json.isUndefined())
        return;
    const double number = json.toDouble(std::nan(""));
    // Zero itself fails; with high infinite, any finite number above 0 passes.
    if (json.isDouble() && number > 0 && number <= high) {
        value = number;
        return;
    }
    fail(key, std::isinf(high) ? QStringLiteral("être un nombre supérieur à 0")
                               : QStringLiteral("être un nombre supérieur à 0 et d'au plus %1")
                                         .arg(QLocale(QLocale::French).toString(high)));
}

void OptionReader::boolean(const char *key, bool &value)
{
    const QJsonValue json = this->value(key);
    if (json.isUndefined())
        return;
    if (json.isBool()) {
        value = json.toBool();
        return;
    }
    fail(key, QStringLiteral("valoir true ou false"));
}

void OptionReader::fail(const char *key, const QString &what)
{
    m_ok = false;
    // m_ok drops in any case, but the message is written only when an error string was given.
    if (m_error)
        *m_error = QStringLiteral("la clé « %1.%2 » doit %3").arg(m_prefix, QLatin1String(key), what);
}
