#include "error.h"

#include "outsidetext.h"

namespace {
const QString outOfMemoryText = QStringLiteral("Out of memory");

// toHtmlEscaped() leaves single quotes alone, but the link attribute is quoted
// with them.
QString escapeHtml(const QString &text)
{
    return text.toHtmlEscaped().replace(QLatin1Char('\''), QLatin1String("&#39;"));
}
} // namespace

Error::Error(const QString &message, const QString &file, int line)
    : m_message(message), m_file(file), m_line(line), m_warning(false)
{
}

Error::Error(const QString &message, bool warning)
    : m_message(message), m_line(-1), m_warning(warning)
{
}

Error::~Error() = default;

// Every part is substituted in one arg() call: a file name holding "%2" must
// not capture the line or the message.
QString Error::toString() const
{
    if (m_file.isNull())
        return m_message;
    if (m_line < 1)
        return QStringLiteral("%1: %2").arg(m_file, m_message);
    return QStringLiteral("%1:%2: %3").arg(m_file, QString::number(m_line), m_message);
}

// The message and the file name may come from a file or a process: a box
// shows them through the bounded path; the link keeps the real name.
QString Error::toHtml() const
{
    const QString text = escapeHtml(OutsideText::shown(m_message, OutsideText::message))
                             .replace(QLatin1Char('\n'), QLatin1String("<br>"));
    if (m_file.isNull())
        return text;
    const QString target = escapeHtml(m_file);
    const QString file = escapeHtml(OutsideText::shown(m_file, OutsideText::path));
    if (m_line < 1)
        return QStringLiteral("<a href='file://%1'>%2</a><br> %3").arg(target, file, text);
    return QStringLiteral("<a href='file://%1'>%2</a><br> Line %3: %4")
        .arg(target, file, QString::number(m_line), text);
}

Warning::Warning(const QString &message) : Error(message, true) { }
Warning::~Warning() = default;

OutOfMemoryError::OutOfMemoryError() : Error(outOfMemoryText, false) { }
OutOfMemoryError::~OutOfMemoryError() = default;

ErrorTypeConflict::ErrorTypeConflict(const QString &message) : Error(message, false) { }
ErrorTypeConflict::~ErrorTypeConflict() = default;

ErrorDoesNotExist::ErrorDoesNotExist(const QString &message) : Error(message, false) { }
ErrorDoesNotExist::~ErrorDoesNotExist() = default;

ErrorAlreadyExists::ErrorAlreadyExists(const QString &message) : Error(message, false) { }
ErrorAlreadyExists::~ErrorAlreadyExists() = default;
