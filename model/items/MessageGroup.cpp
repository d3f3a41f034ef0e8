#include "MessageGroup.h"

MessageGroup::MessageGroup() : SetupItem(ItemMacro) {}

MessageGroup::~MessageGroup() = default;

SetupItem *MessageGroup::Clone() const
{
    auto *copy = new MessageGroup;
    CopyBaseTo(copy);
    return copy;
}

bool MessageGroup::DeserializeContent(const QByteArray &, QString &error)
{
    error.clear();
    return true;
}

bool MessageGroup::ResolveReferences(const WordAddressMap &, QString &error)
{
    error.clear();
    return true;
}

void MessageGroup::RelinkByName(Setup *) {}

int MessageGroup::GetContentSize() const
{
    return 2;
}

QByteArray MessageGroup::SerializeContent() const
{
    return QByteArray("\x00\xFD", 2);
}

void MessageGroup::Export(QString &text, bool) const
{
    text += QStringLiteral("* MACRO : ") + GetName() + QLatin1Char('\n');
}

bool MessageGroup::Import(const QString &, bool, QString &error)
{
    error = QStringLiteral("err MessageGroup::Import");
    return false;
}
