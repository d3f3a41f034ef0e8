#pragma once

#include <QStringList>

class Setup;

// The printable HTML overview of a module setup: a general page (global configuration and
// expression-pedal setups) and the bank pages (every fixed preset of the banks in use with
// its commands), one page per bank so that a printed report keeps every bank. Every text
// that comes from the user or from a command is escaped.
class SetupOverview
{
public:
    explicit SetupOverview(Setup &setup) : setup(setup) {}

    // Kind 0 the general page, 1 the bank pages, anything else nothing.
    QStringList Pages(bool pcOffset, int kind) const;
    QStringList General() const;
    // One page per bank in use; one empty page when no bank is in use.
    QStringList Banks(bool pcOffset) const;
    QString BankPage(int bank, bool pcOffset) const;

private:
    Setup &setup;
};
