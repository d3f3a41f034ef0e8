#pragma once

#include "MessageStream.h"
#include "SetupItem.h"

// A macro: a named command stream that presets, expression-pedal setups and the global
// settings call up. The macro owns the commands of its stream.
class MessageGroup : public SetupItem
{
    Q_OBJECT

public:
    MessageGroup();
    ~MessageGroup() override;

    SetupItem *Clone() const override;
    bool DeserializeContent(const QByteArray &content, QString &error) override;
    bool ResolveReferences(const WordAddressMap &map, QString &error) override;
    void RelinkByName(Setup *target) override;
    int GetContentSize() const override;
    QByteArray SerializeContent() const override;

    MessageStream &GetStream() { return stream; }
    const MessageStream &GetStream() const { return stream; }

    void Export(QString &text, bool pcOffset) const;
    bool Import(const QString &line, bool pcOffset, QString &error);

private:
    void DeleteCommands();

    MessageStream stream;
};
