#pragma once

#include "SetupItem.h"

#include <QMap>

class DummyItem;
class Preset;

// What the foot switches select while the bank is active: switch key -> preset or preset
// group, a default preset, and the banks the D1, D2 and D1D2 switches reach.
class Bank : public SetupItem
{
    Q_OBJECT

public:
    // Switch key (0 to 63 valid) -> Preset, PresetGroup or a DummyItem for a cleared switch.
    using SwitchMap = QMap<int, SetupItem *>;
    static constexpr int KeyLimit = 64;

    Bank();
    ~Bank() override;

    SetupItem *Clone() const override;
    bool DeserializeContent(const QByteArray &content, QString &error) override;
    bool ResolveReferences(const WordAddressMap &map, QString &error) override;
    void RelinkByName(Setup *target) override;
    int GetContentSize() const override;
    QByteArray SerializeContent() const override;

    // The marker of a cleared switch, shared by every bank: it carries no data, and no bank
    // owns it. Any DummyItem in a switch map counts as a cleared switch.
    static DummyItem *ClearedSwitch();
    static bool IsClearedSwitch(const SetupItem *item);
    // Kind of a switch's item in text ("PA ", "PG ", ...); "CL" for a cleared switch.
    static QString SwitchCode(const SetupItem *item);

    SwitchMap &GetSwitchMap() { return switchMap; }
    const SwitchMap &GetSwitchMap() const { return switchMap; }
    Preset *GetDefaultPreset() const { return defaultPreset; }
    void SetDefaultPreset(Preset *preset);
    Bank *GetDerivedFrom() const { return derivedFrom; }
    void SetDerivedFrom(Bank *bank);
    Bank *GetD1Bank() const { return d1Bank; }
    void SetD1Bank(Bank *bank);
    Bank *GetD2Bank() const { return d2Bank; }
    void SetD2Bank(Bank *bank);
    Bank *GetD1D2Bank() const { return d1d2Bank; }
    void SetD1D2Bank(Bank *bank);
    bool GetInheritName() const { return inheritName; }
    void SetInheritName(bool on) { inheritName = on; }
    bool IsDefaultPresetCleared() const { return defaultPresetCleared; }
    void SetDefaultPresetCleared(bool on);
    bool IsD1Cleared() const { return d1Cleared; }
    void SetD1Cleared(bool on);
    bool IsD2Cleared() const { return d2Cleared; }
    void SetD2Cleared(bool on);
    bool IsD1D2Cleared() const { return d1d2Cleared; }
    void SetD1D2Cleared(bool on);

    // Removes entries with a key of 64 or more and entries without an item.
    void PruneSwitchMap();
    // Removes every switch entry that holds item.
    void UnassignItem(const SetupItem *item);
    // Nulls the derived-from, D1, D2 and D1D2 references to bank.
    void RemoveBankReferences(const Bank *bank);

    static int SwitchKey(int kind, int number, int slaveIndex);
    static QString SwitchName(int key);
    static int KeyForSwitchName(const QString &text);
    static QString SwitchShortLabel(int kind, int number, bool upDown);
    static QString SwitchLongLabel(int kind, int number, int slaveIndex, bool upDown);

    void Export(QString &text) const;
    bool Import(const QString &line, QString &error);

private:
    static bool ParseSwitchName(const QString &text, int &key);
    static bool IsWrittenEntry(int key, const SetupItem *item);
    void SetSwitch(int key, SetupItem *item);
    void ClearReferences();

    SwitchMap switchMap;
    Preset *defaultPreset = nullptr;
    Bank *derivedFrom = nullptr;
    Bank *d1Bank = nullptr;
    Bank *d2Bank = nullptr;
    Bank *d1d2Bank = nullptr;
    bool inheritName = false;
    bool defaultPresetCleared = false;
    bool d1Cleared = false;
    bool d2Cleared = false;
    bool d1d2Cleared = false;
};
