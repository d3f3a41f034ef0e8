#pragma once

#include <QString>

// A name of at most 16 characters and a free comment: the base of every setup item and
// of the classic preset.
class NamedItem
{
public:
    static constexpr int MaxNameLength = 16;

    NamedItem() = default;
    NamedItem(const NamedItem &) = default;
    NamedItem &operator=(const NamedItem &) = default;
    virtual ~NamedItem();

    virtual QString GetName() const;
    virtual void SetName(const QString &name);
    virtual QString GetComment() const;
    virtual void SetComment(const QString &comment);

protected:
    QString name;
    QString comment;
};
