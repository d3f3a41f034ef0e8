#pragma once

#include "SetupItem.h"

// Ends the items block of an image, and marks a cleared switch inside a bank.
class DummyItem : public SetupItem
{
    Q_OBJECT

public:
    DummyItem();

    SetupItem *Clone() const override { return nullptr; }
    bool DeserializeContent(const QByteArray &, QString &) override { return true; }
    bool ResolveReferences(const WordAddressMap &, QString &) override { return true; }
    void RelinkByName(Setup *) override {}
    int GetContentSize() const override { return 0; }
    QByteArray SerializeContent() const override { return {}; }
};
