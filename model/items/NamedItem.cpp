/*
 * Stores and returns the name and comment; only the name is bounded, cut to its first
 * MaxNameLength characters.
 */
#include "NamedItem.h"

NamedItem::~NamedItem() = default;

QString NamedItem::GetName() const
{
    return name;
}

void NamedItem::SetName(const QString &newName)
{
    name = newName.left(MaxNameLength);
}

QString NamedItem::GetComment() const
{
    return comment;
}

void NamedItem::SetComment(const QString &newComment)
{
    comment = newComment;
}
