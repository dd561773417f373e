#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>

#include <optional>

// Reads the keys of an options object one by one into values that keep their defaults
// when a key is missing. The first value of the wrong kind or out of range fails the
// whole read, error then naming the key in full ("animation.camera.zoom").
class OptionReader
{
public:
    template<typename Choice>
    struct Named
    {
        Choice value;
        const char *name;
    };

    // prefix: where the object sits ("animation").
    OptionReader(const QJsonObject &object, const QString &prefix, QString *error);

    template<typename Choice, size_t count>
    void choice(const char *key, const Named<Choice> (&names)[count], Choice &value)
    {
        const QJsonValue json = this->value(key);
        if (json.isUndefined())
            return;
        QStringList allowed;
        for (const Named<Choice> &named : names) {
            if (json.isString() && json.toString() == QLatin1String(named.name)) {
                value = named.value;
                return;
            }
            allowed << QStringLiteral("\"%1\"").arg(QLatin1String(named.name));
        }
        fail(key, QStringLiteral("valoir %1").arg(allowed.join(QStringLiteral(" ou "))));
    }

    void integer(const char *key, int low, int high, int &value);
    void number(const char *key, double low, double high, double &value);
    // The same for a key that has no default: value stays unset when it is missing.
    void number(const char *key, double low, double high, std::optional<double> &value);
    // A number above 0 and at most high (any above 0 when high is infinite).
    void positive(const char *key, double high, std::optional<double> &value);
    void boolean(const char *key, bool &value);

    // The key's value; undefined when it is missing or the read has already failed.
    QJsonValue value(const char *key) const;
    // Fails the read: "la clé « prefix.key » doit " + what.
    void fail(const char *key, const QString &what);
    bool ok() const { return m_ok; }
    // Fails this read too when a reader of an object within it failed, keeping its error.
    void include(const OptionReader &inner) { m_ok = m_ok && inner.ok(); }

    template<typename Choice, size_t count>
    static QString nameOf(const Named<Choice> (&names)[count], Choice value)
    {
        for (const Named<Choice> &named : names) {
            if (named.value == value)
                return QLatin1String(named.name);
        }
        return QString();
    }

private:
    const QJsonObject &m_object;
    QString m_prefix;
    QString *m_error;
    bool m_ok = true;
};
