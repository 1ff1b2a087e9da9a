#pragma once

#include <QString>
#include <exception>

// The one exception family of the system. Thrown by value, caught by
// reference to Error; boundaries show toString() or toHtml(). what() is the
// standard library's generic text, never the message.
class Error : public std::exception
{
public:
    Error(const QString &message, const QString &file, int line);
    ~Error() override;

    QString message() const { return m_message; }
    QString file() const { return m_file; }
    int line() const { return m_line; }
    bool isWarning() const { return m_warning; }

    // "file:line: message", "file: message" when the line is below 1, or the
    // bare message when the file is null. An empty non-null file counts.
    virtual QString toString() const;
    // The same as rich text with a link to the file; message and file are
    // shown through OutsideText and HTML-escaped, line breaks become <br>.
    virtual QString toHtml() const;

protected:
    Error(const QString &message, bool warning);

private:
    QString m_message;
    QString m_file;
    int m_line;
    bool m_warning;
};

// An error of warning rank, told apart by isWarning().
class Warning : public Error
{
public:
    explicit Warning(const QString &message);
    ~Warning() override;
};

// Shares one pre-built text, so raising it allocates nothing.
class OutOfMemoryError : public Error
{
public:
    OutOfMemoryError();
    ~OutOfMemoryError() override;
};

// A typed lookup found an element of another type.
class ErrorTypeConflict : public Error
{
public:
    explicit ErrorTypeConflict(const QString &message);
    ~ErrorTypeConflict() override;
};

// A lookup by name found nothing.
class ErrorDoesNotExist : public Error
{
public:
    explicit ErrorDoesNotExist(const QString &message);
    ~ErrorDoesNotExist() override;
};

// A name to be added is already present.
class ErrorAlreadyExists : public Error
{
public:
    explicit ErrorAlreadyExists(const QString &message);
    ~ErrorAlreadyExists() override;
};
