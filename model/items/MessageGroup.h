#pragma once

#include "SetupItem.h"

// A macro: a named command stream that presets, expression-pedal setups and the global
// settings call up.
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

    void Export(QString &text, bool pcOffset) const;
    bool Import(const QString &line, bool pcOffset, QString &error);
};
