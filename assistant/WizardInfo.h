#pragma once

#include <QObject>

#include <array>

class Setup;

// The setup assistant's answers, and the module setup built from them. The fields are
// plain so the pages can write them as the user answers; createSetup bounds whatever they
// hold, so a record filled by other means still gives a sound setup.
class WizardInfo : public QObject
{
    Q_OBJECT

public:
    static constexpr int SwitchCount = 10;
    // Roles of a foot switch, as the layout page lists them.
    enum SwitchRole : int {
        SwitchPreset = 0,
        SwitchGlobalStompbox = 1,
        SwitchBankStompbox = 2,
        SwitchGlobalMomentary = 3,
    };

    explicit WizardInfo(QObject *parent = nullptr);

    // Every answer back to its default.
    void reset();
    // A new module setup (no parent, owned by the caller) made from the answers.
    Setup *createSetup() const;

    int mode = 0;
    quint8 numBanks = 10;
    std::array<int, SwitchCount> switchType{};
    quint8 midiChannel = 0;
    quint8 exprACC = 7;
    quint8 exprBCC = 11;
    bool exprAEnabled = true;
    bool exprBEnabled = true;
};
