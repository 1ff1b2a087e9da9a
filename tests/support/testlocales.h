#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>

// Locales built for one test with localedef into a folder of its own, so
// that the tests need no locale installed on the machine. A process started
// with environment(name) runs under that locale.
class TestLocales
{
public:
    // False when localedef is missing or fails for the locale ("de_DE.UTF-8").
    bool build(const QString &name)
    {
        if (!m_dir.isValid())
            return false;
        const int dot = name.indexOf(QLatin1Char('.'));
        QProcess localedef;
        localedef.start(QStringLiteral("localedef"),
                        {QStringLiteral("-i"), name.left(dot), QStringLiteral("-f"),
                         name.mid(dot + 1), m_dir.filePath(name)});
        return localedef.waitForFinished(60000) && localedef.exitStatus() == QProcess::NormalExit
            && localedef.exitCode() == 0;
    }

    // The folder to name in LOCPATH.
    QString path() const { return m_dir.path(); }

    QProcessEnvironment environment(const QString &name) const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("LOCPATH"), m_dir.path());
        environment.insert(QStringLiteral("LC_ALL"), name);
        return environment;
    }

    // The decimal point that the C library uses under the locale.
    QByteArray decimalPoint(const QString &name) const
    {
        QProcess locale;
        locale.setProcessEnvironment(environment(name));
        locale.start(QStringLiteral("locale"), {QStringLiteral("decimal_point")});
        locale.waitForFinished(10000);
        return locale.readAllStandardOutput().trimmed();
    }

private:
    QTemporaryDir m_dir;
};
