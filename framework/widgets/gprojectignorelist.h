#pragma once

class QString;

// The help items one document has dismissed; the document's owner implements
// it. Never deleted through this interface.
class IProjectIgnoreList
{
public:
    virtual bool isIgnored(const QString &id) = 0;
    virtual void ignore(const QString &id) = 0;

protected:
    ~IProjectIgnoreList() = default;
};
