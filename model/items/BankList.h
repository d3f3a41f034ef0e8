#pragma once

#include "SetupItem.h"

#include <QList>

class Bank;

// An ordered selection of banks the controller steps through. The banks belong to the
// setup; a bank may appear more than once.
class BankList : public SetupItem
{
    Q_OBJECT

public:
    BankList();
    ~BankList() override;

    SetupItem *Clone() const override;
    bool DeserializeContent(const QByteArray &content, QString &error) override;
    bool ResolveReferences(const WordAddressMap &map, QString &error) override;
    void RelinkByName(Setup *target) override;
    int GetContentSize() const override;
    QByteArray SerializeContent() const override;

    QList<Bank *> &GetBanks() { return banks; }
    const QList<Bank *> &GetBanks() const { return banks; }

    void Export(QString &text) const;
    bool Import(const QString &line, QString &error);

private:
    void ClearBanks();

    QList<Bank *> banks;
};
